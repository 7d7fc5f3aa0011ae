// The "Transceiver Control" keypad: a dial frequency typed in kilohertz, sent to
// an ATS3 transceiver as a set-frequency burst.
#include "trx/ats3.h"
#include "trx/trx_dialogs.h"

namespace mt {

namespace {

constexpr int kIntegerDigits = 5;  // up to 99999 kHz
constexpr int kDecimals = 3;       // kHz to Hz
constexpr int kBcdDigits = 8;      // four bytes

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const TrxKeypadButton kTrxKeypadRows[5][3] = {
    {{11, "1"}, {12, "2"}, {13, "3"}},
    {{14, "4"}, {15, "5"}, {16, "6"}},
    {{17, "7"}, {18, "8"}, {19, "9"}},
    {{kIdKeyBack, "<-"}, {20, "0"}, {kIdKeyPoint, "."}},
    {{kIdKeySet, "Set"}, {kIdKeyClear, "Clr"}, {kIdClose, "Close"}},
};

// Three button columns use up the width as 5 left, two gaps of 5 and 5 right, hence the 20; a
// client width of 200 gives w = 60 and columns at 5, 70 and 135. The 35 is the height counterpart:
// margin above the edit, gap below it and 5 after each row. Division remainders stay as slack at
// the right and bottom.
TrxKeypadLayout TrxKeypadLayOut(int client_w, int client_h, int edit_h) {
    TrxKeypadLayout l{};
    l.edit = {5, 5, client_w - 10, edit_h};
    const int w = (client_w - 20) / 3;
    const int h = (client_h - edit_h - 35) / 5;
    const int xs[3] = {5, w + 10, 2 * w + 15};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) l.buttons[r][c] = {xs[c], edit_h + 10 + r * (h + 5), w, h};
    return l;
}

// Works on the digit string, with no floating point. "14070.5" collects 140705 with one decimal,
// two zeros make it 14070500 Hz, and the bytes become 00 05 07 14. On failure out is left
// untouched.
bool TrxDialFrequencyBytes(const std::string& khz, uint8_t out[4]) {
    std::string digits;
    int decimals = -1;  // -1: no point
    for (char c : khz) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (IsDigit(c)) {
            digits.push_back(c);
            if (decimals >= 0) ++decimals;
        } else {
            return false;
        }
    }
    // Text such as "." reaches this point without a digit and is refused, while "5." passes and
    // means 5000 Hz.
    if (digits.empty() || decimals > kDecimals) return false;
    digits.append(kDecimals - (decimals < 0 ? 0 : decimals), '0');  // now in hertz
    // Leading zeros go before the length test, so they never count against the eight digits; the
    // insert below pads the number back to full width.
    const size_t lead = digits.find_first_not_of('0');
    digits.erase(0, lead == std::string::npos ? digits.size() : lead);
    if (static_cast<int>(digits.size()) > kBcdDigits) return false;  // does not fit the four bytes
    digits.insert(0, kBcdDigits - digits.size(), '0');
    for (int i = 0; i < 4; ++i) {  // from the end: byte 0 holds the last two digits
        const int hi = digits[kBcdDigits - 2 - 2 * i] - '0', lo = digits[kBcdDigits - 1 - 2 * i] - '0';
        out[i] = static_cast<uint8_t>((hi << 4) | lo);
    }
    out[0] = 0x00;  // tens and units of hertz are never sent
    return true;
}

namespace {

// The kilohertz text (checked by TrxDialFrequencyBytes) in whole hertz.
int64_t DialHz(const std::string& khz) {
    int64_t hz = 0;
    int decimals = -1;
    for (char c : khz) {
        if (c == '.') {
            decimals = 0;
            continue;
        }
        hz = hz * 10 + (c - '0');
        if (decimals >= 0) ++decimals;
    }
    for (int i = decimals < 0 ? 0 : decimals; i < kDecimals; ++i) hz *= 10;
    return hz;
}

}  // namespace

TrxKeypad::Result TrxKeypad::Press(int id, TrxMessage* error) {
    if (id == kIdOk) return CloseOk;
    if (id == kIdClose) return CloseCancel;
    const size_t point = text.find('.');
    if (id >= 11 && id <= 20) {
        const char d = id == 20 ? '0' : static_cast<char>('0' + (id - 10));
        const bool room = point == std::string::npos ? static_cast<int>(text.size()) < kIntegerDigits
                                                     : static_cast<int>(text.size() - point) <= kDecimals;
        if (room && !(d == '0' && text.empty()) && static_cast<int>(text.size()) < kKeypadMaxChars) text.push_back(d);
    } else if (id == kIdKeyPoint) {
        if (point == std::string::npos && static_cast<int>(text.size()) < kKeypadMaxChars) text.push_back('.');
    } else if (id == kIdKeyBack) {
        if (!text.empty()) text.pop_back();
    } else if (id == kIdKeyClear) {
        text.clear();
    } else if (id == kIdKeySet) {
        sent_ = false;
        uint8_t data[4];
        if (!TrxDialFrequencyBytes(text, data)) {
            if (error && !text.empty())
                *error = {kTrxErrorCaption, "Invalid frequency.\r\nAt most 99999.999 kHz can be set."};
            return Stay;
        }
        if (trx_ && trx_->Type == TrxHamlib) {  // a rig under CAT control takes the dial in hertz
            if (trx_->Rig) trx_->Rig->SetFrequency(DialHz(text));
            sent_ = trx_->Rig != nullptr;
            return Stay;
        }
        sent_ = Ats3SendBurst(trx_, snd_, Ats3CmdSetFrequency, data, 4) == 1;
    }
    return Stay;
}

}  // namespace mt

// The transceiver setup sheet: control type, serial port, ATS3 offset on page 1;
// TX delay and tail, transmit time-out, ATS3 preamble and postamble on page 2; the
// CAT rig's model, port and speed on page 3.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "trx/ats3.h"
#include "trx/trx_dialogs.h"

namespace mt {

namespace {

using C = TrxDialogControl;

// The ceiling for the four millisecond fields on page 2, with 500 itself allowed; the transmit
// time-out has its own limit in ValidatePage2.
constexpr int kMaxMs = 500;
// Both ends are accepted. The value is kept in sixteenths of a hertz, so the stored range is 3200
// to 32000.
constexpr double kMinOffsetHz = 200.0, kMaxOffsetHz = 2000.0;
constexpr size_t kOffsetMaxChars = 80;
constexpr size_t kRigPortMaxChars = 200;

// The cast to unsigned char is needed because tolower is undefined for a negative char, which a
// byte above 0x7F can be.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The whole text as a finite decimal number, blanks around it allowed. Independent
// of the process locale: the point is always '.'.
bool ParseDecimal(std::string text, double* out) {
    // Longer text is cut, not refused, so anything past the 80th character has no say in the
    // result.
    if (text.size() > kOffsetMaxChars) text.resize(kOffsetMaxChars);
    size_t b = 0, e = text.size();
    while (b < e && Blank(text[b])) ++b;
    while (e > b && Blank(text[e - 1])) --e;
    // from_chars takes a leading minus but not a plus, so one plus is stepped over here.
    if (b < e && text[b] == '+') ++b;
    if (b == e) return false;
    double v = 0;
    auto r = std::from_chars(text.data() + b, text.data() + e, v, std::chars_format::general);
    // The number must reach the end of the trimmed text: "600Hz" stops at the H and is refused.
    // from_chars also reads "inf" and "nan", which the isfinite test turns away. On failure *out
    // is left untouched.
    if (r.ec != std::errc() || r.ptr != text.data() + e || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A digits-only edit as a decimal integer: empty reads as 0; -1 for anything else
// (the edit takes digits only, but a front end may paste).
int ParseCount(const std::string& text) {
    if (text.empty()) return 0;
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // "12a" fails on the end pointer, a number too large for int on the error code, and "-5" on
    // its sign. All give -1, which cannot be confused with a count.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 0) return -1;
    return v;
}

std::string FormatOffset(int sixteenths) {
    char buf[32];
    // 9600 sixteenths gives "600.00", padded on the left to eight characters; the padding is
    // stripped below. Two decimals are enough to get the same integer back: 9601 shows as 600.06,
    // which ValidatePage1 scales to 9600.96 and rounds to 9601.
    std::snprintf(buf, sizeof buf, "%8.2f", sixteenths * 0.0625);
    std::string s = buf;
    return s.substr(s.find_first_not_of(' '));
}

}  // namespace

// The test button has the same id here and on page 2, but follows a different rule on each, so
// Enabled has to be told the page as well as the id.
const std::vector<TrxDialogControl> kTrxSetupPage1 = {
    {101, C::Radio, "No control (VOX)", 5, 5, 130, 12},
    {102, C::Radio, "PTT by tone", 5, 19, 130, 12},
    {103, C::Radio, "PTT by COM (DTR,RTS)", 5, 33, 130, 12},
    {kIdPortList, C::DropList, "", 25, 47, 50, 100},
    {104, C::Radio, "ATS3/BELL202", 5, 61, 100, 12},
    {kIdTestAts3, C::Button, "Test ATS3", 110, 61, 50, 12, false, false, 0, false, true},
    {105, C::Radio, "ATS3/MANCHESTER", 5, 75, 130, 12},
    {kIdOffsetLabel, C::Label, "Offset [Hz]:", 25, 91, 45, 12},
    {kIdOffset, C::Edit, "", 70, 89, 10, 10, true, false, 0, true, false},
    {kIdTypeFirst + TrxHamlib, C::Radio, "Hamlib (CAT)", 5, 103, 130, 12},
};

const std::vector<TrxDialogControl> kTrxSetupPage2 = {
    {300, C::Label, "TX delay [msec]", 2, 2, 80, 10, true},
    {kIdTxDelay, C::Edit, "", 84, 2, 10, 10, true, true, 3, true, false},
    {301, C::Label, "TX tail [msec]", 2, 14, 80, 10, true},
    {kIdTxTail, C::Edit, "", 84, 14, 10, 10, true, true, 3, true, false},
    {302, C::Label, "TX time-out [min]", 2, 26, 80, 10, true},
    {kIdTxTimeout, C::Edit, "", 84, 26, 10, 10, true, true, 3, true, false},
    {303, C::Label, "ATS3 preamble [msec]", 2, 38, 80, 10, true},
    {kIdPreamble, C::Edit, "", 84, 38, 10, 10, true, true, 3, true, false},
    {304, C::Label, "ATS3 postamble [msec]", 2, 50, 80, 10, true},
    {kIdPostamble, C::Edit, "", 84, 50, 10, 10, true, true, 3, true, false},
    {kIdTestAts3, C::Button, "Test ATS3", 0, 65, 50, 12, false, false, 0, false, true},
};

// The port edit is given the same length limit that ValidatePage3 tests again before storing.
const std::vector<TrxDialogControl> kTrxSetupPage3 = {
    {500, C::Label, "Rig model:", 2, 2, 44, 10},
    {kIdRigSearch, C::Edit, "", 48, 1, 10, 11, false, false, 40, true, false},
    {kIdRigModels, C::ListBox, "", 2, 14, 10, 50, false, false, 0, true, false},
    {503, C::Label, "Port:", 2, 68, 44, 10},
    {kIdRigPort, C::ComboEdit, "", 48, 67, 10, 12, false, false, int(kRigPortMaxChars), true, false},
    {505, C::Label, "Speed [baud]:", 2, 83, 44, 10},
    {kIdRigSpeed, C::DropList, "", 48, 82, 50, 100},
};

// rig_speed_index points into this list. The first entry doubles as the fallback when the stored
// speed is not listed, so its position matters.
const std::vector<int> kTrxRigSpeeds = {0, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Ports numbered outside 1 to 9 are dropped, and a null source gives an empty list.
std::vector<TrxPortEntry> TrxListPorts(const SerialPorts* ports) {
    std::vector<TrxPortEntry> list;
    if (!ports) return list;
    for (int n : ports->Available())
        if (n >= 1 && n <= 9) list.push_back({n, "COM" + std::to_string(n) + ":", ports->DevicePath(n)});
    return list;
}

TrxSetupSheet::TrxSetupSheet(TrxCtrl* live, SndModem* snd, std::vector<TrxPortEntry> ports)
    : live_(live), snd_(snd), ports_(std::move(ports)) {
    // The backup has to be taken before anything else, because the pages write straight into live_
    // as they are validated and Cancel has only this copy to go back to.
    TrxCtrlCopy(&backup_, live_);
    type = (live_->Type >= 0 && live_->Type < kTrxTypeCount) ? live_->Type : 0;
    // -1 means no port is listed. Otherwise the first entry is chosen unless the stored port is
    // found in the list.
    port_index = ports_.empty() ? -1 : 0;
    for (size_t i = 0; i < ports_.size(); ++i)
        if (ports_[i].number == live_->COM) port_index = static_cast<int>(i);
    offset = FormatOffset(live_->Ats3FreqOffset);
    tx_delay = std::to_string(live_->TxDelay);
    tx_tail = std::to_string(live_->TxTail);
    preamble = std::to_string(live_->Ats3Preamble);
    postamble = std::to_string(live_->Ats3Postamble);
    tx_timeout = std::to_string(live_->TxTimeoutMinutes);
    // Without a rig factory the model list stays empty, and ValidatePage3 then settles for any
    // positive model number.
    if (live_->Rigs) rig_models_ = live_->Rigs->Models();
    rig_model = live_->RigModel;
    rig_port = live_->RigPort;
    const auto speed = std::find(kTrxRigSpeeds.begin(), kTrxRigSpeeds.end(), live_->RigSpeed);
    rig_speed_index = speed == kTrxRigSpeeds.end() ? 0 : int(speed - kTrxRigSpeeds.begin());
}

// Returns positions in rig_models_, not model numbers. The match is a substring in either case,
// and an empty search lists every model.
std::vector<int> TrxSetupSheet::RigMatches() const {
    const std::string want = Lower(rig_search);
    std::vector<int> out;
    for (size_t i = 0; i < rig_models_.size(); ++i)
        if (Lower(rig_models_[i].Text()).find(want) != std::string::npos) out.push_back(int(i));
    return out;
}

// Pages 1 and 3 follow the type now selected in the sheet, while page 2 follows the flag ShowPage
// took from the stored settings.
bool TrxSetupSheet::Enabled(int page, int id) const {
    if (page == 1) {
        if (id == kIdTypeFirst + TrxPttTone) return false;  // offered, never selectable
        if (id == kIdPortList) return type == TrxPttCom;
        if (id == kIdOffset || id == kIdTestAts3) return TrxTypeIsAts3(type);
        return true;
    }
    if (page == 3) return type == TrxHamlib;
    if (id == kIdPreamble || id == kIdPostamble || id == kIdTestAts3) return page2_ats3_;
    return true;
}

// A type that is out of range or not selectable is ignored and the old choice stays. live_ learns
// of the new one only in ValidatePage1.
void TrxSetupSheet::SelectType(int t) {
    if (t >= 0 && t < kTrxTypeCount && t != TrxPttTone) type = t;
}

// Page 2 takes its ATS3 state from live_, so page 1 must be stored through LeavePage before page 2
// is shown. The shown flags also decide which pages Ok validates.
void TrxSetupSheet::ShowPage(int page) {
    if (page == 3) page3_shown_ = true;
    if (page != 2) return;
    page2_shown_ = true;
    page2_ats3_ = TrxIsAts3(live_);  // as page 1 last stored it
}

// Type and port are stored before the offset is checked, so they stay changed in live_ even when
// the offset is refused, until Cancel. The offset must be valid whatever type is chosen.
bool TrxSetupSheet::ValidatePage1(TrxMessage* error) {
    live_->Type = type;
    // With no port listed the stored port stays as it was.
    if (port_index >= 0 && port_index < static_cast<int>(ports_.size())) live_->COM = ports_[port_index].number;
    double hz = 0;
    if (!ParseDecimal(offset, &hz) || hz < kMinOffsetHz || hz > kMaxOffsetHz) {
        if (error) *error = {kTrxErrorCaption, "Invalid ATS3 offset.\r\nTone about 600Hz is expected."};
        return false;
    }
    // Converts to sixteenths of a hertz, rounded to the nearest: 600.06 becomes 9600.96, plus 0.5,
    // cut to 9601. Adding 0.5 rounds correctly because the range check leaves only positive
    // values.
    live_->Ats3FreqOffset = static_cast<int>(hz * 16 + 0.5);
    return true;
}

bool TrxSetupSheet::ValidatePage2(TrxMessage* error) {
    struct Field {
        const std::string& text;
        int* value;
        const char* message;
    } fields[] = {
        {tx_delay, &live_->TxDelay, "Invalid TX delay.\r\nMaximum 500 msec allowed."},
        {tx_tail, &live_->TxTail, "Invalid TX tail.\r\nMaximum 500 msec allowed."},
        {preamble, &live_->Ats3Preamble, "Invalid ATS3 preamble.\r\nMaximum 500 msec allowed."},
        {postamble, &live_->Ats3Postamble, "Invalid ATS3 postamble.\r\nMaximum 500 msec allowed."},
        {tx_timeout, &live_->TxTimeoutMinutes, "Invalid TX time-out.\r\nAt most 999 minutes; 0 for none."},
    };
    // Stops at the first bad field, with the earlier ones already stored. A TX delay of "600" is
    // itself written to live_ and then refused; an empty field counts as 0 and passes.
    for (const Field& f : fields) {
        const int v = ParseCount(f.text);
        if (v >= 0) *f.value = v;  // stored before it is tested; Cancel restores it
        // The time-out is told from the millisecond fields by the address it writes to, so a new
        // field with another limit needs its own case here.
        const int max = f.value == &live_->TxTimeoutMinutes ? kTrxMaxTimeoutMinutes : kMaxMs;
        if (v < 0 || v > max) {
            if (error) *error = {kTrxErrorCaption, f.message};
            return false;
        }
    }
    return true;
}

// Nothing is stored until both checks have passed, unlike pages 1 and 2. With another control type
// the checks are skipped and the values are stored as they stand.
bool TrxSetupSheet::ValidatePage3(TrxMessage* error) {
    const bool hamlib = type == TrxHamlib;
    const bool listed = std::any_of(rig_models_.begin(), rig_models_.end(),
                                    [&](const RigModelInfo& m) { return m.model == rig_model; });
    // The model must be in the list only if there is a list; with none, a positive number is
    // enough.
    if (hamlib && (rig_model <= 0 || (!rig_models_.empty() && !listed))) {
        if (error) *error = {kTrxErrorCaption, "No rig model chosen.\r\nType part of its name and pick it."};
        return false;
    }
    // The cast lets bytes above 0x7F through, which as signed chars would compare below 0x20. An
    // empty port passes too.
    const bool printable = std::all_of(rig_port.begin(), rig_port.end(),
                                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; });
    if (hamlib && (rig_port.size() > kRigPortMaxChars || !printable)) {
        if (error)
            *error = {kTrxErrorCaption, "Invalid rig port.\r\nA serial device such as /dev/ttyUSB0, or host:port."};
        return false;
    }
    live_->RigModel = rig_model;
    live_->RigPort = rig_port;
    // An index outside the list leaves the stored speed alone.
    if (rig_speed_index >= 0 && rig_speed_index < int(kTrxRigSpeeds.size()))
        live_->RigSpeed = kTrxRigSpeeds[size_t(rig_speed_index)];
    return true;
}

// Any page number other than 1 or 3 is treated as page 2.
bool TrxSetupSheet::LeavePage(int page, TrxMessage* error) {
    if (page == 3) return ValidatePage3(error);
    return page == 1 ? ValidatePage1(error) : ValidatePage2(error);
}

// Page 2 is checked only if it was shown, so a stored value beyond its limits does not block OK
// for someone who never opened it. On failure the sheet reports the page to return to, and live_
// keeps what was stored so far.
bool TrxSetupSheet::Ok(TrxMessage* error, int* failed_page) {
    if (!ValidatePage1(error)) {
        if (failed_page) *failed_page = 1;
        return false;
    }
    if (page2_shown_ && !ValidatePage2(error)) {
        if (failed_page) *failed_page = 2;
        return false;
    }
    // The rig is checked whenever CAT control is chosen, page 3 shown or not.
    if ((page3_shown_ || type == TrxHamlib) && !ValidatePage3(error)) {
        if (failed_page) *failed_page = 3;
        return false;
    }
    // The rig is touched only once all checks have passed. TrxRigApply keeps an open rig whose
    // configuration is unchanged and otherwise closes it, opening a new one if CAT control is
    // chosen.
    TrxRigApply(live_);
    return true;
}

// The settings go back first, since TrxRigApply reads them to decide whether the open rig still
// fits.
void TrxSetupSheet::Cancel() {
    TrxCtrlCopy(live_, &backup_);
    TrxRigApply(live_);
}

// Leaving the page stores its values in live_, so the burst goes out with what was just typed;
// Cancel can still undo them. A refused page returns 0 without sending.
int TrxSetupSheet::Test(int page, TrxMessage* error) {
    if (!LeavePage(page, error)) return 0;
    return Ats3SendBurst(live_, snd_, Ats3CmdTest, kAts3TestData, 4);
}

}  // namespace mt

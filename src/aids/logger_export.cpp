/*
 * Hands a finished QSO to an external logger program, or appends it as an ADIF record to a log in
 * the data folder. For the ADIF log, AdifLogAppend first asks AdifPlace for a consistent frequency
 * and band and refuses the QSO if there is none, then writes the header (new file only) and the
 * record together. The logger path writes a plain text file first and then starts the program.
 * Failures reach the operator through the station's host and return 0.
 */
#include "aids/logger_export.h"

#include <cstdio>

#include "aids/adif_modes.h"
#include "aids/aids.h"
#include "aids/data_folder.h"
#include "aids/qso_info.h"
#include "aids/utf.h"
#include "common/modes.h"
#include "engine/channel.h"
#include "engine/station.h"
#include "platform/settings_store.h"

#ifndef MT_VERSION
// Must be a string literal, because AdifHeader builds a std::string from it and counts its length.
#define MT_VERSION "0"
#endif

namespace mt {

namespace {

constexpr const char* kErrorCaption = "Marrowtone error";

// Keeps the low byte of each UTF-16 unit, so text up to U+00FF goes out as Latin-1, one byte per
// character.
void Narrow(std::string* out, const std::u16string& text) {
    for (char16_t c : text) out->push_back(static_cast<char>(c & 0xFF));
}

// ASCII for U+00C0..U+00FF.
const char* const kLatin1[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E",  "E",  "E", "E", "I", "I", "I", "I", "D",  "N", "O",  "O", "O", "O",
    "O", "x", "O", "U", "U", "U", "U",  "Y", "TH", "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e",  "e", "e", "e",
    "i", "i", "i", "i", "d", "n", "o",  "o", "o",  "o",  "o", "/", "o", "u", "u", "u", "u",  "y", "th", "y",
};

// The ADIF Band enumeration: name and edges in Hz, both inclusive.
struct BandEdges {
    // Lower case, because AdifBand lowers the typed text before comparing.
    const char* name;
    // 64 bits are needed: the bands from 3cm upwards lie beyond the 32-bit range.
    int64_t lower, upper;
};
// No two ranges may overlap, as AdifBandOf returns the first hit. 5m therefore starts 1 Hz above
// the top of 6m, so 54000000 belongs to 6m alone.
const BandEdges kBands[] = {
    {"2190m", 135700, 137800},
    {"630m", 472000, 479000},
    {"560m", 501000, 504000},
    {"160m", 1800000, 2000000},
    {"80m", 3500000, 4000000},
    {"60m", 5060000, 5450000},
    {"40m", 7000000, 7300000},
    {"30m", 10100000, 10150000},
    {"20m", 14000000, 14350000},
    {"17m", 18068000, 18168000},
    {"15m", 21000000, 21450000},
    {"12m", 24890000, 24990000},
    {"10m", 28000000, 29700000},
    {"8m", 40000000, 45000000},
    {"6m", 50000000, 54000000},
    {"5m", 54000001, 69900000},
    {"4m", 70000000, 71000000},
    {"2m", 144000000, 148000000},
    {"1.25m", 222000000, 225000000},
    {"70cm", 420000000, 450000000},
    {"33cm", 902000000, 928000000},
    {"23cm", 1240000000, 1300000000},
    {"13cm", 2300000000, 2450000000},
    {"9cm", 3300000000, 3500000000},
    {"6cm", 5650000000, 5925000000},
    {"3cm", 10000000000, 10500000000},
    {"1.25cm", 24000000000, 24250000000},
    {"6mm", 47000000000, 47200000000},
    {"4mm", 75500000000, 81000000000},
    {"2.5mm", 119980000000, 123000000000},
    {"2mm", 134000000000, 149000000000},
    {"1mm", 241000000000, 250000000000},
    {"submm", 300000000000, 7500000000000},
};

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The band as ADIF knows it ("20m" from "20M" or "20"), or "" when it is not one.
std::string AdifBand(const std::string& typed) {
    std::string b = Lower(typed);
    // A bare number is taken as metres: "20" becomes "20m", while "70cm" already has its unit and
    // stays as it is.
    if (!b.empty() && b.find_first_not_of("0123456789.") == std::string::npos) b += "m";
    for (const BandEdges& band : kBands)
        if (b == band.name) return b;
    return "";
}

// A Band field that holds a frequency: digits with a decimal point or comma.
bool LooksLikeMhz(const std::string& typed) {
    // The separator is required because a plain "20" has to mean the band; "14.070" and "14,070"
    // count as frequencies.
    return typed.find_first_of(".,") != std::string::npos &&
           typed.find_first_not_of("0123456789.,") == std::string::npos;
}

// Appends one ADIF field, such as "<CALL:6>MT0XYZ " with its closing space. The length counts
// bytes, so values are turned into ASCII before they come here. An empty value writes nothing,
// which lets AdifRecord pass optional fields without testing them.
void Field(std::string* out, const char* name, const std::string& value) {
    if (value.empty()) return;
    out->push_back('<');
    out->append(name);
    out->push_back(':');
    out->append(std::to_string(value.size()));
    out->push_back('>');
    out->append(value);
    out->push_back(' ');
}

std::string Digits(const char* fmt, int a, int b, int c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Without a station or host the message is dropped, and the caller's return value is the only sign
// of failure.
void Error(Aids* aids, const std::string& text) {
    if (aids && aids->St && aids->St->host) aids->St->host->ErrorBox(kErrorCaption, text);
}

}  // namespace

// The result can be longer than the input, since U+00DF becomes "ss"; lengths must be taken from
// the converted text. Line breaks and tabs turn into spaces, keeping each value on one line, and
// characters outside ASCII and the kLatin1 range become '?'.
std::string AdifAscii(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            out += ' ';
        } else if (c >= 32 && c < 127) {
            out += char(c);
        } else if (c >= 0xC0 && c <= 0xFF) {
            out += kLatin1[c - 0xC0];
        } else if (c < 32 || c == 127) {
            // other control characters are left out
        } else {
            // Skips the second half of a valid surrogate pair; a lone surrogate still yields its
            // own '?'.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
                ++i;  // one character, one '?'
            out += '?';
        }
    }
    return out;
}

// Gives "" for a frequency between bands: 14070000 is "20m", 14400000 is nothing.
std::string AdifBandOf(int64_t hz) {
    for (const BandEdges& band : kBands)
        if (hz >= band.lower && hz <= band.upper) return band.name;
    return "";
}

// Writes at least three and at most six decimals, so no hertz is lost. For 14070000 the remainder
// 70000 is padded to "070000" and trimmed to "070", giving "14.070"; 14070150 gives "14.07015".
std::string AdifMhz(int64_t hz) {
    if (hz < 0) hz = 0;
    std::string frac = std::to_string(hz % 1000000);
    // Without the leading zeros, 70000 Hz would read as .70000 MHz.
    frac.insert(0, 6 - frac.size(), '0');
    while (frac.size() > 3 && frac.back() == '0') frac.pop_back();
    return std::to_string(hz / 1000000) + "." + frac;
}

// Returns hertz, or -1 for text that is no positive frequency, zero included. It works in integers
// to avoid floating-point error: "14,0701505" gives 14000000 + 70150, and the seventh decimal 5
// rounds it up to 14070151.
int64_t ParseMhz(const std::string& text) {
    const std::string t = Trim(text);
    size_t point = t.find_first_of(".,");
    // With no separator, point is npos and the whole text lands here. A second separator ends up
    // in frac and fails the digit test.
    const std::string whole = t.substr(0, point);
    const std::string frac = point == std::string::npos ? "" : t.substr(point + 1);
    auto digits = [](const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; };
    // The digit test accepts an empty string, so a lone "." needs its own check. Seven whole
    // digits at most keep the multiplication by 1000000 far inside 64 bits.
    if (t.empty() || !digits(whole) || !digits(frac) || (whole.empty() && frac.empty()) || whole.size() > 7) return -1;
    int64_t hz = 0;
    for (char c : whole) hz = hz * 10 + (c - '0');
    int64_t scale = 100000, part = 0;
    for (size_t i = 0; i < frac.size() && i < 7; ++i, scale /= 10) {
        if (i < 6) part += (frac[i] - '0') * scale;
        if (i == 6 && frac[i] >= '5') part += 1;  // rounded to the hertz
    }
    hz = hz * 1000000 + part;
    return hz > 0 ? hz : -1;
}

// Returns 1 once the program has been started. The file is written before the start so that the
// logger can find it, and it stays in place if the start fails.
int MobileLogExport(Aids* aids, const QsoInfo* qso, int mode) {
    if (!aids || !qso || !aids->Settings || !aids->Files) return 0;
    auto dir = aids->Settings->GetString(kLoggerGroup, "InstallDir");
    auto program = aids->Settings->GetString(kLoggerGroup, "ProgramName");
    if (!dir || !program || dir->empty() || program->empty()) {
        Error(aids, "The logger is not set up: the settings group MobileLog2 needs its InstallDir and ProgramName.");
        return 0;
    }
    std::string bytes;
    // The order is the file's line order, and -1 marks the place of the mode name. An empty field
    // still produces its line, so later ones keep their positions.
    const int lines[7] = {QsoCall, QsoName, QsoQth, QsoTxRst, QsoRxRst, -1, QsoNotes};
    for (int f : lines) {
        if (f < 0) {
            const char* name = ModeName(mode);
            bytes += name ? name : "";
        } else {
            Narrow(&bytes, qso->Fields[f]);
        }
        bytes += "\r\n";
    }
    const std::string path = *dir + "/" + kLoggerExportFile;
    if (!aids->Files->WriteFile(path, bytes)) {
        Error(aids, "Cannot write " + path + " for the logger; the QSO was not handed to it.");
        return 0;
    }
    // The program is started directly with an argument list, never through a shell.
    std::string why = "nothing can start programs here";
    // With no launcher, Start is not called and the preset reason appears in the message.
    if (!aids->Launcher || !aids->Launcher->Start({*program}, *dir, &why)) {
        Error(aids, "Cannot start the logger program \"" + *program + "\": " + why + ". The QSO was written to " +
                        path + ".");
        return 0;
    }
    return 1;
}

// The literal lengths must match their texts: 5 for "3.1.4", 10 for "Marrowtone", and 15 for eight
// date digits, a space and six time digits.
std::string AdifHeader(Aids* aids) {
    CivilTime t = AidsClock(aids)->Utc();
    std::string h = "Marrowtone ADIF log\r\n";
    std::string v = MT_VERSION;
    h += "<ADIF_VER:5>3.1.4\r\n<PROGRAMID:10>Marrowtone\r\n";
    h += "<PROGRAMVERSION:" + std::to_string(v.size()) + ">" + v + "\r\n";
    h += "<CREATED_TIMESTAMP:15>" + Digits("%04d%02d%02d", t.year, t.month, t.day) + " " +
         Digits("%02d%02d%02d", t.hour, t.minute, t.second) + "\r\n<EOH>\r\n";
    return h;
}

// Chooses the frequency in order of preference: the transceiver's known dial, a frequency typed in
// the Band field, then the stored dial setting. Failing these, the band name alone is used. A
// non-empty problem makes AdifLogAppend refuse the QSO.
QsoPlace AdifPlace(Aids* aids, const Channel* ch) {
    QsoPlace p;
    if (!ch || !ch->QsoFields) return p;
    const std::string typed = AdifAscii(QsoCleanField(QsoBand, ch->QsoFields->Fields[QsoBand]));
    // The band the Band field names, by its name or by a frequency typed there.
    const std::string typed_band = LooksLikeMhz(typed) ? AdifBandOf(ParseMhz(typed)) : AdifBand(typed);
    if (aids && aids->Dial.known) {
        p.freq_hz = RigRfHz(aids->Dial, ch->RxFreq);
    } else if (LooksLikeMhz(typed) && ParseMhz(typed) > 0) {
        p.freq_hz = ParseMhz(typed);  // the operator's own reading of the QSO's frequency
    } else if (aids && aids->Settings) {
        const std::string dial = Trim(aids->Settings->GetString(kLogbookGroup, kDialFrequencyValue).value_or(""));
        const int64_t dial_hz = dial.empty() ? 0 : ParseMhz(dial);
        if (dial_hz > 0) {
            // The setting holds only a number, so upper sideband is assumed when working out the
            // radio frequency.
            p.freq_hz = RigRfHz(RigDial{true, dial_hz, Sideband::Upper, ""}, ch->RxFreq);
        } else if (!dial.empty() && typed_band.empty()) {
            // An unreadable setting matters only when the Band field gives no band to fall back
            // on.
            p.problem = "The Dial frequency \"" + dial + "\" is not a frequency in MHz (such as 14.070)";
            return p;
        }
    }
    if (p.freq_hz > 0) {
        p.band = AdifBandOf(p.freq_hz);
        if (p.band.empty()) {
            p.problem = "The frequency " + AdifMhz(p.freq_hz) + " MHz is on no amateur band";
        } else if (!typed_band.empty() && typed_band != p.band) {
            // Catches a stale dial or band: "40m" typed while the frequency is 14070000 is
            // reported instead of logged.
            p.problem = "The Band field says " + typed_band + " but the frequency " + AdifMhz(p.freq_hz) +
                        " MHz is on " + p.band;
        }
        return p;
    }
    p.band = typed_band;
    return p;
}

// Builds one record ending in <EOR>, or "" for a channel without QSO fields. It does not check for
// a call or a usable place; AdifLogAppend does that beforehand.
std::string AdifRecord(Aids* aids, const Channel* ch) {
    std::string r;
    if (!ch || !ch->QsoFields) return r;
    const QsoInfo* qso = ch->QsoFields;
    auto field = [qso](int f) { return AdifAscii(QsoCleanField(f, qso->Fields[f])); };
    // Read once, so the end date and time agree even at midnight. A QSO with no recorded start
    // uses this moment for its beginning too.
    const CivilTime off = AidsClock(aids)->Utc();
    const CivilTime on = qso->HasBegan ? qso->Began : off;
    const std::string date_on = Digits("%04d%02d%02d", on.year, on.month, on.day);
    const std::string date_off = Digits("%04d%02d%02d", off.year, off.month, off.day);
    Field(&r, "CALL", field(QsoCall));
    Field(&r, "QSO_DATE", date_on);
    Field(&r, "TIME_ON", Digits("%02d%02d%02d", on.hour, on.minute, on.second));
    // Written only when the UTC date changed during the QSO.
    if (date_off != date_on) Field(&r, "QSO_DATE_OFF", date_off);
    Field(&r, "TIME_OFF", Digits("%02d%02d%02d", off.hour, off.minute, off.second));
    const QsoPlace place = AdifPlace(aids, ch);
    Field(&r, "BAND", place.band);
    if (place.freq_hz > 0) Field(&r, "FREQ", AdifMhz(place.freq_hz));
    AdifMode m = AdifModeFor(ch->Mode, ch->Submode);
    if (m.mode) Field(&r, "MODE", m.mode);
    if (m.mode && m.submode) Field(&r, "SUBMODE", m.submode);
    Field(&r, "RST_SENT", field(QsoTxRst));
    Field(&r, "RST_RCVD", field(QsoRxRst));
    Field(&r, "NAME", field(QsoName));
    Field(&r, "QTH", field(QsoQth));
    Field(&r, "GRIDSQUARE", field(QsoLoc));
    std::string comment = field(QsoNotes);
    // A band that is neither an ADIF band nor a frequency is kept in the comment.
    const std::string typed_band = field(QsoBand);
    // A typed "11m" is no entry in kBands, so it survives as "(band 11m)" after any notes.
    if (!typed_band.empty() && AdifBand(typed_band).empty() && !LooksLikeMhz(typed_band)) {
        if (!comment.empty()) comment += ' ';
        comment += "(band " + typed_band + ')';
    }
    Field(&r, "COMMENT", comment);
    if (aids) {
        Field(&r, "STATION_CALLSIGN", AdifAscii(QsoCleanField(QsoCall, aids->Stn.Fields[StnCall])));
        Field(&r, "MY_GRIDSQUARE", AdifAscii(QsoCleanField(QsoLoc, aids->Stn.Fields[StnLoc])));
    }
    r += "<EOR>\r\n";
    return r;
}

// All checks on the QSO come before the file is opened, so a refused one leaves the log untouched.
// The warning is set only after a successful write and is otherwise left as the caller had it.
int AdifLogAppend(Aids* aids, const Channel* ch, std::string* warning) {
    if (!aids || !ch || !ch->QsoFields) return 0;
    const std::string call = AdifAscii(QsoCleanField(QsoCall, ch->QsoFields->Fields[QsoCall]));
    const QsoPlace place = AdifPlace(aids, ch);
    const bool placed = place.freq_hz > 0 || !place.band.empty();
    if (call.empty() || !place.problem.empty() || !placed) {
        std::string text;
        if (!place.problem.empty()) {
            text = place.problem + (call.empty() ? ", and the QSO has no call" : "");
        } else if (call.empty() && !placed) {
            text = "The QSO has no call and no frequency or band";
        } else if (call.empty()) {
            text = "The QSO has no call";
        } else {
            text = "The QSO has no frequency or band";
        }
        if (!placed || !place.problem.empty())
            text += " (type the Dial frequency in MHz, or a band such as 20m in the Band field)";
        Error(aids, text + "; nothing was written to the ADIF log.");
        return 0;
    }
    std::string folder = GetDataFolder(aids);
    if (folder.empty()) {
        Error(aids, "There is no data folder for the ADIF log.");
        return 0;
    }
    const std::string path = folder + "/" + kAdifLogFile;
    std::unique_ptr<AppendFile> f = aids->Files->OpenAppend(path);
    // The size before writing decides whether a header is needed and is also the point to cut back
    // to after a failed write.
    int64_t size = f ? f->Size() : -1;
    if (!f || size < 0) {
        Error(aids, "Cannot open " + path + " for the ADIF log.");
        return 0;
    }
    // Header and record go out in one write. If it fails on a new file, truncating to 0 removes
    // both, and the next attempt writes the header again.
    std::string bytes = (size == 0 ? AdifHeader(aids) : std::string()) + AdifRecord(aids, ch);
    if (!f->Write(bytes)) {
        f->Truncate(size);  // no half record stays behind
        Error(aids, "Cannot write " + path + "; the QSO was not logged.");
        return 0;
    }
    if (warning && !QsoCallLooksValid(Utf16FromUtf8(call)))
        *warning = "The call " + call + " does not look like a callsign; it was logged as typed.";
    return 1;
}

}  // namespace mt

/*
 * Hands a QSO to other logging software in two ways. MobileLogExport writes seven plain text lines
 * into the logger's folder and starts the program. AdifLogAppend adds one ADIF record to a file in
 * the data folder, with a header first if the file is empty. AdifRecord builds that record field
 * by field from text that AdifAscii has reduced to ASCII, and sorts the typed band into BAND, FREQ
 * or the comment. Only the ADIF path shows error boxes; the export just returns 0.
 */
#include "aids/logger_export.h"

#include <cstdio>

#include "aids/adif_modes.h"
#include "aids/aids.h"
#include "aids/data_folder.h"
#include "aids/qso_info.h"
#include "aids/utf.h"
#include "engine/modes.h"
#include "engine/station.h"
#include "platform/settings_store.h"

#ifndef MT_VERSION
// Used when the build defines no MT_VERSION; the value ends up in the header's PROGRAMVERSION.
#define MT_VERSION "0"
#endif

namespace mt {

namespace {

constexpr const char* kErrorCaption = "Marrowtone error";

void Narrow(std::string* out, const std::u16string& text) {
    for (char16_t c : text) out->push_back(static_cast<char>(c & 0xFF));
}

// ASCII for U+00C0..U+00FF.
const char* const kLatin1[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E",  "E",  "E", "E", "I", "I", "I", "I", "D",  "N", "O",  "O", "O", "O",
    "O", "x", "O", "U", "U", "U", "U",  "Y", "TH", "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e",  "e", "e", "e",
    "i", "i", "i", "i", "d", "n", "o",  "o", "o",  "o",  "o", "/", "o", "u", "u", "u", "u",  "y", "th", "y",
};

// The bands of the ADIF Band enumeration, lower case.
const char* const kBands[] = {
    "2190m", "630m", "560m", "160m", "80m",    "60m", "40m", "30m",   "20m",  "17m",  "15m",
    "12m",   "10m",  "8m",   "6m",   "5m",     "4m",  "2m",  "1.25m", "70cm", "33cm", "23cm",
    "13cm",  "9cm",  "6cm",  "3cm",  "1.25cm", "6mm", "4mm", "2.5mm", "2mm",  "1mm",  "submm",
};

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The band as ADIF knows it ("20m" from "20M" or "20"), or "" when it is not one.
std::string AdifBand(const std::string& typed) {
    std::string b = Lower(Trim(typed));
    // A bare number is taken as metres: "20" becomes "20m" and is found, while "14.070" becomes
    // "14.070m", is not in the list and is left to AdifFreq.
    if (!b.empty() && b.find_first_not_of("0123456789.") == std::string::npos) b += "m";
    for (const char* band : kBands)
        if (b == band) return b;
    return "";
}

// A frequency in MHz as typed ("14.070"), or "".
std::string AdifFreq(const std::string& typed) {
    std::string f = Trim(typed);
    // The decimal point is required, because a whole number such as "14" could as well be meant as
    // a band. A second point or any other character also rejects the text.
    if (f.empty() || f.find('.') == std::string::npos || f.find_first_not_of("0123456789.") != std::string::npos ||
        f.find('.') != f.rfind('.'))
        return "";
    return f;
}

// Appends one ADIF field, for example "<CALL:6>MT0XYZ " for CALL. An empty value adds nothing, so
// callers can pass optional fields without testing them.
void Field(std::string* out, const char* name, const std::string& value) {
    if (value.empty()) return;
    out->push_back('<');
    out->append(name);
    out->push_back(':');
    // ADIF readers use this length to find the end of the value, so it must be the byte count of
    // exactly what is appended below.
    out->append(std::to_string(value.size()));
    out->push_back('>');
    out->append(value);
    out->push_back(' ');
}

// The format must consume exactly three ints, as a date or a time does.
std::string Digits(const char* fmt, int a, int b, int c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

void Error(Aids* aids, const std::string& text) {
    if (aids && aids->St && aids->St->host) aids->St->host->ErrorBox(kErrorCaption, text);
}

}  // namespace

// Reduces UTF-16 text to printable ASCII, so that one character is one byte and the field lengths
// hold. The result can be longer than the input, since some letters become two, as U+00DF becomes
// "ss".
std::string AdifAscii(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            out += ' ';
        } else if (c >= 32 && c < 127) {
            out += char(c);
        } else if (c >= 0xC0 && c <= 0xFF) {
            // U+00F6 gives index 54, which is "o". The table needs all 64 entries in code order
            // for this to work.
            out += kLatin1[c - 0xC0];
        } else if (c < 32 || c == 127) {
            // other control characters are left out
        } else {
            // A surrogate pair takes two char16_t units; skipping the second keeps it from adding
            // another '?'. An unpaired surrogate also becomes one '?'.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
                ++i;  // one character, one '?'
            out += '?';
        }
    }
    return out;
}

int MobileLogExport(Aids* aids, const QsoInfo* qso, int mode) {
    if (!aids || !qso || !aids->Settings || !aids->Files) return 0;
    auto dir = aids->Settings->GetString(kLoggerGroup, "InstallDir");
    auto program = aids->Settings->GetString(kLoggerGroup, "ProgramName");
    if (!dir || !program || dir->empty() || program->empty()) return 0;
    std::string bytes;
    // The order here is the line order of the export file. The -1 marks the place of the mode
    // name, which is not a QSO field.
    const int lines[7] = {QsoCall, QsoName, QsoQth, QsoTxRst, QsoRxRst, -1, QsoNotes};
    for (int f : lines) {
        if (f < 0) {
            const char* name = ModeName(mode);
            bytes += name ? name : "";
        } else {
            Narrow(&bytes, qso->Fields[f]);
        }
        // Written for empty fields too, so the later ones keep their line: the notes always start
        // on the seventh.
        bytes += "\r\n";
    }
    // The file is written and complete before the program starts; if writing fails, the program is
    // not started.
    if (!aids->Files->WriteFile(*dir + "/" + kLoggerExportFile, bytes)) return 0;
    // The program is started directly with an argument list, never through a shell.
    if (!aids->Launcher || !aids->Launcher->Start({*program}, *dir)) return 0;
    return 1;
}

// The header begins with plain text because ADIF takes a file whose first character is '<' as
// having no header. The fixed lengths must be changed along with their values: 15 is eight date
// digits, a space and six time digits.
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

std::string AdifRecord(Aids* aids, const QsoInfo* qso, int mode, int submode) {
    std::string r;
    if (!qso) return r;
    // Read once, so date and time belong to the same instant even around midnight. It is the time
    // of logging that goes into TIME_ON.
    CivilTime t = AidsClock(aids)->Utc();
    Field(&r, "CALL", AdifAscii(qso->Fields[QsoCall]));
    Field(&r, "QSO_DATE", Digits("%04d%02d%02d", t.year, t.month, t.day));
    Field(&r, "TIME_ON", Digits("%02d%02d%02d", t.hour, t.minute, t.second));
    std::string typed_band = AdifAscii(qso->Fields[QsoBand]);
    std::string band = AdifBand(typed_band), freq = AdifFreq(typed_band);
    Field(&r, "BAND", band);
    Field(&r, "FREQ", freq);
    AdifMode m = AdifModeFor(mode, submode);
    // Without a MODE value both fields are left out, and the record is still written.
    if (m.mode) Field(&r, "MODE", m.mode);
    if (m.mode && m.submode) Field(&r, "SUBMODE", m.submode);
    Field(&r, "RST_SENT", AdifAscii(qso->Fields[QsoTxRst]));
    Field(&r, "RST_RCVD", AdifAscii(qso->Fields[QsoRxRst]));
    Field(&r, "NAME", AdifAscii(qso->Fields[QsoName]));
    Field(&r, "QTH", AdifAscii(qso->Fields[QsoQth]));
    Field(&r, "GRIDSQUARE", AdifAscii(qso->Fields[QsoLoc]));
    std::string comment = AdifAscii(qso->Fields[QsoNotes]);
    // A band that is neither an ADIF band nor a frequency is kept in the comment.
    if (band.empty() && freq.empty() && !Trim(typed_band).empty()) {
        if (!comment.empty()) comment += ' ';
        comment += "(band ";
        comment += Trim(typed_band);
        comment += ')';
    }
    Field(&r, "COMMENT", comment);
    if (aids) Field(&r, "STATION_CALLSIGN", AdifAscii(aids->Stn.Fields[StnCall]));
    r += "<EOR>\r\n";
    return r;
}

int AdifLogAppend(Aids* aids, const QsoInfo* qso, int mode, int submode) {
    if (!aids || !qso) return 0;
    // Tested after conversion and trimming, so a call made of spaces or tabs alone counts as
    // missing.
    if (Trim(AdifAscii(qso->Fields[QsoCall])).empty()) {
        Error(aids, "The QSO has no call; nothing was written to the ADIF log.");
        return 0;
    }
    std::string folder = GetDataFolder(aids);
    if (folder.empty()) {
        Error(aids, "There is no data folder for the ADIF log.");
        return 0;
    }
    const std::string path = folder + "/" + kAdifLogFile;
    std::unique_ptr<AppendFile> f = aids->Files->OpenAppend(path);
    // The size before writing decides whether a header is needed and is the point to cut back to
    // after a failure, so the record cannot be written without it.
    int64_t size = f ? f->Size() : -1;
    if (!f || size < 0) {
        Error(aids, "Cannot open " + path + " for the ADIF log.");
        return 0;
    }
    // Header and record go out in one write, so a failure is undone for both together; a new file
    // is then empty again and the next QSO brings the header.
    std::string bytes = (size == 0 ? AdifHeader(aids) : std::string()) + AdifRecord(aids, qso, mode, submode);
    if (!f->Write(bytes)) {
        f->Truncate(size);  // no half record stays behind
        Error(aids, "Cannot write " + path + "; the QSO was not logged.");
        return 0;
    }
    return 1;
}

}  // namespace mt

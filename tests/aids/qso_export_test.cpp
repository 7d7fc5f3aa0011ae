// Station information, the QSO record and dialog, the logger export and the ADIF log.
#include <gtest/gtest.h>

#include <map>

#include "aids/aids_commands.h"
#include "aids/aids_fixture.h"
#include "aids/logger_export.h"
#include "aids/qso_info.h"
#include "aids/stn_info.h"
#include "aids/utf.h"

namespace mt {
namespace {

using test::AidsTest;
using test::ReadBytes;

// The default call is tied to the absence of the whole settings group, not of the call key. Once
// any key of the group exists, a missing call loads as empty. The second load reuses the same
// object, so it also shows that loading overwrites the NOCALL left by the first.
TEST(StnInfo, LoadWithAndWithoutTheGroup) {
    MemorySettingsStore store;
    StnInfo s;
    StnInfoLoad(&s, &store);
    EXPECT_EQ(s.Fields[StnCall], u"NOCALL");
    EXPECT_EQ(s.Fields[StnMail], u"");
    store.SetString("StnInfo", "QTH", "Leeds");
    StnInfoLoad(&s, &store);
    EXPECT_EQ(s.Fields[StnCall], u"");
    EXPECT_EQ(s.Fields[StnQth], u"Leeds");
}

// The editor works on copies in edits: Ok() puts them into aids.Stn, Cancel() leaves it alone.
// Writing the settings is a separate step, AidsSaveStnInfo, which has to come after Ok() to pick
// up the new values.
TEST_F(AidsTest, StationInfoEditorSavesOnOkOnly) {
    StnInfoEditor cancelled(&aids.Stn);
    cancelled.edits[StnCall] = u"XX1XX";
    cancelled.Cancel();
    EXPECT_EQ(aids.Stn.Fields[StnCall], u"NOCALL");

    StnInfoEditor e(&aids.Stn);
    EXPECT_EQ(e.edits[StnCall], u"NOCALL");
    e.edits[StnCall] = u"M0ABC";
    e.edits[StnName] = u"Ren\u00e9";
    e.Ok();
    // Counted after Ok(), so the one extra save expected below belongs to AidsSaveStnInfo alone.
    int saves = settings.SaveCount();
    ASSERT_TRUE(AidsSaveStnInfo(&aids));
    EXPECT_EQ(settings.SaveCount(), saves + 1);  // written at once, not only at exit
    StnInfo loaded;
    StnInfoLoad(&loaded, &settings);
    EXPECT_EQ(loaded.Fields[StnCall], u"M0ABC");
    EXPECT_EQ(loaded.Fields[StnName], u"Ren\u00e9");
}

TEST_F(AidsTest, QsoMenuLineAndDialog) {
    // The pointer is kept across both dialogs, so the checks rely on the dialog writing into this
    // same record instead of replacing it.
    QsoInfo* q = ch()->QsoFields;
    EXPECT_EQ(QsoMenuText(q), "&QSO:\tNone");
    QsoSetField(q, QsoCall, u"M0ABC");
    EXPECT_EQ(QsoMenuText(q), "&QSO:\tM0ABC");

    QsoEditor cancel(&aids, ch());
    cancel.edits[QsoName] = u"Ann";
    EXPECT_EQ(cancel.Cancel(), DialogOutcome::ClosedCancel);
    EXPECT_EQ(q->Fields[QsoName], u"");

    // A new editor takes its edits from the record, so the call set above appears in it. Emptying
    // the call and pressing OK brings the menu line back to None, because that line depends on the
    // call field alone here.
    QsoEditor e(&aids, ch());
    EXPECT_EQ(e.edits[QsoCall], u"M0ABC");
    e.edits[QsoCall].clear();
    EXPECT_EQ(e.Ok(), DialogOutcome::ClosedOk);
    EXPECT_EQ(QsoMenuText(q), "&QSO:\tNone");
}

// The same editor goes through three attempts: no logger configured, a program that does not
// start, and a successful start. It can be used again because a failed export leaves it open with
// its edits intact.
TEST_F(AidsTest, LoggerExport) {
    ch()->Mode = ModeRtty;
    QsoEditor e(&aids, ch());
    e.edits[QsoCall] = u"M0ABC";
    e.edits[QsoLoc] = u"IO93";
    e.edits[QsoBand] = u"20m";

    // Not configured: fails with a message, writes nothing, the dialog stays open with the data stored.
    EXPECT_EQ(e.Command(kCmdQsoExport), DialogOutcome::StayOpen);
    // The edits reach the record before the export is tried, so a failure loses nothing that was
    // typed.
    EXPECT_EQ(ch()->QsoFields->Fields[QsoCall], u"M0ABC");
    EXPECT_TRUE(launcher.launches.empty());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find("MobileLog2"), std::string::npos) << host.boxes[0].text;

    const std::string logger = dir + "/logger";
    ASSERT_TRUE(files.MakeDirs(logger));
    settings.SetString("MobileLog2", "InstallDir", logger);
    // The space, semicolon and tilde would show up any splitting or expansion of the name, both in
    // the error text and in the argument list checked below.
    settings.SetString("MobileLog2", "ProgramName", logger + "/mobilelog; rm -rf ~");
    launcher.succeed = false;  // the program does not start: a failure, told in words naming it
    // Drops the box of the first failure, so that the count below covers this attempt only.
    host.Clear();
    EXPECT_EQ(e.Command(kCmdQsoExport), DialogOutcome::StayOpen);
    EXPECT_EQ(ch()->QsoFields->Fields[QsoCall], u"M0ABC");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Marrowtone error");
    EXPECT_NE(host.boxes[0].text.find("\"" + logger + "/mobilelog; rm -rf ~\": no such program"), std::string::npos)
        << host.boxes[0].text;

    launcher.succeed = true;
    // Emptied so that the single launch expected below is the one from this attempt.
    launcher.launches.clear();
    EXPECT_EQ(e.Command(kCmdQsoExport), DialogOutcome::ClosedOk);
    // Seven lines, each ended by CR LF: the call, four empty ones, the mode and one more empty
    // one. The locator and band typed above do not appear in this text, yet they are cleared with
    // the rest.
    EXPECT_EQ(ReadBytes(logger + "/marrowtone_log.txt"), "M0ABC\r\n\r\n\r\n\r\n\r\nRTTY\r\n\r\n");
    ASSERT_EQ(launcher.launches.size(), 1u);
    // One argument, as given: no shell ever sees it.
    EXPECT_EQ(launcher.launches[0].argv, std::vector<std::string>{logger + "/mobilelog; rm -rf ~"});
    EXPECT_EQ(launcher.launches[0].working_dir, logger);
    for (const auto& f : ch()->QsoFields->Fields) EXPECT_EQ(f, u"");  // Loc and Band too
}

// Parses ADIF: the header's and every record's fields, by their lengths.
struct AdifFile {
    // Keys are in upper case, whatever the case in the file. A name that occurs twice before the
    // same end tag keeps its last value.
    std::map<std::string, std::string> header;
    std::vector<std::map<std::string, std::string>> records;
};

// Jumps from tag to tag and takes each value by its stated length, so a '<' inside a value is not
// mistaken for a tag. For "<CALL:5>M0PSK <EOR>" it reads five characters, skips the blank while
// looking for the next '<', and then stores the record. It works on a whole log as well as on a
// piece without a header, whose header map simply stays empty.
AdifFile ParseAdif(const std::string& s) {
    AdifFile out;
    std::map<std::string, std::string> cur;
    size_t i = 0;
    while ((i = s.find('<', i)) != std::string::npos) {
        size_t close = s.find('>', i);
        if (close == std::string::npos) break;
        std::string tag = s.substr(i + 1, close - i - 1);
        i = close + 1;
        std::string upper;
        // The cast matters: std::toupper is undefined for a negative char, which a byte above 127
        // can be.
        for (char c : tag) upper += char(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "EOH") {
            // Header and record fields gather in the same map; the end tag decides where they go.
            // Clearing it keeps header fields out of the first record.
            out.header = cur;
            cur.clear();
        } else if (upper == "EOR") {
            out.records.push_back(cur);
            cur.clear();
        } else {
            size_t colon = upper.find(':');
            // Conversion stops at the first non-digit, so a tag with a type after the length, such
            // as NAME:4:S, would still give 4.
            size_t len = std::stoul(upper.substr(colon + 1));
            cur[upper.substr(0, colon)] = s.substr(i, len);
            i += len;
        }
    }
    // Fields after the last <EOR> are dropped, so a record cut off before its end shows as a
    // record count that is too low.
    return out;
}

// What every record of a log with the station information filled carries, with
// no blank or line break at either end of a value.
void ExpectLogbookRecord(const std::map<std::string, std::string>& r) {
    // Uses count, since the map is const and operator[] would have to insert the missing name.
    for (const char* name :
         {"CALL", "QSO_DATE", "TIME_ON", "TIME_OFF", "FREQ", "BAND", "MODE", "STATION_CALLSIGN", "MY_GRIDSQUARE"})
        EXPECT_EQ(r.count(name), 1u) << name;
    for (const auto& [name, value] : r) {
        EXPECT_FALSE(value.empty()) << name;
        // front() and back() are undefined on an empty string, and a failed EXPECT does not leave
        // the loop body, hence the explicit skip.
        if (value.empty()) continue;
        EXPECT_FALSE(std::isspace(static_cast<unsigned char>(value.front())) ||
                     std::isspace(static_cast<unsigned char>(value.back())))
            << name << " '" << value << "'";
    }
}

// Logs one QSO per case into the same file and parses it only at the end, so it also checks that
// appending keeps the earlier records. The Band column covers the ways to arrive at 20m: with a
// unit in either case, as a bare number, as a frequency in MHz, and empty, where the band follows
// from the dial.
TEST_F(AidsTest, AdifLogRecordsParseBack) {
    aids.Stn.Fields[StnCall] = u"M0ABC";
    aids.Stn.Fields[StnLoc] = u"IO93fs";
    // In MHz. With 1500 Hz of audio added, 14.070 becomes the 14.0715 expected in the records.
    settings.SetString("Logbook", "DialFrequency", "14.070");
    struct Case {
        int mode, submode;
        const char16_t* band;
        const char* adif_mode;
        const char* adif_submode;  // nullptr: none written
    } cases[] = {
        {ModePsk, SubBpsk63, u"20M", "PSK", "PSK63"},
        {ModePsk, 0, u"20", "PSK", "PSK31"},  // the default submode
        {ModeRtty, SubRttyHam45_170, u"14.080", "RTTY", nullptr},
        {ModeOlivia, SubOlivia8_500, u"", "OLIVIA", "OLIVIA 8/500"},
        {ModeOlivia, SubOlivia4_500, u"", "OLIVIA", nullptr},
        {ModeThrobx, SubThrob1, u"", "THRB", "THRBX1"},
        {ModeContestia, SubOlivia16_500, u"", "CONTESTI", nullptr},
        {ModeFeldhell, 0, u"", "HELL", nullptr},
    };
    for (const Case& c : cases) {
        ch()->Mode = c.mode;
        ch()->Submode = c.submode;
        QsoEditor e(&aids, ch());
        e.edits[QsoCall] = u"g4xyz";
        e.edits[QsoName] = u"Jos\u00e9 \u0141ukasz";
        e.edits[QsoQth] = u"Leeds";
        e.edits[QsoLoc] = u"IO93fs";
        e.edits[QsoBand] = c.band;
        e.edits[QsoTxRst] = u"599";
        e.edits[QsoRxRst] = u"579";
        e.edits[QsoNotes] = u"first\r\nsecond";
        EXPECT_EQ(e.Command(kCmdQsoAdifLog), DialogOutcome::ClosedOk);
        // Logging clears the record, so the next case's dialog does not start with this one's
        // data.
        EXPECT_EQ(ch()->QsoFields->Fields[QsoCall], u"");
    }
    AdifFile f = ParseAdif(ReadBytes(data + "/marrowtone.adi"));
    EXPECT_EQ(f.header["PROGRAMID"], "Marrowtone");
    // rfind with position 0 is a test for a prefix: any 3.1.x passes.
    EXPECT_EQ(f.header["ADIF_VER"].rfind("3.1", 0), 0u);
    ASSERT_EQ(f.records.size(), std::size(cases));
    // Records stand in the order they were logged, so index i also selects the case. Index 2 is
    // the RTTY case, whose Band field holds 14.080.
    for (size_t i = 0; i < f.records.size(); ++i) {
        auto& r = f.records[i];
        EXPECT_EQ(r["CALL"], "G4XYZ");
        EXPECT_EQ(r["NAME"], "Jose ?ukasz");  // ASCII only, as ADIF files must be
        EXPECT_EQ(r["QTH"], "Leeds");
        EXPECT_EQ(r["GRIDSQUARE"], "IO93fs");
        EXPECT_EQ(r["RST_SENT"], "599");
        EXPECT_EQ(r["RST_RCVD"], "579");
        EXPECT_EQ(r["QSO_DATE"], "20260305");
        EXPECT_EQ(r["TIME_ON"], "140709");
        EXPECT_EQ(r["TIME_OFF"], "140709");
        EXPECT_EQ(r["STATION_CALLSIGN"], "M0ABC");
        EXPECT_EQ(r["MY_GRIDSQUARE"], "IO93fs");
        EXPECT_EQ(r["BAND"], "20m");
        EXPECT_EQ(r["FREQ"], i == 2 ? "14.080" : "14.0715");  // typed MHz, else the dial + 1500 Hz
        EXPECT_EQ(r["MODE"], cases[i].adif_mode);
        // count has to come before operator[], which would insert an empty SUBMODE; the check for
        // empty values at the end would then fail on a field that was not in the file.
        EXPECT_EQ(r.count("SUBMODE"), cases[i].adif_submode ? 1u : 0u) << i;
        if (cases[i].adif_submode) { EXPECT_EQ(r["SUBMODE"], cases[i].adif_submode); }
        // CR and LF each become one space, giving 5 + 2 + 6 = 13 characters. Only this start is
        // compared, so text after the notes does not matter.
        EXPECT_EQ(r["COMMENT"].substr(0, 13), "first  second");
    }
    EXPECT_EQ(f.header["PROGRAMVERSION"], MT_VERSION);
    for (const auto& r : f.records) ExpectLogbookRecord(r);
}

// A QSO that cannot be placed in a logbook is refused with a message naming what
// is missing or wrong; nothing is appended and the typed data stays in the record.
TEST_F(AidsTest, AdifLogRefusesWhatALogbookCannotTake) {
    // Blanks count as empty, and a Band text that is neither a band nor a number counts as
    // missing. A plain number in that field is read as MHz, so 7.5 is reported as 7.500 MHz. A
    // dial value gets the audio offset before it is checked: 1407 becomes 1407.0015, and 14.070
    // becomes 14.0715, which contradicts a typed 40m.
    struct Case {
        const char16_t* call;
        const char16_t* band;
        const char* dial;     // the remembered Dial frequency
        const char* message;  // a part of the error box's text
    } cases[] = {
        {u"", u"20m", "", "has no call"},
        {u"  ", u"20m", "", "has no call"},
        {u"G4XYZ", u"", "", "has no frequency or band"},
        {u"", u" ", "", "has no call and no frequency or band"},
        {u"G4XYZ", u"", "14.07.0", "Dial frequency \"14.07.0\" is not a frequency in MHz"},
        {u"G4XYZ", u"", "1407", "1407.0015 MHz is on no amateur band"},
        {u"G4XYZ", u"40m", "14.070", "Band field says 40m but the frequency 14.0715 MHz is on 20m"},
        {u"G4XYZ", u"7.5", "", "7.500 MHz is on no amateur band"},
        {u"G4XYZ", u"somewhere", "", "has no frequency or band"},
    };
    for (const Case& c : cases) {
        host.Clear();
        // Set before the editor is built, because the editor fills its dial field on construction.
        settings.SetString("Logbook", "DialFrequency", c.dial);
        QsoEditor e(&aids, ch());
        // The refused QSO of the previous case is still in the record, so each case sets the call,
        // band and name anew.
        e.edits[QsoCall] = c.call;
        e.edits[QsoBand] = c.band;
        e.edits[QsoName] = u"Ann";
        EXPECT_EQ(e.Command(kCmdQsoAdifLog), DialogOutcome::StayOpen) << c.message;
        EXPECT_EQ(ch()->QsoFields->Fields[QsoName], u"Ann");
        ASSERT_EQ(host.boxes.size(), 1u) << c.message;
        EXPECT_EQ(host.boxes[0].caption, "Marrowtone error");
        EXPECT_NE(host.boxes[0].text.find(c.message), std::string::npos) << host.boxes[0].text;
        EXPECT_NE(host.boxes[0].text.find("nothing was written"), std::string::npos) << host.boxes[0].text;
        // Not even the file header may be written for a refused QSO.
        EXPECT_EQ(ReadBytes(data + "/marrowtone.adi"), "");
    }
}

// Typed and captured fields against the ADIF text written: trimmed, single inner
// spaces of a name or QTH, the call in upper case, no field for an empty one.
TEST_F(AidsTest, AdifFieldsAreWrittenClean) {
    // The station's own fields need cleaning too: the call is trimmed and put in upper case, while
    // the locator loses its line break but keeps its lower-case letters. The end of every record
    // is checked for both below.
    aids.Stn.Fields[StnCall] = u" m0abc ";
    aids.Stn.Fields[StnLoc] = u"IO93fs\r\n";
    // Inner spacing differs by field. A run of blanks or a CR LF inside a name or QTH shrinks to
    // one space, so "San\r\nSebastian" has length 13, but the odd call "m0 psk" keeps its space
    // and is only warned about.
    struct Case {
        int field;
        const char16_t* input;
        bool captured;     // from the receive pane, else typed in the dialog
        const char* adif;  // the field in the record, or the name alone when none is written
        bool warned;       // the call does not look like a callsign
    } cases[] = {
        {QsoCall, u" M0PSK ", false, "<CALL:5>M0PSK ", false},
        {QsoCall, u"EA3XYZ ", true, "<CALL:6>EA3XYZ ", false},
        {QsoCall, u"m0psk/p", false, "<CALL:7>M0PSK/P ", false},
        {QsoCall, u"dl/m0psk/p\r\n", true, "<CALL:10>DL/M0PSK/P ", false},
        {QsoCall, u"9a1a", false, "<CALL:4>9A1A ", false},
        {QsoCall, u"hello", false, "<CALL:5>HELLO ", true},
        {QsoCall, u"m0 psk", false, "<CALL:6>M0 PSK ", true},
        {QsoName, u" JOSE", true, "<NAME:4>JOSE ", false},
        {QsoName, u"  Jean   Paul \r\n", true, "<NAME:9>Jean Paul ", false},
        {QsoQth, u"San\r\nSebastian", true, "<QTH:13>San Sebastian ", false},
        {QsoQth, u" ", false, "<QTH:", false},
        {QsoQth, u"", false, "<QTH:", false},
        {QsoLoc, u" IO93fs ", false, "<GRIDSQUARE:6>IO93fs ", false},
        {QsoTxRst, u"599 ", false, "<RST_SENT:3>599 ", false},
        {QsoRxRst, u"\t57", true, "<RST_RCVD:2>57 ", false},
        {QsoNotes, u"  nice signal  ", false, "<COMMENT:11>nice signal ", false},
        {QsoNotes, u"   ", false, "<COMMENT:", false},
    };
    int written = 0;
    for (const Case& c : cases) {
        // Taken before logging, so that cutting off this length leaves just what the case
        // appended; for the first case that includes the header.
        const std::string before = ReadBytes(data + "/marrowtone.adi");
        // Relies on the field order, with the call first and the band fifth; the elements after
        // them are empty. These two are what logging needs, so a case can replace any one field,
        // such as the QTH with blanks, and still be accepted.
        std::u16string fields[QsoFieldCount] = {u"G4XYZ", u"", u"", u"", u"20m"};
        fields[c.field] = c.input;
        QsoEditor e(&aids, ch());
        for (int i = 0; i < QsoFieldCount; ++i) {
            // A captured field is left out of the dialog, so its value can only have come through
            // QsoCapture.
            if (!c.captured || i != c.field) e.edits[i] = fields[i];
        }
        e.Ok();
        if (c.captured) {
            // Comes after Ok(), which would otherwise write the dialog's older value over the
            // captured one.
            QsoCapture(ch(), c.field, c.input);
            EXPECT_EQ(QsoMenuText(ch()->QsoFields), "&QSO:\t" + Utf8FromUtf16(ch()->QsoFields->Fields[QsoCall]));
        }
        // A fresh editor is needed: the first one was filled before the capture and would store
        // its outdated edits when logging.
        QsoEditor logging(&aids, ch());
        EXPECT_EQ(logging.Command(kCmdQsoAdifLog), DialogOutcome::ClosedOk) << c.adif;
        ++written;
        const std::string record = ReadBytes(data + "/marrowtone.adi").substr(before.size());
        const std::string adif = c.adif;
        // An expected text that ends in a colon, such as "<QTH:", is a tag name alone and means
        // that the field must be absent.
        if (adif.back() == ':')
            EXPECT_EQ(record.find(adif), std::string::npos) << record;
        else
            EXPECT_NE(record.find(adif), std::string::npos) << record;
        EXPECT_NE(record.find("<STATION_CALLSIGN:5>M0ABC <MY_GRIDSQUARE:6>IO93fs <EOR>\r\n"), std::string::npos)
            << record;
        // A doubtful call is a warning, not a refusal: "hello" was logged and the dialog closed,
        // as checked above.
        EXPECT_EQ(!logging.warning.empty(), c.warned) << logging.warning;
        if (c.warned) {
            // The warning quotes the call as QsoCleanField returns it, not as it was typed.
            EXPECT_NE(logging.warning.find(Utf8FromUtf16(QsoCleanField(QsoCall, c.input))), std::string::npos);
        }
    }
    AdifFile f = ParseAdif(ReadBytes(data + "/marrowtone.adi"));
    // One record per successful command: a record written twice or lost would make the numbers
    // differ.
    ASSERT_EQ(int(f.records.size()), written);
    for (auto& r : f.records) {
        r["FREQ"] = "none";  // a band typed alone writes no frequency
        ExpectLogbookRecord(r);
    }
}

// Checks form only, and expects a cleaned call: lower case is rejected here, although "m0psk/p" is
// logged without a warning because it is put in upper case first. Up to three parts separated by
// slashes pass, as in VP2E/G4XYZ/QRP.
TEST(QsoCall, StructureOfACallsign) {
    for (const char16_t* call : {u"M0PSK", u"G4XYZ", u"9A1A", u"3DA0RS", u"2E0ABC", u"A61AB", u"K1A", u"W1AW/4",
                                 u"DL/M0PSK/P", u"G4XYZ/MM", u"EA8/G4XYZ", u"VP2E/G4XYZ/QRP", u"HB9ABC"})
        EXPECT_TRUE(QsoCallLooksValid(call)) << Utf8FromUtf16(call);
    // Among the reasons for rejection: no digit (HELLO), nothing after the digit (M0), no letters
    // (12345), four parts, an empty part after a slash, a suffix as long as PORTABLE, a digit at
    // the end (M0PSK1) and a letter outside ASCII.
    for (const char16_t* call : {u"", u"HELLO", u"M0", u"12345", u"M 0PSK", u"M0PSK/P/QRP/X", u"M0PSK/",
                                 u"G4XYZ/PORTABLE", u"M0PSK1", u"\u00d61ABC", u"m0psk"})
        EXPECT_FALSE(QsoCallLooksValid(call)) << Utf8FromUtf16(call);
}

// FREQ and BAND from the dial and the channel's audio frequency, across band edges:
// the transceiver's dial by its sideband, the remembered Dial frequency (upper
// sideband), or a frequency typed in the Band field.
TEST_F(AidsTest, FrequencyAndBandFromTheDialAcrossBandEdges) {
    aids.Stn.Fields[StnCall] = u"M0ABC";
    aids.Stn.Fields[StnLoc] = u"IO93fs";
    // A band includes both of its edges: 1998500 + 1500 Hz is exactly 2.000 MHz and still 160m,
    // while 1 Hz more is refused. Where two bands touch, the shared edge goes to the lower one, so
    // 54.000 is 6m and 54.000001 is 5m. Audio counts in sixteenths of a hertz: 1000 * 16 + 8 is
    // 1000.5 Hz, rounded to 1001, which turns 7074000 into 7.075001. FREQ shows at least three
    // decimals, and further ones only where they are not zero.
    struct Case {
        bool rig;
        int64_t dial_hz;
        Sideband sideband;
        const char* typed_dial;  // the Dial frequency field, without a rig
        const char16_t* band;    // the Band field
        int audio;               // the channel's receive frequency, 1/16 Hz
        const char* freq;        // nullptr: refused
        const char* adif_band;
    } cases[] = {
        {true, 1798500, Sideband::Upper, "", u"", 1500 * 16, "1.800", "160m"},   // the lower edge belongs to the band
        {true, 1798000, Sideband::Upper, "", u"", 1500 * 16, nullptr, nullptr},  // 1.7995 MHz: below 160 m
        {true, 1998500, Sideband::Upper, "", u"", 1500 * 16, "2.000", "160m"},
        {true, 1998500, Sideband::Upper, "", u"", 1501 * 16, nullptr, nullptr},  // 1 Hz above 160 m
        {true, 3501500, Sideband::Lower, "", u"", 1500 * 16, "3.500", "80m"},    // LSB subtracts
        {true, 3501000, Sideband::Lower, "", u"", 1500 * 16, nullptr, nullptr},
        {true, 5357000, Sideband::Upper, "", u"", 1000 * 16, "5.358", "60m"},
        {true, 7074000, Sideband::Upper, "", u"", 1000 * 16 + 8, "7.075001", "40m"},  // 1000.5 Hz rounds up
        {true, 10136000, Sideband::Upper, "", u"", 1500 * 16, "10.1375", "30m"},
        {true, 14348500, Sideband::Upper, "", u"", 1500 * 16, "14.350", "20m"},
        {true, 14350000, Sideband::Upper, "", u"", 1 * 16, nullptr, nullptr},
        {true, 18100000, Sideband::Upper, "", u"", 1500 * 16, "18.1015", "17m"},
        {true, 21070000, Sideband::Upper, "", u"", 1500 * 16, "21.0715", "15m"},
        {true, 24920000, Sideband::Upper, "", u"", 1500 * 16, "24.9215", "12m"},
        {true, 28120000, Sideband::Upper, "", u"", 1500 * 16, "28.1215", "10m"},
        {true, 53998500, Sideband::Upper, "", u"", 1500 * 16, "54.000", "6m"},
        {true, 53998500, Sideband::Upper, "", u"", 1501 * 16, "54.000001", "5m"},
        {true, 144174000, Sideband::Upper, "", u"", 1500 * 16, "144.1755", "2m"},
        {true, 432065000, Sideband::Upper, "", u"", 1500 * 16, "432.0665", "70cm"},
        {true, 449998500, Sideband::Upper, "", u"", 1500 * 16, "450.000", "70cm"},
        {true, 449998500, Sideband::Upper, "", u"", 1501 * 16, nullptr, nullptr},
        {true, 14070000, Sideband::Upper, "7.035", u"7.035", 1500 * 16, nullptr, nullptr},  // the rig's dial wins
        {false, 0, Sideband::Upper, "14,070", u"", 1500 * 16, "14.0715", "20m"},
        {false, 0, Sideband::Upper, " 3.580 ", u"80M", 1000 * 16, "3.581", "80m"},
        {false, 0, Sideband::Upper, "", u"7.0355", 1500 * 16, "7.0355", "40m"},  // MHz typed as the band
        {false, 0, Sideband::Upper, "14.070", u"18.100", 1500 * 16, "18.100", "17m"},
        {false, 0, Sideband::Upper, "", u"70CM", 1500 * 16, "", "70cm"},  // a band alone: no FREQ
    };
    // Without a rig, a frequency in the Band field comes before the remembered dial and is taken
    // as it stands, with no audio added: 18.100 stays 18.100 despite a dial of 14.070. With a rig,
    // a contradicting Band field is refused. A decimal comma in the dial field is accepted.
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.dial_hz) + " " + c.typed_dial + " " + Utf8FromUtf16(c.band);
        host.Clear();
        // Set before the editor is built, since the editor decides on construction whether its
        // dial comes from the rig.
        aids.Dial = RigDial{c.rig, c.dial_hz, c.sideband, c.sideband == Sideband::Upper ? "PKTUSB" : "PKTLSB"};
        settings.SetString("Logbook", "DialFrequency", c.typed_dial);
        ch()->RxFreq = c.audio;
        const std::string before = ReadBytes(data + "/marrowtone.adi");
        QsoEditor e(&aids, ch());
        e.edits[QsoCall] = u"G4XYZ";
        e.edits[QsoBand] = c.band;
        EXPECT_EQ(e.dial_from_rig, c.rig);
        if (c.rig) { EXPECT_EQ(Utf8FromUtf16(e.dial), AdifMhz(c.dial_hz)); }
        const DialogOutcome got = e.Command(kCmdQsoAdifLog);
        const std::string added = ReadBytes(data + "/marrowtone.adi").substr(before.size());
        if (!c.freq) {
            EXPECT_EQ(got, DialogOutcome::StayOpen) << what << added;
            EXPECT_EQ(added, "") << what;
            EXPECT_EQ(host.boxes.size(), 1u) << what;
            // A refused QSO stays in the record, so it is cleared by hand here; successful logging
            // does that itself.
            QsoClear(ch()->QsoFields);
            continue;
        }
        ASSERT_EQ(got, DialogOutcome::ClosedOk) << what << (host.boxes.empty() ? "" : host.boxes[0].text);
        AdifFile f = ParseAdif(added);
        ASSERT_EQ(f.records.size(), 1u) << what;
        auto& r = f.records[0];
        EXPECT_EQ(r["BAND"], c.adif_band) << what;
        // An empty string differs from nullptr: the QSO is logged, but without FREQ. The shared
        // record check demands that field, so it is used only in the first branch.
        if (*c.freq) {
            EXPECT_EQ(r["FREQ"], c.freq) << what;
            ExpectLogbookRecord(r);
        } else {
            EXPECT_EQ(r.count("FREQ"), 0u) << what;
        }
    }
    aids.Dial = RigDial{};
}

TEST_F(AidsTest, DialFrequencyFieldIsRemembered) {
    QsoEditor e(&aids, ch());
    EXPECT_EQ(e.dial, u"");
    EXPECT_FALSE(e.dial_from_rig);
    // The blanks are there to show that the value is trimmed before it is stored.
    e.dial = u" 7.074 ";
    const int saves = settings.SaveCount();
    e.Ok();
    EXPECT_EQ(settings.GetString("Logbook", "DialFrequency").value_or("?"), "7.074");
    EXPECT_EQ(settings.SaveCount(), saves + 1);  // written at once
    QsoEditor again(&aids, ch());
    EXPECT_EQ(again.dial, u"7.074");
    // While the transceiver reports its dial, the field shows it and nothing is stored.
    aids.Dial = RigDial{true, 14070000, Sideband::Upper, "USB"};
    QsoEditor rig(&aids, ch());
    EXPECT_TRUE(rig.dial_from_rig);
    EXPECT_EQ(rig.dial, u"14.070");
    // OK must not store the rig's 14.070 over the typed 7.074, which is needed again once the rig
    // stops reporting.
    rig.Ok();
    EXPECT_EQ(settings.GetString("Logbook", "DialFrequency").value_or("?"), "7.074");
    aids.Dial = RigDial{};
}

// TIME_ON is when the QSO began (its first capture or typed field), TIME_OFF the
// moment of logging; a QSO across midnight carries the day it ended.
TEST_F(AidsTest, TimeOnIsTheStartTimeOffTheLogging) {
    aids.Stn.Fields[StnLoc] = u"IO93fs";
    settings.SetString("Logbook", "DialFrequency", "14.070");
    // date_off is nullptr when the QSO ends on the day it began; no QSO_DATE_OFF is written then.
    // In the second case the QSO runs from 23:59:50 to 00:02:00, so the two dates differ by a day.
    struct Case {
        bool captured;
        CivilTime begin, end;
        const char *date, *on, *date_off, *off;
    } cases[] = {
        {false, {2026, 3, 5, 14, 7, 9}, {2026, 3, 5, 14, 31, 0}, "20260305", "140709", nullptr, "143100"},
        {true, {2026, 3, 5, 23, 59, 50}, {2026, 3, 6, 0, 2, 0}, "20260305", "235950", "20260306", "000200"},
    };
    for (const Case& c : cases) {
        clock.Set(c.begin, c.begin);
        if (c.captured) {
            QsoCapture(ch(), QsoCall, u"G4XYZ ");
        } else {
            QsoEditor typing(&aids, ch());
            // Marks the start at 14:07:09. The clock moves to 14:10:00 before Ok(), so a TIME_ON
            // of 140709 proves that the first key counts and not the closing of the dialog.
            typing.Typed();  // the first key in a field
            typing.edits[QsoCall] = u"G4XYZ";
            clock.Set({2026, 3, 5, 14, 10, 0}, {});
            typing.Ok();
        }
        // One minute before the end, which needs an end minute of at least 1. In the second case
        // this is 00:01:00, already the next day, and the start must still stay at 23:59:50.
        clock.Set({c.end.year, c.end.month, c.end.day, c.end.hour, c.end.minute - 1, c.end.second}, {});
        QsoCapture(ch(), QsoName, u"Ann");  // a later capture keeps the start
        clock.Set(c.end, c.end);
        const std::string before = ReadBytes(data + "/marrowtone.adi");
        QsoEditor e(&aids, ch());
        ASSERT_EQ(e.Command(kCmdQsoAdifLog), DialogOutcome::ClosedOk);
        // The start mark goes with the logged QSO; if it stayed, the next QSO would inherit this
        // one's TIME_ON.
        EXPECT_FALSE(ch()->QsoFields->HasBegan);
        AdifFile f = ParseAdif(ReadBytes(data + "/marrowtone.adi").substr(before.size()));
        ASSERT_EQ(f.records.size(), 1u);
        auto& r = f.records[0];
        EXPECT_EQ(r["QSO_DATE"], c.date);
        EXPECT_EQ(r["TIME_ON"], c.on);
        // Tested before operator[] is used on this name, which would add an empty entry and make
        // ExpectLogbookRecord fail.
        EXPECT_EQ(r.count("QSO_DATE_OFF"), c.date_off ? 1u : 0u);
        if (c.date_off) { EXPECT_EQ(r["QSO_DATE_OFF"], c.date_off); }
        EXPECT_EQ(r["TIME_OFF"], c.off);
        EXPECT_EQ(r["NAME"], "Ann");
        ExpectLogbookRecord(r);
    }
}

// A record that cannot be written whole leaves the log as it was.
TEST_F(AidsTest, AdifRecordIsAppendedWholeOrNotAtAll) {
    // Write leaves half of the bytes behind and reports failure, so the caller must note the size
    // beforehand and truncate back to it. The content is borrowed through a pointer, so it can
    // still be examined once the file object is gone.
    class ShortFile : public AppendFile {
      public:
        explicit ShortFile(std::string* content) : content_(content) {}
        int64_t Size() override { return int64_t(content_->size()); }
        bool Write(const std::string& bytes) override {
            *content_ += bytes.substr(0, bytes.size() / 2);  // the disk fills up halfway
            return false;
        }
        bool Truncate(int64_t size) override {
            content_->resize(size_t(size));
            return true;
        }

      private:
        std::string* content_;
    };
    // Every file opened here shares the one content string, whatever path is asked for.
    class ShortFiles : public test::TestFiles {
      public:
        std::unique_ptr<AppendFile> OpenAppend(const std::string&) override {
            return std::make_unique<ShortFile>(&content);
        }
        std::string content = "existing log\r\n<EOH>\r\n";
    } short_files;
    short_files.home = files.home;
    aids.Files = &short_files;
    // Filled in directly, without a dialog: AdifLogAppend works from the channel's record. Call
    // and band are enough to get past the refusals and reach the write.
    ch()->QsoFields->Fields[QsoCall] = u"G4XYZ";
    ch()->QsoFields->Fields[QsoBand] = u"20m";
    // Returns 0 on failure, with one error box for the user. The half record must be gone again,
    // leaving the earlier content byte for byte.
    EXPECT_EQ(AdifLogAppend(&aids, ch()), 0);
    EXPECT_EQ(short_files.content, "existing log\r\n<EOH>\r\n");
    EXPECT_EQ(host.boxes.size(), 1u);
}

}  // namespace
}  // namespace mt

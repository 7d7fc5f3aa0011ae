// Station information, the QSO record and dialog, the logger export and the ADIF log.
#include <gtest/gtest.h>

#include <map>

#include "aids/aids_commands.h"
#include "aids/aids_fixture.h"
#include "aids/logger_export.h"
#include "aids/qso_info.h"
#include "aids/stn_info.h"

namespace mt {
namespace {

using test::AidsTest;
using test::ReadBytes;

// Follows station and QSO data from the settings and dialogs out to the logger's text file and the
// ADIF log. An editor works on its own copy in edits; Ok, and the export and ADIF commands, store
// that copy in the record. A successful export or ADIF entry closes the dialog and empties the
// record, while a failure leaves it open with the data kept. ADIF output is checked by parsing it
// back, and files that fail halfway show that the log is restored.
TEST(StnInfo, LoadWithAndWithoutTheGroup) {
    MemorySettingsStore store;
    StnInfo s;
    StnInfoLoad(&s, &store);
    EXPECT_EQ(s.Fields[StnCall], u"NOCALL");
    EXPECT_EQ(s.Fields[StnMail], u"");
    // One stored value is enough for the group to exist. The missing Call then loads as empty, and
    // NOCALL is used only when there is no group at all.
    store.SetString("StnInfo", "QTH", "Leeds");
    StnInfoLoad(&s, &store);
    EXPECT_EQ(s.Fields[StnCall], u"");
    EXPECT_EQ(s.Fields[StnQth], u"Leeds");
}

// Ok only copies the edits into the station record; AidsSaveStnInfo is the step that writes them
// to the settings, so a caller needs both.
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
    int saves = settings.SaveCount();
    ASSERT_TRUE(AidsSaveStnInfo(&aids));
    EXPECT_EQ(settings.SaveCount(), saves + 1);  // written at once, not only at exit
    StnInfo loaded;
    StnInfoLoad(&loaded, &settings);
    EXPECT_EQ(loaded.Fields[StnCall], u"M0ABC");
    EXPECT_EQ(loaded.Fields[StnName], u"Ren\u00e9");
}

TEST_F(AidsTest, QsoMenuLineAndDialog) {
    QsoInfo* q = ch()->QsoFields;
    EXPECT_EQ(QsoMenuText(q), "&QSO:\tNone");
    QsoSetField(q, QsoCall, u"M0ABC");
    EXPECT_EQ(QsoMenuText(q), "&QSO:\tM0ABC");

    // The editor takes its copy of the fields when it is built, so changing edits does not touch
    // the record until Ok.
    QsoEditor cancel(&aids, ch());
    cancel.edits[QsoName] = u"Ann";
    EXPECT_EQ(cancel.Cancel(), DialogOutcome::ClosedCancel);
    EXPECT_EQ(q->Fields[QsoName], u"");

    QsoEditor e(&aids, ch());
    EXPECT_EQ(e.edits[QsoCall], u"M0ABC");
    // An empty call counts as no QSO, so the menu line goes back to None.
    e.edits[QsoCall].clear();
    EXPECT_EQ(e.Ok(), DialogOutcome::ClosedOk);
    EXPECT_EQ(QsoMenuText(q), "&QSO:\tNone");
}

TEST_F(AidsTest, LoggerExport) {
    ch()->Mode = ModeRtty;
    QsoEditor e(&aids, ch());
    e.edits[QsoCall] = u"M0ABC";
    e.edits[QsoLoc] = u"IO93";
    e.edits[QsoBand] = u"20m";

    // Not configured: fails, writes nothing, the dialog stays open with the data stored.
    EXPECT_EQ(e.Command(kCmdQsoExport), DialogOutcome::StayOpen);
    EXPECT_EQ(ch()->QsoFields->Fields[QsoCall], u"M0ABC");
    EXPECT_TRUE(launcher.launches.empty());

    const std::string logger = dir + "/logger";
    ASSERT_TRUE(files.MakeDirs(logger));
    settings.SetString("MobileLog2", "InstallDir", logger);
    // The spaces and the semicolon would split this into two commands if a shell parsed it.
    settings.SetString("MobileLog2", "ProgramName", logger + "/mobilelog; rm -rf ~");
    launcher.succeed = false;  // the program does not start: still a failure
    EXPECT_EQ(e.Command(kCmdQsoExport), DialogOutcome::StayOpen);
    EXPECT_EQ(ch()->QsoFields->Fields[QsoCall], u"M0ABC");

    launcher.succeed = true;
    // Drops the launch recorded by the failed attempt, so the count below is for this one alone.
    launcher.launches.clear();
    EXPECT_EQ(e.Command(kCmdQsoExport), DialogOutcome::ClosedOk);
    // Seven lines in fixed places, with empty fields kept as empty lines: the call is first and
    // the mode sixth. The locator and band have no line here although both were filled in.
    EXPECT_EQ(ReadBytes(logger + "/marrowtone_log.txt"), "M0ABC\r\n\r\n\r\n\r\n\r\nRTTY\r\n\r\n");
    ASSERT_EQ(launcher.launches.size(), 1u);
    // One argument, as given: no shell ever sees it.
    EXPECT_EQ(launcher.launches[0].argv, std::vector<std::string>{logger + "/mobilelog; rm -rf ~"});
    EXPECT_EQ(launcher.launches[0].working_dir, logger);
    for (const auto& f : ch()->QsoFields->Fields) EXPECT_EQ(f, u"");  // Loc and Band too
}

// Parses ADIF: the header's and every record's fields, by their lengths.
struct AdifFile {
    std::map<std::string, std::string> header;
    std::vector<std::map<std::string, std::string>> records;
};

// Reads a value by the length in its tag and jumps past it, so a "<" inside a value is not taken
// for a tag. For "<CALL:5>g4xyz" it stores five characters under CALL and goes on after the "z".
// Text between fields is skipped. Fields gather in cur until EOH or EOR hands them over, so a
// record without its EOR is dropped and shows up as a wrong record count.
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
        // toupper is undefined for negative values, which a plain char above 127 can be, hence the
        // cast.
        for (char c : tag) upper += char(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "EOH") {
            out.header = cur;
            cur.clear();
        } else if (upper == "EOR") {
            out.records.push_back(cur);
            cur.clear();
        } else {
            size_t colon = upper.find(':');
            size_t len = std::stoul(upper.substr(colon + 1));
            cur[upper.substr(0, colon)] = s.substr(i, len);
            i += len;
        }
    }
    return out;
}

TEST_F(AidsTest, AdifLogRecordsParseBack) {
    aids.Stn.Fields[StnCall] = u"M0ABC";
    // The band edit takes several forms: "20M" and "40" come out as BAND 20m and 40m, "14.080"
    // goes to FREQ instead, and an empty one writes no BAND. The same submode constant can give
    // different results by mode, so mode and submode are set together.
    struct Case {
        int mode, submode;
        const char16_t* band;
        const char* adif_mode;
        const char* adif_submode;  // nullptr: none written
    } cases[] = {
        {ModePsk, SubBpsk63, u"20M", "PSK", "PSK63"},
        {ModePsk, 0, u"40", "PSK", "PSK31"},  // the default submode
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
        // A new editor for each case, because the command before it closed the dialog and emptied
        // the record.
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
        EXPECT_EQ(ch()->QsoFields->Fields[QsoCall], u"");
    }
    // All cases went into the same file, so record i belongs to case i and the header is expected
    // once, ahead of them.
    AdifFile f = ParseAdif(ReadBytes(data + "/marrowtone.adi"));
    EXPECT_EQ(f.header["PROGRAMID"], "Marrowtone");
    EXPECT_EQ(f.header["ADIF_VER"].rfind("3.1", 0), 0u);
    // Stops the test on a wrong count, since the loop below uses the record number as an index
    // into cases.
    ASSERT_EQ(f.records.size(), std::size(cases));
    for (size_t i = 0; i < f.records.size(); ++i) {
        auto& r = f.records[i];
        EXPECT_EQ(r["CALL"], "g4xyz");
        EXPECT_EQ(r["NAME"], "Jose ?ukasz");  // ASCII only, as ADIF files must be
        EXPECT_EQ(r["QTH"], "Leeds");
        EXPECT_EQ(r["GRIDSQUARE"], "IO93fs");
        EXPECT_EQ(r["RST_SENT"], "599");
        EXPECT_EQ(r["RST_RCVD"], "579");
        EXPECT_EQ(r["QSO_DATE"], "20260305");
        EXPECT_EQ(r["TIME_ON"], "140709");
        EXPECT_EQ(r["STATION_CALLSIGN"], "M0ABC");
        EXPECT_EQ(r["MODE"], cases[i].adif_mode);
        // Counted before any r["SUBMODE"], because operator[] on a map would add the missing key
        // and hide its absence.
        EXPECT_EQ(r.count("SUBMODE"), cases[i].adif_submode ? 1u : 0u) << i;
        if (cases[i].adif_submode) { EXPECT_EQ(r["SUBMODE"], cases[i].adif_submode); }
        // CR and LF each become a space, giving 5 + 2 + 6 = 13 characters. Only this beginning of
        // the comment is compared.
        EXPECT_EQ(r["COMMENT"].substr(0, 13), "first  second");
    }
    EXPECT_EQ(f.records[0]["BAND"], "20m");
    EXPECT_EQ(f.records[1]["BAND"], "40m");
    EXPECT_EQ(f.records[2]["FREQ"], "14.080");
    EXPECT_EQ(f.records[2].count("BAND"), 0u);
    EXPECT_EQ(f.records[3].count("BAND"), 0u);
}

// The refused command still stores the edits in the record, so the name survives. The user gets
// one error box and no ADIF text is written.
TEST_F(AidsTest, AdifLogRefusesAQsoWithoutCall) {
    QsoEditor e(&aids, ch());
    e.edits[QsoName] = u"Ann";
    EXPECT_EQ(e.Command(kCmdQsoAdifLog), DialogOutcome::StayOpen);
    EXPECT_EQ(ch()->QsoFields->Fields[QsoName], u"Ann");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Marrowtone error");
    EXPECT_EQ(ReadBytes(data + "/marrowtone.adi"), "");
}

// A record that cannot be written whole leaves the log as it was.
TEST_F(AidsTest, AdifRecordIsAppendedWholeOrNotAtAll) {
    // Keeps its bytes in a string owned by the caller, which must outlive it; that lets the test
    // see the content after the file object is gone.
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
    class ShortFiles : public test::TestFiles {
      public:
        // Ignores the path, so whatever is opened for appending lands in the same content.
        std::unique_ptr<AppendFile> OpenAppend(const std::string&) override {
            return std::make_unique<ShortFile>(&content);
        }
        std::string content = "existing log\r\n<EOH>\r\n";
    } short_files;
    short_files.home = files.home;
    aids.Files = &short_files;
    ch()->QsoFields->Fields[QsoCall] = u"G4XYZ";
    EXPECT_EQ(AdifLogAppend(&aids, ch()->QsoFields, ModePsk, 0), 0);
    // Half of the record had been added when Write failed. The text matches again only because the
    // log was cut back to its earlier size of 21 bytes.
    EXPECT_EQ(short_files.content, "existing log\r\n<EOH>\r\n");
    EXPECT_EQ(host.boxes.size(), 1u);
}

}  // namespace
}  // namespace mt

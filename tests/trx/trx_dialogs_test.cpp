// The setup sheet, the keypad and the C&AT menu, as the dialogs drive them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/fake_ports.h"
#include "dsp/fixed.h"
#include "trx/ats3_rig.h"
#include "trx/trx_dialogs.h"

namespace mt::test {
namespace {

// One initialised TrxCtrl with two ports to choose from. The list position and the COM number
// differ on purpose: COM4 sits at index 1, so a mix-up of port_index and trx.COM shows in the
// tests.
struct SheetFixture {
    RecordingHost host;
    TrxCtrl trx;
    std::vector<TrxPortEntry> ports = {{1, "COM1:", "/dev/ttyUSB0"}, {4, "COM4:", "/dev/ttyACM0"}};
    SheetFixture() { TrxCtrlInit(&trx, nullptr, &host, nullptr); }
};

// The sheet copies the record into its edit texts when it is built, so Type and COM have to be set
// before the constructor runs. Type 4 is TrxAts3Manchester, and COM 4 is found at index 1 of the
// list.
TEST(TrxSetupSheet, OpensWithTheStoredSettingsAndEnablesByType) {
    SheetFixture f;
    f.trx.Type = TrxAts3Manchester;
    f.trx.COM = 4;
    TrxSetupSheet sheet(&f.trx, nullptr, f.ports);
    EXPECT_EQ(sheet.type, 4);
    EXPECT_EQ(sheet.port_index, 1);
    EXPECT_EQ(sheet.offset, "577.00");
    EXPECT_EQ(sheet.tx_delay, "0");
    EXPECT_EQ(sheet.preamble, "50");
    EXPECT_TRUE(sheet.Enabled(1, kIdOffset));
    EXPECT_TRUE(sheet.Enabled(1, kIdTestAts3));
    EXPECT_FALSE(sheet.Enabled(1, kIdPortList));
    EXPECT_FALSE(sheet.Enabled(1, kIdTypeFirst + TrxPttTone)) << "PTT by tone is never offered";

    // Expected state per type: the port list belongs to type 2 alone, the offset and the test
    // button to types 3 and 4, and type 0 has neither.
    struct Case {
        int type;
        bool ports, ats3;
    } cases[] = {{0, false, false}, {2, true, false}, {3, false, true}, {4, false, true}};
    for (const Case& c : cases) {
        sheet.SelectType(c.type);
        EXPECT_EQ(sheet.Enabled(1, kIdPortList), c.ports) << c.type;
        EXPECT_EQ(sheet.Enabled(1, kIdOffset), c.ats3) << c.type;
        EXPECT_EQ(sheet.Enabled(1, kIdTestAts3), c.ats3) << c.type;
        // Page 2 follows the type page 1 has stored.
        ASSERT_TRUE(sheet.LeavePage(1, nullptr));
        sheet.ShowPage(2);
        EXPECT_EQ(sheet.Enabled(2, kIdPreamble), c.ats3) << c.type;
        EXPECT_EQ(sheet.Enabled(2, kIdPostamble), c.ats3) << c.type;
        EXPECT_TRUE(sheet.Enabled(2, kIdTxDelay));
    }
    // The last round of the loop left type 4 selected, so an ignored SelectType must still read 4.
    sheet.SelectType(TrxPttTone);
    EXPECT_EQ(sheet.type, 4) << "the disabled button cannot be chosen";
}

// A valid offset is stored in sixteenths of a hertz: "577.00" gives 577 * 16 = 9232. Both limits,
// 200 and 2000, are accepted. Blanks around the number, a plus sign and an exponent are allowed,
// but a unit, a decimal comma, "nan" and "inf" are not.
TEST(TrxSetupSheet, OffsetValidation) {
    struct Case {
        const char* text;
        int stored;  // -1: refused
    } cases[] = {
        {"600", 9600},   {"577.00", 9232}, {" \t200\t ", 3200}, {"2000", 32000}, {"+600", 9600}, {"199.99", -1},
        {"2000.01", -1}, {"", -1},         {"  ", -1},          {"600Hz", -1},   {"nan", -1},    {"inf", -1},
        {"6e2", 9600},   {"577,5", -1},
    };
    for (const Case& c : cases) {
        // Each row gets a new record, so a refused text can be checked against the initial 9232
        // and not against what an earlier row stored.
        SheetFixture f;
        TrxSetupSheet sheet(&f.trx, nullptr, f.ports);
        sheet.offset = c.text;
        TrxMessage m;
        const bool ok = sheet.ValidatePage1(&m);
        EXPECT_EQ(ok, c.stored >= 0) << c.text;
        if (ok) {
            EXPECT_EQ(f.trx.Ats3FreqOffset, c.stored) << c.text;
        } else {
            EXPECT_EQ(m.caption, "Marrowtone error");
            EXPECT_EQ(m.text, "Invalid ATS3 offset.\r\nTone about 600Hz is expected.");
            EXPECT_EQ(f.trx.Ats3FreqOffset, 9232) << "unchanged";
        }
    }
}

// Ok stores both pages, although page 1 is never left explicitly here: Type and COM come from page
// 1, the four times from page 2. The list index 1 is turned back into COM number 4.
TEST(TrxSetupSheet, PortTypeAndTimingReachTheLiveRecord) {
    SheetFixture f;
    TrxSetupSheet sheet(&f.trx, nullptr, f.ports);
    EXPECT_EQ(sheet.port_index, 0) << "COM1 is listed";
    sheet.SelectType(TrxPttCom);
    sheet.port_index = 1;
    sheet.tx_delay = "120";
    sheet.tx_tail = "500";
    sheet.preamble = "";
    sheet.postamble = "7";
    TrxMessage m;
    int page = 0;
    sheet.ShowPage(2);
    ASSERT_TRUE(sheet.Ok(&m, &page)) << m.text;
    EXPECT_EQ(f.trx.Type, 2);
    EXPECT_EQ(f.trx.COM, 4);
    EXPECT_EQ(f.trx.TxDelay, 120);
    EXPECT_EQ(f.trx.TxTail, 500) << "500 is allowed";
    EXPECT_EQ(f.trx.Ats3Preamble, 0) << "an empty edit reads as 0";
    EXPECT_EQ(f.trx.Ats3Postamble, 7);

    // An unlisted port selects the first entry; no entry at all keeps the port.
    f.trx.COM = 9;
    // Building a sheet writes nothing back: COM is still 9 afterwards, even though index 0 is
    // preselected. Only a validated page 1 would replace it.
    TrxSetupSheet unlisted(&f.trx, nullptr, f.ports);
    EXPECT_EQ(unlisted.port_index, 0);
    // With an empty list port_index is -1, so there is no entry to take a port from and validation
    // leaves COM alone.
    TrxSetupSheet none(&f.trx, nullptr, {});
    EXPECT_EQ(none.port_index, -1);
    ASSERT_TRUE(none.ValidatePage1(nullptr));
    EXPECT_EQ(f.trx.COM, 9);
}

TEST(TrxSetupSheet, TimingAbove500IsRefusedAndCancelRestoresEverything) {
    struct Case {
        // A pointer to member lets one loop spoil a different edit in each round while the other
        // three keep valid values, so the message must name exactly that edit.
        std::string TrxSetupSheet::*field;
        const char* message;
    } cases[] = {
        {&TrxSetupSheet::tx_delay, "Invalid TX delay.\r\nMaximum 500 msec allowed."},
        {&TrxSetupSheet::tx_tail, "Invalid TX tail.\r\nMaximum 500 msec allowed."},
        {&TrxSetupSheet::preamble, "Invalid ATS3 preamble.\r\nMaximum 500 msec allowed."},
        {&TrxSetupSheet::postamble, "Invalid ATS3 postamble.\r\nMaximum 500 msec allowed."},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        // Set before the sheet is built and different from the initial 0, so that Cancel has to
        // bring back the earlier value and not merely the defaults.
        f.trx.TxDelay = 40;
        TrxSetupSheet sheet(&f.trx, nullptr, f.ports);
        sheet.SelectType(TrxAts3Bell202);
        sheet.offset = "600";
        // Leaving page 1 already writes the new type and 600 * 16 = 9600 into the live record.
        // Without this step Cancel would have nothing of page 1 to undo.
        ASSERT_TRUE(sheet.LeavePage(1, nullptr));
        sheet.ShowPage(2);
        sheet.*c.field = "501";
        TrxMessage m;
        // A failed Ok sets this to the page holding the bad edit, here 2, so that the caller can
        // show it.
        int page = 0;
        EXPECT_FALSE(sheet.Ok(&m, &page));
        EXPECT_EQ(page, 2);
        EXPECT_EQ(m.caption, "Marrowtone error");
        EXPECT_EQ(m.text, c.message);
        sheet.Cancel();
        EXPECT_EQ(f.trx.TxDelay, 40) << c.message;
        EXPECT_EQ(f.trx.TxTail, 0);
        EXPECT_EQ(f.trx.Ats3Preamble, 50);
        EXPECT_EQ(f.trx.Ats3Postamble, 50);
        EXPECT_EQ(f.trx.Type, 0) << "page 1's stored values go back too";
        EXPECT_EQ(f.trx.Ats3FreqOffset, 9232);
    }
    // Text that is no number gets the same message as a value above 500; digits followed by a
    // letter are not read as 5.
    SheetFixture f;
    TrxSetupSheet sheet(&f.trx, nullptr, f.ports);
    sheet.tx_delay = "5a";
    TrxMessage m;
    EXPECT_FALSE(sheet.ValidatePage2(&m)) << "not a number";
    EXPECT_EQ(m.text, "Invalid TX delay.\r\nMaximum 500 msec allowed.");
}

// Test validates the page and stores it in the live record before it starts the burst, without
// waiting for Ok. An offset of 100 is below the limit of 200, so the first call returns 0 and no
// output device is opened.
TEST(TrxSetupSheet, TestButtonValidatesThenSendsTheTestBurst) {
    sine_table_build();
    SndFixture s;
    TrxCtrl trx;
    TrxCtrlInit(&trx, nullptr, &s.host, nullptr);
    trx.Type = TrxAts3Bell202;
    TrxSetupSheet sheet(&trx, &s.snd, {});
    sheet.offset = "100";
    TrxMessage m;
    EXPECT_EQ(sheet.Test(1, &m), 0) << "an invalid page sends nothing";
    EXPECT_FALSE(s.snd.OutputDevice);
    sheet.offset = "600";
    sheet.SelectType(TrxAts3Manchester);
    EXPECT_EQ(sheet.Test(1, &m), 1);
    EXPECT_TRUE(s.snd.OutputDevice);
    EXPECT_EQ(trx.Type, TrxAts3Manchester) << "the test uses the values just entered";
    EXPECT_EQ(trx.Ats3FreqOffset, 9600);
}

// The key rules apply per press, and a key that breaks one is dropped without closing the dialog.
// For example "123<<4" goes 123, 12, 1, 14. Null control and sound pointers are enough, as these
// keys only edit the text.
TEST(TrxKeypad, DigitRules) {
    struct Case {
        const char* keys;  // digits, '.', '<' back, 'C' clear
        const char* text;
    } cases[] = {
        {"14070.15", "14070.15"},
        {"140701", "14070"},  // a sixth integer digit is ignored
        {"7.1234", "7.123"},  // a fourth decimal is ignored
        {"0014", "14"},       // no leading 0
        {"0.5", ".5"},
        {"1..2", "1.2"},  // one point only
        {"123<<4", "14"},
        {"99C3", "3"},
        {"<", ""},
    };
    for (const Case& c : cases) {
        TrxKeypad pad(nullptr, nullptr);
        for (const char* k = c.keys; *k; ++k) {
            // Digit keys 1 to 9 have the ids 11 to 19, but 0 is 20, so it cannot use the 10 +
            // digit formula.
            const int id = *k == '.'   ? kIdKeyPoint
                           : *k == '<' ? kIdKeyBack
                           : *k == 'C' ? kIdKeyClear
                           : *k == '0' ? 20
                                       : 10 + (*k - '0');
            EXPECT_EQ(pad.Press(id, nullptr), TrxKeypad::Stay);
        }
        EXPECT_EQ(pad.text, c.text) << c.keys;
    }
    TrxKeypad pad(nullptr, nullptr);
    EXPECT_EQ(pad.Press(kIdOk, nullptr), TrxKeypad::CloseOk);
    EXPECT_EQ(pad.Press(kIdClose, nullptr), TrxKeypad::CloseCancel);
}

// The frequency in hertz is written as eight decimal digits, two per byte, lowest pair first, with
// the lowest pair sent as 0. For example 14070.15 kHz is 14070150 Hz, the pairs are 14 07 01 50,
// and the bytes become 00 01 07 14. Unlike the keys, the conversion refuses surplus decimals
// instead of dropping them.
TEST(TrxKeypad, SetTurnsKilohertzIntoTheCommandBytes) {
    struct Case {
        const char* text;
        bool ok;
        uint8_t b[4];
    } cases[] = {
        {"14070.1", true, {0x00, 0x01, 0x07, 0x14}},
        {"14070.15", true, {0x00, 0x01, 0x07, 0x14}},  // tens and units of hertz go as 0
        {"7", true, {0x00, 0x70, 0x00, 0x00}},
        {"99999.999", true, {0x00, 0x99, 0x99, 0x99}},
        {"3.5", true, {0x00, 0x35, 0x00, 0x00}},
        {"00014070", true, {0x00, 0x00, 0x07, 0x14}},  // typed leading zeros do not count
        {"123456", false, {}},                         // nine digits in hertz
        {"1.2345", false, {}},
        {"", false, {}},
        {"12a", false, {}},
        {"1.2.3", false, {}},
    };
    for (const Case& c : cases) {
        // Filled with a value no expected byte has, so a byte the conversion forgets to write is
        // noticed. After a refusal the contents are not checked.
        uint8_t b[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_EQ(TrxDialFrequencyBytes(c.text, b), c.ok) << c.text;
        if (c.ok) { EXPECT_EQ(std::vector<uint8_t>(b, b + 4), std::vector<uint8_t>(c.b, c.b + 4)) << c.text; }
    }
}

// Press returns Stay whether the burst started or not, so Sent() is what tells the two apart. It
// describes the latest Set only: the third press turns it false again although the second one
// succeeded.
TEST(TrxKeypad, SetSendsABurstOrSaysWhyNot) {
    sine_table_build();
    SndFixture s;
    TrxCtrl trx;
    TrxCtrlInit(&trx, nullptr, &s.host, nullptr);
    trx.Type = TrxAts3Bell202;
    TrxKeypad pad(&trx, &s.snd);
    TrxMessage m;
    // Assigning the text bypasses the digit rules of Press, so Set has to check the value itself.
    pad.text = "123456789";  // typed straight into the edit
    EXPECT_EQ(pad.Press(kIdKeySet, &m), TrxKeypad::Stay);
    EXPECT_FALSE(pad.Sent());
    EXPECT_EQ(m.caption, "Marrowtone error");
    EXPECT_EQ(m.text, "Invalid frequency.\r\nAt most 99999.999 kHz can be set.");
    pad.text = "14070.15";
    EXPECT_EQ(pad.Press(kIdKeySet, &m), TrxKeypad::Stay) << "the dialog stays open";
    EXPECT_TRUE(pad.Sent());
    EXPECT_TRUE(s.snd.OutputDevice);
    EXPECT_EQ(pad.Press(kIdKeySet, &m), TrxKeypad::Stay);
    EXPECT_FALSE(pad.Sent()) << "refused while the first burst plays";
}

// Everything is separated by gaps of 5: four across the width make the 20, seven down the height
// make the 35. The first button row starts at 5 + 14 + 5 = 24, and the rows follow every 26 + 5 =
// 31. Rectangles are x, y, width, height.
TEST(TrxKeypad, LayoutArithmetic) {
    const TrxKeypadLayout l = TrxKeypadLayOut(140, 180, 14);
    EXPECT_EQ(l.edit, (TrxRect{5, 5, 130, 14}));
    // w = (140 - 20) / 3 = 40, h = (180 - 14 - 35) / 5 = 26.
    EXPECT_EQ(l.buttons[0][0], (TrxRect{5, 24, 40, 26}));
    EXPECT_EQ(l.buttons[0][1], (TrxRect{50, 24, 40, 26}));
    EXPECT_EQ(l.buttons[0][2], (TrxRect{95, 24, 40, 26}));
    EXPECT_EQ(l.buttons[4][2], (TrxRect{95, 24 + 4 * 31, 40, 26}));
    // Here w = 81 / 3 = 27 and h = 53 / 5 = 10, with the remainder 3 left unused at the bottom.
    // The middle button of the second row starts at x = 5 + 27 + 5 = 37.
    const TrxKeypadLayout odd = TrxKeypadLayOut(101, 100, 12);  // integer division
    EXPECT_EQ(odd.buttons[1][1], (TrxRect{37, 22 + 15, 27, 10}));
    EXPECT_STREQ(kTrxKeypadRows[3][0].text, "<-");
    EXPECT_EQ(kTrxKeypadRows[4][2].id, kIdClose);
}

TEST(TrxMenu, FrequencyOnlyForAts3AndOnlyInReceive) {
    struct Case {
        int type;
        MenuSet set;
        const char* text;
        int command;
        // Two separate flags: the "not supported" line is neither enabled nor greyed, while a
        // frequency entry that is blocked during transmit or stopping is greyed.
        bool enabled, greyed;
    } cases[] = {
        {0, MenuSet::Receive, "TRX not supported", 0, false, false},
        {2, MenuSet::Transmit, "TRX not supported", 0, false, false},
        {3, MenuSet::Receive, "Frequency ...", CommandId(Command::TrxFrequency), true, false},
        {4, MenuSet::Receive, "Frequency ...", CommandId(Command::TrxFrequency), true, false},
        {3, MenuSet::Transmit, "Frequency ...", CommandId(Command::TrxFrequency), false, true},
        {4, MenuSet::Stopping, "Frequency ...", CommandId(Command::TrxFrequency), false, true},
    };
    for (const Case& c : cases) {
        TrxCtrl trx;
        trx.Type = c.type;
        Menu menu;
        menu.items.resize(3);  // what the previous build left is replaced
        TrxBuildMenu(&trx, c.set, &menu);
        EXPECT_EQ(menu.title, "C&AT");
        ASSERT_EQ(menu.items.size(), 1u);
        EXPECT_EQ(menu.items[0].text, c.text);
        EXPECT_EQ(menu.items[0].command, c.command);
        EXPECT_EQ(menu.items[0].enabled, c.enabled) << c.type;
        EXPECT_EQ(menu.items[0].greyed, c.greyed) << c.type;
    }
}

// Listing asks the port backend only for its numbers and device names. Port 12 is dropped because
// the list ends at COM9, and the empty log shows that no port was opened to find out.
TEST(TrxPorts, ListedAsComWithTheirDevice) {
    FakePorts none;
    EXPECT_TRUE(TrxListPorts(&none).empty()) << "a platform without a list offers none";
    struct Listed : FakePorts {
        std::vector<int> Available() const override { return {2, 5, 12}; }
    } listed;
    const auto list = TrxListPorts(&listed);
    ASSERT_EQ(list.size(), 2u) << "only COM1 to COM9";
    EXPECT_EQ(list[0].Text(), "COM2: /dev/fake2");
    EXPECT_EQ(list[1].label, "COM5:");
    EXPECT_TRUE(listed.log.empty()) << "nothing was opened";
}

}  // namespace
}  // namespace mt::test

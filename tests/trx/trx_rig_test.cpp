// CAT control in the core: PTT requests to the rig, its reports turned into the
// aids' dial and into one message, the rig opened and closed as the settings and
// the setup sheet say, and the keypad and menu for it.
#include <gtest/gtest.h>

#include "aids/aids.h"
#include "audio/recording_host.h"
#include "headless/headless_station.h"
#include "platform/backends/memory_settings.h"
#include "station/station_runtime.h"
#include "trx/fake_rig.h"
#include "trx/trx_ctrl.h"
#include "trx/trx_dialogs.h"

namespace mt::test {
namespace {

using Requests = std::vector<std::string>;

// The order in the constructor matters: the settings are stored first, TrxCtrlInit reads them into
// the record, and TrxRigAttach then opens the rig the record asks for. The request log belongs to
// the factory, so it can still be read after the rig has been closed.
struct RigFixture {
    RecordingHost host;
    MemorySettingsStore store;
    FakeRigFactory rigs;
    TrxCtrl trx;
    RigDial dial;
    explicit RigFixture(int type = TrxHamlib) {
        store.SetDword("TrxCtrl", "Type", uint32_t(type));
        if (type == TrxHamlib) {
            store.SetDword("TrxCtrl", "RigModel", 2);
            store.SetString("TrxCtrl", "RigPort", "127.0.0.1:4532");
        }
        TrxCtrlInit(&trx, nullptr, &host, &store);
        TrxRigAttach(&trx, &rigs);
    }
    Requests& log() { return rigs.log->requests; }
};

// Attaching alone opens the rig, with the stored model and port. Each PTT change becomes one
// request, and releasing the control closes the rig, which the log shows as its last entry.
TEST(RigControl, AttachOpensTheStoredRigAndPttGoesToIt) {
    RigFixture f;
    ASSERT_TRUE(f.trx.Rig);
    EXPECT_EQ(f.rigs.last, (RigConfig{2, "127.0.0.1:4532", 0}));
    TrxSetPtt(&f.trx, 1);
    EXPECT_TRUE(f.trx.RigPttOn);
    TrxSetPtt(&f.trx, 0);
    EXPECT_EQ(f.log(), (Requests{"ptt+", "ptt-"}));
    TrxCtrlRelease(&f.trx);
    EXPECT_EQ(f.log().back(), "closed");
}

TEST(RigControl, OtherTypesOpenNoRig) {
    for (int type : {TrxVox, TrxPttCom, TrxAts3Bell202}) {
        RigFixture f(type);
        EXPECT_FALSE(f.trx.Rig) << type;
        EXPECT_EQ(f.rigs.log->opened, 0);
    }
}

// TrxRigPump takes the waiting reports, updates the dial and tells the caller what to do. A down
// report makes the dial unknown and shows one box. With PTT on it also returns end_over and adds a
// second line to the message.
TEST(RigControl, ReportsBecomeTheDialAndOneMessage) {
    struct Case {
        const char* what;
        bool over;  // PTT on when the rig goes down
        std::string message;
    } cases[] = {
        {"receiving", false, "the rig on 127.0.0.1:4532 does not answer"},
        {"during an over", true, "the rig on 127.0.0.1:4532 does not answer\nThe over has been ended."},
    };
    for (const Case& c : cases) {
        RigFixture f;
        f.rigs.log->pending = {DialReport(14070000, Sideband::Upper, "PKTUSB")};
        TrxRigPumpResult r = TrxRigPump(&f.trx, &f.dial);
        EXPECT_TRUE(r.dial_changed);
        EXPECT_TRUE(f.dial.known);
        // The audio frequency is in sixteenths of a hertz and is added to the dial on upper
        // sideband: 14070000 + 1500 = 14071500.
        EXPECT_EQ(RigRfHz(f.dial, 1500 * 16), 14071500);
        // A report is consumed by the pump that reads it, so the second call has nothing to
        // announce.
        EXPECT_FALSE(TrxRigPump(&f.trx, &f.dial).dial_changed) << "nothing new";
        if (c.over) TrxSetPtt(&f.trx, 1);
        f.rigs.log->pending = {DownReport("the rig on 127.0.0.1:4532 does not answer")};
        r = TrxRigPump(&f.trx, &f.dial);
        EXPECT_EQ(r.end_over, c.over) << c.what;
        EXPECT_FALSE(f.dial.known) << c.what;
        ASSERT_EQ(f.host.boxes.size(), 1u) << c.what;
        EXPECT_EQ(f.host.boxes[0], (RecordingHost::Box{"Marrowtone Error", c.message}));
    }
}

// Only Ok acts on the rig. The open count follows that: 1 after attaching, 2 after Ok with a new
// port, and still 2 after a cancelled change.
TEST(RigControl, SheetOkReopensAChangedRigAndCancelRestoresIt) {
    RigFixture f;
    {
        TrxSetupSheet sheet(&f.trx, nullptr, {});
        EXPECT_EQ(sheet.rig_models().size(), 2u) << "the factory's model list";
        sheet.ShowPage(3);
        sheet.rig_search = "net";
        ASSERT_EQ(sheet.RigMatches(), (std::vector<int>{1}));
        sheet.rig_port = "10.0.0.2:4532";
        TrxMessage err;
        ASSERT_TRUE(sheet.Ok(&err, nullptr)) << err.text;
    }
    EXPECT_EQ(f.rigs.log->opened, 2);
    EXPECT_EQ(f.rigs.last.port, "10.0.0.2:4532");
    {
        TrxSetupSheet sheet(&f.trx, nullptr, {});
        sheet.SelectType(TrxVox);
        TrxMessage err;
        // This puts VOX into the live record while the rig stays open. Cancel then restores the
        // type, and record and rig match again without a reopening.
        ASSERT_TRUE(sheet.LeavePage(1, &err));
        sheet.Cancel();
    }
    EXPECT_EQ(f.trx.Type, TrxHamlib);
    EXPECT_TRUE(f.trx.Rig) << "cancelled: the same rig stays";
    EXPECT_EQ(f.rigs.log->opened, 2);
    {
        TrxSetupSheet sheet(&f.trx, nullptr, {});
        sheet.SelectType(TrxVox);
        TrxMessage err;
        ASSERT_TRUE(sheet.Ok(&err, nullptr));
    }
    EXPECT_FALSE(f.trx.Rig) << "VOX: the rig is let go";
    // Pumping with no rig open is allowed and reports no over to end.
    EXPECT_FALSE(TrxRigPump(&f.trx, &f.dial).end_over);
    EXPECT_FALSE(f.dial.known);
}

// Starting from VOX, no model is stored, so choosing Hamlib is not enough for Ok. A missing model,
// one outside the list and a port with a line break are each refused, and the same sheet can be
// corrected and confirmed afterwards.
TEST(RigControl, SheetRefusesHamlibWithoutAModel) {
    RigFixture f(TrxVox);
    TrxSetupSheet sheet(&f.trx, nullptr, {});
    sheet.SelectType(TrxHamlib);
    TrxMessage err;
    int page = 0;
    EXPECT_FALSE(sheet.Ok(&err, &page));
    EXPECT_EQ(page, 3);
    EXPECT_EQ(err.text, "No rig model chosen.\r\nType part of its name and pick it.");
    sheet.ShowPage(3);
    sheet.rig_model = 77777;  // not in the list
    EXPECT_FALSE(sheet.Ok(&err, &page));
    sheet.rig_model = 1;
    sheet.rig_port = "bad\nport";
    EXPECT_FALSE(sheet.Ok(&err, &page));
    EXPECT_EQ(err.text, "Invalid rig port.\r\nA serial device such as /dev/ttyUSB0, or host:port.");
    sheet.rig_port = "";  // the model's own default port
    EXPECT_TRUE(sheet.Ok(&err, &page));
    EXPECT_EQ(f.rigs.last, (RigConfig{1, "", 0}));
}

// With a rig the keypad needs no sound object: Set sends the frequency as a request in whole
// hertz, so 14070.15 kHz goes out as 14070150 with its tens kept. Three settings in a row succeed,
// as there is no burst to wait for.
TEST(RigControl, MenuOffersTheKeypadWhichSetsTheDial) {
    RigFixture f;
    Menu menu;
    TrxBuildMenu(&f.trx, MenuSet::Receive, &menu);
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_EQ(menu.items[0].text, "Frequency ...");
    EXPECT_TRUE(menu.items[0].enabled);
    TrxBuildMenu(&f.trx, MenuSet::Transmit, &menu);
    EXPECT_FALSE(menu.items[0].enabled);
    TrxKeypad pad(&f.trx, nullptr);
    for (const char* t : {"14070.15", "7074", "50313.5"}) {
        pad.text = t;
        pad.Press(kIdKeySet, nullptr);
        EXPECT_TRUE(pad.Sent()) << t;
    }
    EXPECT_EQ(f.log(), (Requests{"freq 14070150", "freq 7074000", "freq 50313500"}));
}

// A complete over through the station must key the rig once and release it once, without a message
// box. Type and model are set before attaching, because that is when the rig is opened.
TEST(RigControl, StationKeysTheRigForTheOverAndDropsItAfter) {
    RecordingHost host;
    HeadlessOptions o;
    o.host = &host;
    HeadlessStation hs(o);
    FakeRigFactory rigs;
    hs.trx()->Type = TrxHamlib;
    hs.trx()->RigModel = 1;
    TrxRigAttach(hs.trx(), &rigs);
    std::vector<int16_t> played;
    ASSERT_TRUE(hs.Transmit(u"CQ", &played));
    EXPECT_EQ(rigs.log->requests, (Requests{"ptt+", "ptt-"}));
    EXPECT_FALSE(hs.trx()->RigPttOn);
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace mt::test

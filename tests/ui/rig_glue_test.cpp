// The station with a CAT rig: Hamlib's dummy rig behind rigctld keys with the over
// and unkeys after it, its dial reaches the aids and the window title, a rig lost
// during an over ends the over, and a model that does not exist leaves the station
// receiving with one message.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>

#include "aids/aids.h"
#include "rig/hamlib_leaks.h"
#include "rig/rig_peers.h"
#include "trx/trx_ctrl.h"
#include "ui/rig_glue.h"
#include "ui/station_options.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;
using mt::test::FastRigTimings;
using mt::test::Rigctld;

namespace {

// Holds a local TCP port without listening on it, so that no other program (another
// test's rigctld) takes it while the station retries the rig that was there.
int HoldPort(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    (void)bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);  // taken already: nothing to hold
    return fd;
}

void ChooseRig(MemorySettingsStore* store, const std::string& model, const std::string& port) {
    StationOptions o;
    std::string error;
    QVERIFY(ParseStationOptions({"marrowtone", "--band", "--rig", model, "--rig-port", port}, &o, &error));
    ApplyRigOptions(o, store);
}

// The station with the dummy rig behind rigctld chosen by --rig 2 --rig-port.
struct DummyRigStation {
    Rigctld peer;
    ClockedSilence sound;
    MemorySettingsStore settings;
    std::unique_ptr<UiStation> s;
    std::unique_ptr<RigGlue> glue;
    DummyRigStation() {
        ChooseRig(&settings, "2", peer.Address());
        s = std::make_unique<UiStation>(&sound.device, &settings, Parts::Assembly);
        glue = std::make_unique<RigGlue>(s->rt, &s->window, FastRigTimings());
    }
    ~DummyRigStation() { glue.reset(); }
};

int ErrorsContaining(const MainWindow& w, const QString& part) {
    int n = 0;
    for (const QString& e : w.Errors()) n += e.contains(part);
    return n;
}

}  // namespace

class RigGlueTest : public QObject {
    Q_OBJECT
  private slots:
    void dummyRigKeysWithTheOverAndItsDialReachesTheAids() {
        DummyRigStation d;
        QVERIFY(d.peer.up());
        UiStation& s = *d.s;
        Rigctld& peer = d.peer;
        ClockedSilence& sound = d.sound;
        Aids* aids = s.rt->station()->aids;
        QVERIFY(s.WaitFor([&] { return aids->Dial.known && aids->Dial.dial_hz == 145000000; }));
        QCOMPARE(peer.Ask("F 14070000"), std::string("RPRT 0"));
        QVERIFY(s.WaitFor([&] { return aids->Dial.dial_hz == 14070000; }));
        QVERIFY2(s.window.windowTitle().contains("14070.000 kHz"), qPrintable(s.window.windowTitle()));
        QCOMPARE(RigRfHz(aids->Dial, 1500 * 16), int64_t(14071500));

        QTest::keyClicks(s.Tx(0), "CQ");
        s.rt->Command(kCmdSend);
        s.Run(&sound.device, 1);
        QVERIFY(s.Transmitting());
        QVERIFY(s.WaitFor([&] { return peer.Ask("t") == "1"; }));
        s.rt->Command(kCmdTxStop);
        for (int i = 0; i < 30 && s.Transmitting(); ++i) s.Run(&sound.device, 1);
        QVERIFY(!s.Transmitting());
        QVERIFY(s.WaitFor([&] { return peer.Ask("t") == "0"; }));
        QVERIFY2(s.window.Errors().isEmpty(), qPrintable(s.window.Errors().join("; ")));
    }

    void rigLostDuringAnOverEndsTheOver() {
        DummyRigStation d;
        QVERIFY(d.peer.up());
        UiStation& s = *d.s;
        Rigctld& peer = d.peer;
        ClockedSilence& sound = d.sound;
        QVERIFY(s.WaitFor([&] { return s.rt->station()->aids->Dial.known; }));
        QTest::keyClicks(s.Tx(0), "CQ CQ CQ");
        s.rt->Command(kCmdSend);
        s.Run(&sound.device, 1);
        QVERIFY(s.WaitFor([&] { return peer.Ask("t") == "1"; }));
        peer.Stop();
        // One loss, one message: the station's retries must not reach another test's rig.
        const int hold = HoldPort(peer.port());
        QVERIFY(s.WaitFor([&] { return !s.Transmitting(); }, 10000));
        QCOMPARE(ErrorsContaining(s.window, QString::fromStdString(peer.Address())), 1);
        QCOMPARE(ErrorsContaining(s.window, "The over has been ended."), 1);
        QVERIFY(!s.rt->station()->aids->Dial.known);
        QVERIFY(s.rt->snd()->InputDevice);  // receiving on
        close(hold);
    }

    void unknownModelGivesOneMessageAndTheStationReceivesOn() {
        ClockedSilence sound;
        MemorySettingsStore settings;
        ChooseRig(&settings, "99999", "/dev/ttyUSB7");
        UiStation s(&sound.device, &settings, Parts::Assembly);
        RigGlue glue(s.rt, &s.window, FastRigTimings());
        QVERIFY(s.WaitFor([&] { return ErrorsContaining(s.window, "99999") == 1; }));
        QVERIFY(s.rt->snd()->InputDevice);
        // An over cannot key the rig: it ends at once, with its own message.
        QTest::keyClicks(s.Tx(0), "CQ");
        s.rt->Command(kCmdSend);
        QVERIFY(s.WaitFor([&] { return !s.Transmitting(); }));
        QCOMPARE(ErrorsContaining(s.window, "Cannot key the transmitter"), 1);
        s.Run(&sound.device, 1);
        QVERIFY(s.rt->snd()->InputDevice);
        QCOMPARE(s.window.Errors().size(), 2);
    }

    void optionsAreCheckedAndKept() {
        struct Case {
            std::vector<std::string> args;
            const char* error;  // "" : accepted
        } cases[] = {
            {{"--rig", "2", "--rig-port", "localhost:4532", "--rig-speed", "9600"}, ""},
            {{"--rig", "abc"}, "--rig: \"abc\" is not a Hamlib model number (rigctl -l lists them)"},
            {{"--rig", "1", "--rig-speed", "12345"}, "--rig-speed: \"12345\" is not a serial speed"},
            {{"--rig-port", "/dev/ttyUSB0"}, "--rig-port and --rig-speed need --rig MODEL"},
        };
        for (const Case& c : cases) {
            std::vector<std::string> args = {"marrowtone"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            StationOptions o;
            std::string error;
            const bool ok = ParseStationOptions(args, &o, &error);
            QCOMPARE(ok, *c.error == 0);
            QVERIFY2(error.rfind(c.error, 0) == 0, error.c_str());
            if (!ok) continue;
            MemorySettingsStore store;
            ApplyRigOptions(o, &store);
            TrxCtrl trx;
            TrxCtrlInit(&trx, nullptr, nullptr, &store);
            QCOMPARE(trx.Type, int(TrxHamlib));
            QCOMPARE(trx.RigModel, 2);
            QCOMPARE(trx.RigPort, std::string("localhost:4532"));
            QCOMPARE(trx.RigSpeed, 9600);
        }
    }
};

QTEST_MAIN(RigGlueTest)
#include "rig_glue_test.moc"

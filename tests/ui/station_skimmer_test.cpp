// The skimmer in the station: it skims only while the browser is shown or a spot
// server listens, lists and marks what it hears, and a double-click tunes the
// active channel to the signal in its mode.
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpSocket>

#include "common/modes.h"
#include "modems/rtty/rtty.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"
#include "ui/signal_browser.h"
#include "ui/station_skimmer.h"
#include "ui_fixture.h"

using namespace mt;
using mt::ui::SignalBrowser;
using mt::ui::StationSkimmer;

namespace {

// An RTTY station calling CQ at 1700 Hz in noise, with quiet before and after.
std::vector<int16_t> RttyCq() {
    std::vector<int16_t> over =
        mt::test::SendOver({"RTTY", ModeRtty, RttyNew, SubRttyHam45_170}, u" CQ CQ DE G4KLM G4KLM G4KLM K ", 1700 * 16);
    over.insert(over.begin(), 4 * 8000, 0);
    over.resize(over.size() + 4 * 8000, 0);
    mt::test::AddNoise(over, 6, 3);
    return over;
}

}  // namespace

class StationSkimmerTest : public QObject {
    Q_OBJECT
  private slots:
    void BrowserSkimsListsMarksAndTunes() {
        mt::ui::test::UiStation s;
        std::vector<bool> feeds;
        std::vector<std::vector<int>> marks;
        StationSkimmer sk(*s.rt, {[&](bool on) { feeds.push_back(on); },
                                  [&](const std::vector<int>& m) { marks.push_back(m); }, nullptr});
        QVERIFY(!sk.Skimming());
        const std::vector<int16_t> over = RttyCq();
        sk.Feed(over.data(), 2000);  // not skimming: nothing is kept
        sk.ShowBrowser(&s.window);
        QCOMPARE(feeds, std::vector<bool>{true});
        QVERIFY(sk.Skimming());
        for (size_t i = 0; i + 2000 <= over.size(); i += 2000) sk.Feed(over.data() + i, 2000);
        sk.Refresh();

        QTableWidget* t = sk.Browser()->Table();
        QCOMPARE(t->rowCount(), 1);
        QCOMPARE(t->item(0, 1)->text(), QString("RTTY"));
        QCOMPARE(t->item(0, 3)->text(), QString("G4KLM"));
        QVERIFY(!marks.empty());
        QCOMPARE(marks.back().size(), size_t(1));
        QVERIFY(std::abs(marks.back()[0] - 1700 * 16) < 10 * 16);
        if (qEnvironmentVariableIsSet("MT_SHOT")) sk.Browser()->grab().save(qEnvironmentVariable("MT_SHOT"));

        // A double-click makes it the active channel's frequency and mode.
        Channel* ch = s.Active();
        QVERIFY(ch->Mode != ModeRtty);
        const QRect cell = t->visualItemRect(t->item(0, 0));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(ch->Mode, int(ModeRtty));
        QCOMPARE(ch->Submode, int(SubRttyHam45_170));
        QVERIFY(std::abs(ch->RxFreq - 1700 * 16) < 10 * 16);
        QCOMPARE(ch->TxFreq, ch->RxFreq);

        // Closed: the blocks stop, the marks go, and nothing is skimmed.
        sk.Browser()->close();
        QCOMPARE(feeds, (std::vector<bool>{true, false}));
        QVERIFY(!sk.Skimming());
        QVERIFY(marks.back().empty());
    }

    void SpotServerKeepsItSkimming() {
        mt::ui::test::UiStation s;
        std::vector<bool> feeds;
        double dial_khz = 14068.0;  // retuned before the call is spotted: the spot has the dial then
        StationSkimmer sk(*s.rt, {[&](bool on) { feeds.push_back(on); }, nullptr, [&] { return dial_khz; }});
        std::string error;
        QVERIFY(!sk.Listen("127.0.0.1:99999", "N0CALL", &error));
        QVERIFY2(error.find("99999") != std::string::npos, error.c_str());
        QVERIFY(!sk.Skimming());
        QVERIFY2(sk.Listen("127.0.0.1:0", "N0CALL", &error), error.c_str());
        QVERIFY(sk.ListeningPort() > 0);
        QVERIFY(sk.Skimming());
        sk.ShowBrowser(&s.window);
        sk.Browser()->close();  // the server still listens
        QVERIFY(sk.Skimming());
        QCOMPARE(feeds, std::vector<bool>{true});

        // The spots reach a telnet client after its call.
        QTcpSocket client;
        client.connectToHost("127.0.0.1", quint16(sk.ListeningPort()));
        QVERIFY(client.waitForConnected(2000));
        QVERIFY(client.waitForReadyRead(2000));
        client.readAll();
        client.write("K1ABC\r\n");
        client.flush();
        QTest::qWait(200);
        dial_khz = 14070.0;
        const std::vector<int16_t> over = RttyCq();
        for (size_t i = 0; i + 2000 <= over.size(); i += 2000) sk.Feed(over.data() + i, 2000);
        QByteArray got;
        for (int i = 0; i < 20 && !got.contains("G4KLM"); ++i)
            if (client.waitForReadyRead(200)) got += client.readAll();
        QVERIFY2(got.contains("DX de N0CALL-#:") && got.contains("14071.7 G4KLM") && got.contains("RTTY"),
                 got.constData());
    }
};

QTEST_MAIN(StationSkimmerTest)
#include "station_skimmer_test.moc"

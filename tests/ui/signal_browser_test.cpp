// The signal browser: the skimmer's signals listed in frequency order, spotted
// calls highlighted, a double-click asks for the channel to be tuned there.
#include <QApplication>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "common/modes.h"
#include "ui/signal_browser.h"

using mt::skim::ReceiverView;
using mt::skim::SignalKind;

class SignalBrowserTest : public QObject {
    Q_OBJECT
  private slots:
    void ListsTheSignalsAndTunes() {
        mt::ui::SignalBrowser b;
        b.ShowSignals({{SignalKind::Rtty, 2100, 11, "RYRYRY CQ CQ DE G4KLM G4KLM", "G4KLM"},
                       {SignalKind::Bpsk31, 700.4, 14, "CQ CQ DE K1", ""},
                       {SignalKind::Cw, 3000, 9, "TEST JA1QRS JA1QRS", "JA1QRS"}});
        b.show();
        QTableWidget* t = b.Table();
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->item(0, 0)->text(), QString("700.4 Hz"));
        QCOMPARE(t->item(0, 1)->text(), QString("BPSK31"));
        QCOMPARE(t->item(1, 3)->text(), QString("G4KLM"));
        QCOMPARE(t->item(2, 4)->text(), QString("TEST JA1QRS JA1QRS"));
        // Spotted lines stand out; the others keep the table's own background.
        QVERIFY(t->item(1, 0)->background().style() != Qt::NoBrush);
        QCOMPARE(t->item(0, 0)->background().style(), Qt::NoBrush);
        if (qEnvironmentVariableIsSet("MT_SHOT")) b.grab().save(qEnvironmentVariable("MT_SHOT"));

        QSignalSpy tune(&b, &mt::ui::SignalBrowser::TuneRequested);
        const QRect cell = t->visualItemRect(t->item(1, 0));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());  // a double-click starts with a press
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(tune.count(), 1);
        QCOMPARE(tune[0][0].toDouble(), 2100.0);
        QCOMPARE(tune[0][1].toInt(), int(mt::ModeRtty));
        QCOMPARE(tune[0][2].toInt(), int(mt::SubRttyHam45_170));

        // Updated live: the list follows what the skimmer has now.
        b.ShowSignals({{SignalKind::Bpsk63, 1300, 12, "CQ DE DL2XYZ", ""}});
        QCOMPARE(t->rowCount(), 1);
        QCOMPARE(t->item(0, 1)->text(), QString("BPSK63"));
    }
};

QTEST_MAIN(SignalBrowserTest)
#include "signal_browser_test.moc"

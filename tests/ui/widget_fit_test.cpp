// Texts that must fit their widgets: every slider popup's title in its title band,
// and the transceiver port list as wide as its longest device path.
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "audio/snd_fixture.h"
#include "dialog_fixture.h"
#include "trx/trx_ctrl.h"
#include "trx/trx_dialogs.h"
#include "ui/dialogs/transceiver_dialogs.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

// Two ports with the device paths a USB adapter and a modem-class device get.
struct UsbPorts : SerialPorts {
    std::unique_ptr<SerialLine> Open(int) override { return nullptr; }
    std::string DevicePath(int n) const override { return n == 7 ? "/dev/ttyUSB0" : "/dev/ttyACM0"; }
    std::vector<int> Available() const override { return {3, 7}; }
};

}  // namespace

class WidgetFitTest : public QObject {
    Q_OBJECT
  private slots:
    void everySliderPopupTitleFitsItsBand() {
        UiStation s(nullptr, nullptr, Parts::Assembly);  // with the waterfall, for its two popups
        SliderPopup* p = s.window.popup();
        int right_edge = -1;  // of the first, short-titled popup, placed as laid out
        // Squelch, TX Speed, TX Volume, Threshold dB, Range dB, TX Buffers, History length.
        for (int command :
             {CommandId(Command::SquelchPopup), CommandId(Command::CwTxSpeedPopup), CommandId(Command::TxVolumePopup),
              CommandId(Command::WaterfallThresholdPopup), CommandId(Command::WaterfallRangePopup),
              CommandId(Command::TxBuffersPopup), CommandId(Command::HistoryPopup)}) {
            s.rt->Command(command);
            s.Settle();
            QVERIFY2(p->Active(), qPrintable(QString::number(command)));
            const QRect placed = p->geometry();
            SliderPopupParams params;
            QVERIFY(StationSliderPopup(*s.rt, command, &params));
            const QString title = QString::fromUtf8(params.title);
            const int text = QFontMetrics(p->titleFont()).horizontalAdvance(title);
            QVERIFY2(p->TitleRect().width() >= text, qPrintable(title));
            QVERIFY(p->TitleRect().left() >= 0 && p->TitleRect().right() < p->width());
            // The popup keeps its right edge and the rest of its layout.
            if (right_edge < 0) right_edge = placed.right();
            QCOMPARE(placed.right(), right_edge);
            QCOMPARE(p->valueLabel()->width(), p->width() - 20);
            QCOMPARE(p->trackbar()->geometry().topLeft(), QPoint(10, 30));
            if (command == CommandId(Command::WaterfallThresholdPopup)) Snapshot(p, "slider-popup-threshold");
            p->Close();
            s.Settle();
        }
    }

    void portListIsAsWideAsItsLongestPath() {
        mt::test::SndFixture f;
        UsbPorts ports;
        TrxCtrl trx;
        TrxCtrlInit(&trx, &ports, &f.host, nullptr);
        trx.Type = TrxPttCom;
        trx.COM = 7;
        PropertySheet* sheet = OpenTrxSetupSheet(&trx, &f.snd, &ports, nullptr, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        DialogSurface* p1 = sheet->page(0);
        auto* list = ItemAs<QComboBox>(p1, kIdPortList);
        QVERIFY(list);
        QCOMPARE(list->currentText(), QString("COM7: /dev/ttyUSB0"));
        const QFontMetrics fm(list->font());
        int longest = 0;
        for (int i = 0; i < list->count(); ++i) longest = std::max(longest, fm.horizontalAdvance(list->itemText(i)));
        QStyleOptionComboBox opt;
        opt.initFrom(list);
        const QRect text_area =
            list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
        QVERIFY2(text_area.width() >= longest, qPrintable(QString("%1 < %2").arg(text_area.width()).arg(longest)));
        // Still inside the page, and the rows below it keep their places.
        QVERIFY(list->geometry().right() < p1->width());
        QVERIFY(list->geometry().bottom() < p1->Item(kIdTypeFirst + 4)->geometry().top());
        Snapshot(sheet, "dialog-trx-port-list");
        sheet->close();
    }
};

QTEST_MAIN(WidgetFitTest)
#include "widget_fit_test.moc"

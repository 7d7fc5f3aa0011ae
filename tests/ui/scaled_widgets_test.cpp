// The waterfall's scale strip and the slider popup at the window's UiScale: fonts
// grown with it, every label inside the strip, the popup's texts whole.
#include <QFontMetrics>
#include <QSlider>

#include "dialog_fixture.h"
#include "ui/waterfall_glue.h"
#include "ui/waterfall_widget.h"
#include "ui/window_fit.h"
#include "ui_fixture.h"
#include "waterfall/waterfall_display.h"
#include "waterfall/waterfall_menu.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

// Builds a whole station window at each of three scales and measures what was laid out. One data
// row gives one scale, which is applied before the window is created; the test then checks the
// waterfall's strip and its arrows, and after that the two slider popups, all on the same window.
// Expected sizes come from UiScaled, so they follow the row's scale.
class ScaledWidgetsTest : public QObject {
    Q_OBJECT
  private slots:
    void stripAndPopupFollowTheScale_data() {
        QTest::addColumn<int>("scale");
        // The "%" after "%1" has no digit behind it, so arg() leaves it alone and the rows are
        // named "100 %", "150 %" and "200 %".
        for (int scale : {100, 150, 200}) QTest::newRow(qPrintable(QString("%1 %").arg(scale))) << scale;
    }
    void stripAndPopupFollowTheScale() {
        QFETCH(int, scale);
        // Each row sets its own scale first, so it does not depend on what the row before left
        // behind.
        ApplyUiScale(scale);
        {
            // The inner block destroys the station before the scale goes back to 100 at the end.
            UiStation s(nullptr, nullptr, Parts::Assembly);
            s.rt->Command(kCmdWaterfallZoom + 0);
            s.rt->Command(CommandId(Command::NewChannel));  // its number on the strip beside the labels
            s.Settle();
            // A fixed screen size keeps the window the same whatever display the test runs on.
            s.window.resize(DefaultWindowSize(scale, QSize(1920, 1040)));
            s.window.ApplyLayout();
            s.Settle();
            WaterfallWidget* w = s.assembly->waterfall()->widget();
            QCOMPARE(w->scaleFont().pixelSize(), UiScaled(9));
            // The picture ends where the strip, grown with the font, begins.
            const QRect strip(0, w->height() - UiScaled(kWaterfallScaleRows), w->width(),
                              UiScaled(kWaterfallScaleRows));
            QCOMPARE(w->display()->PictureRows(), strip.top());
            // Counted so that the checks in the loop cannot pass merely because no label was
            // there.
            int labels = 0;
            for (const ScaleOp& op : w->scaleOps()) {
                if (op.kind != ScaleOp::Kind::Text || op.centred) continue;
                ++labels;
                const QRect r = w->LabelRect(op);
                // Whole rows of it in the strip (a label pushed off the left edge is not shown at all).
                QVERIFY2(r.top() >= strip.top() && r.bottom() <= strip.bottom(), op.text.c_str());
                // QRect's right() is the last column inside, so a negative value means wholly off
                // the left edge, and the largest allowed is width - 1.
                if (r.right() >= 0) QVERIFY2(r.left() >= 0 && r.right() < strip.width(), op.text.c_str());
            }
            QVERIFY(labels >= 4);
            // A tap on the strip's left arrow scrolls towards lower frequencies, at any scale.
            s.rt->Command(kCmdWaterfallZoom + 2);
            s.Settle();
            // Reference for both clicks: the right arrow must raise it, and the left must bring it
            // back to exactly this value.
            const int scroll = w->display()->ScrollBins();
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - UiScaled(5), strip.center().y()));
            s.Settle();
            QVERIFY(w->display()->ScrollBins() > scroll);
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(UiScaled(5), strip.center().y()));
            s.Settle();
            QCOMPARE(w->display()->ScrollBins(), scroll);
            s.rt->Command(kCmdWaterfallZoom + 0);
            s.Settle();

            SliderPopup* p = s.window.popup();
            for (int command : {CommandId(Command::SquelchPopup), CommandId(Command::WaterfallThresholdPopup)}) {
                s.rt->Command(command);
                s.Settle();
                QVERIFY(p->Active());
                QCOMPARE(p->titleFont().pixelSize(), UiScaled(12));
                SliderPopupParams params;
                QVERIFY(StationSliderPopup(*s.rt, command, &params));
                const QString title = QString::fromUtf8(params.title);
                QVERIFY(p->TitleRect().width() >= QFontMetrics(p->titleFont()).horizontalAdvance(title));
                QVERIFY(p->TitleRect().height() >= QFontMetrics(p->titleFont()).height());
                QLabel* value = p->valueLabel();
                QVERIFY(value->height() >= value->sizeHint().height());
                QVERIFY(value->width() >= value->sizeHint().width());
                // bottom() is the last row inside, so the strict comparison means the label and
                // the trackbar share no row.
                QVERIFY(value->geometry().top() > p->trackbar()->geometry().bottom());
                // The box's checks apply only to a popup that has one.
                if (QCheckBox* box = p->enabledBox()) {
                    QVERIFY(box->width() >= SliderPopup::CheckBoxRoom(box));
                    QVERIFY(box->height() >= box->fontMetrics().height());
                    QVERIFY(box->geometry().top() >= value->geometry().bottom());
                    QVERIFY(box->geometry().bottom() < p->height());
                }
                QVERIFY(s.window.rect().contains(p->geometry()));
                // Pictures are optional and their saving is not checked; at 150 the first is
                // scaled-150-squelch.png.
                if (const QByteArray dir = qgetenv("MT_WINDOW_PNG"); !dir.isEmpty())
                    s.window.grab().save(
                        QString("%1/scaled-%2-%3.png")
                            .arg(QString::fromLocal8Bit(dir))
                            .arg(scale)
                            .arg(command == CommandId(Command::SquelchPopup) ? "squelch" : "threshold"));
                p->Close();
                s.Settle();
            }
        }
        ApplyUiScale(100);
    }
};

QTEST_MAIN(ScaledWidgetsTest)
#include "scaled_widgets_test.moc"

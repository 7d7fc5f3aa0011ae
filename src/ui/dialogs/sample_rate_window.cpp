// The sample-rate dialog: shows SampleRateDialogRefresh, hands every command to
// SampleRateDialogCommand, and ticks a MeasureRun from a QTimer.
#include "ui/dialogs/sample_rate_window.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "audio/resampler/measure_run.h"
#include "audio/resampler/resampler.h"
#include "audio/resampler/sample_rate_dialog.h"
#include "audio/snd_modem.h"
#include "platform/clock.h"

namespace mt::ui {

// The status text and the edits start empty, since Refresh() fills the dialog from the sample-rate
// logic at Init.
DialogBuilder SampleRateTemplate() {
    DialogBuilder b;
    DlgBegin(&b, FromUtf8(kSampleRateDialogCaption), kDlgStyleModal, kDlgExStyleModal, 0, 0, 140, 110, u"Tahoma", 9);
    DlgAddStatic(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Sampling rate [samples per second]")), 0, 0, 2, 130, 12,
                 101);
    // Only the first radio button opens a group, which puts 11025 in the same group as 8000.
    DlgAddButton(&b, u"8000", kItemRadio | kItemGroupStart | kItemTabStop, 0, 16, 50, 12, kSrIdRate8000);
    DlgAddButton(&b, u"11025", kItemRadio, 70, 16, 50, 12, kSrIdRate11025);
    DlgAddStatic(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Sampling rate correction")), 0, 0, 30, 130, 12, 101);
    DlgAddStatic(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "RX correction [+-ppm]:")), 0, 0, 44, 75, 10, 102);
    DlgAddEdit(&b, u"", kItemAlignRight | kItemTabStop | kItemBorder, 80, 44, 40, 10, kSrIdRxEdit);
    DlgAddStatic(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "TX correction [+-ppm]:")), 0, 0, 58, 75, 10, 103);
    DlgAddEdit(&b, u"", kItemAlignRight | kItemTabStop | kItemBorder, 80, 58, 40, 10, kSrIdTxEdit);
    DlgAddButton(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Measure RX")), kItemPushLike | kItemTabStop, 0, 72, 60, 12,
                 kSrIdMeasureRx);
    DlgAddButton(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Measure TX")), kItemPushLike | kItemTabStop, 70, 72, 60, 12,
                 kSrIdMeasureTx);
    // The status line and the progress bar fill the dialog's width.
    DlgAddStatic(&b, u"", kItemStretch, 5, 86, 130, 10, kSrIdStatus);
    DlgAddProgress(&b, 5, 98, 125, 8, kSrIdProgress);
    b.StretchFirst = kSrIdRxEdit;
    b.StretchCount = 2;
    return b;
}

namespace {

// State shared by the dialog procedure, the timer and the closing callback, which hold it through
// a shared_ptr. The modem and clock are borrowed and must outlive the dialog, the clock may be
// null, and the timer belongs to the dialog surface.
struct Session {
    SndModem* snd = nullptr;
    Clock* clock = nullptr;
    MeasureRun run;
    QTimer* timer = nullptr;
};

// Redraws each control from the logic's current view. It rewrites both edits and clears the status
// line, so a status text lasts only until the next call.
void Refresh(DialogSurface& d, Session& s) {
    const SampleRateDialogView v = SampleRateDialogRefresh(&s.snd->SampleRate);
    d.Enable(kSrIdRate8000, v.rates_enabled);
    d.Enable(kSrIdRate11025, v.rates_enabled);
    d.Enable(kSrIdRxEdit, v.edits_enabled);
    d.Enable(kSrIdTxEdit, v.edits_enabled);
    // OK is not a control of the template but a button of the window around it, so it is reached
    // through the builder.
    if (auto* dlg = qobject_cast<BuiltDialog*>(d.builder().window)) dlg->okButton()->setEnabled(v.ok_enabled);
    // A measurement compares against the clock, so without one both buttons stay disabled whatever
    // the view says.
    d.Enable(kSrIdMeasureRx, v.measure_rx_enabled && s.clock);
    d.Enable(kSrIdMeasureTx, v.measure_tx_enabled && s.clock);
    d.SetChecked(kSrIdMeasureRx, v.measure_rx_pressed);
    d.SetChecked(kSrIdMeasureTx, v.measure_tx_pressed);
    d.SetText(kSrIdMeasureRx, FromUtf8(v.measure_rx_text));
    d.SetText(kSrIdMeasureTx, FromUtf8(v.measure_tx_text));
    d.SetText(kSrIdStatus, u"");
    d.SetChecked(v.selected_rate == 11025 ? kSrIdRate11025 : kSrIdRate8000, true);
    d.SetText(kSrIdRxEdit, FromUtf8(v.rx_edit));
    d.SetText(kSrIdTxEdit, FromUtf8(v.tx_edit));
    if (auto* bar = qobject_cast<QProgressBar*>(d.Item(kSrIdProgress))) {
        const Measurement* m = s.snd->SampleRate.Measure;
        bar->setRange(0, m ? m->Duration : 180);
        // Reset only while nothing runs; a redraw in the middle of a measurement must not throw
        // the bar back to zero.
        if (!s.run.running()) bar->setValue(0);
    }
}

// Advances the measurement by one timer step. The controls are touched only when the run reports a
// change, and the whole dialog is redrawn once it has ended.
void Tick(DialogSurface& d, Session& s) {
    bool changed = false;
    const int going = MeasureRunTick(&s.run, s.clock->NowMs(), &changed);
    if (changed) {
        d.SetText(kSrIdStatus, FromUtf8(s.run.status));
        const Measurement* m = s.snd->SampleRate.Measure;
        // LastShown counts down, so the difference is the time gone: a Duration of 180 with 150
        // left puts the bar at 30.
        if (auto* bar = qobject_cast<QProgressBar*>(d.Item(kSrIdProgress)); bar && m)
            bar->setValue(m->Duration - m->LastShown);
    }
    if (going) return;
    s.timer->stop();
    // Read before the redraw and before End(), whose closing callback aborts the run and may
    // change its state.
    const bool cancel = s.run.cancel_dialog;
    Refresh(d, s);
    if (cancel) d.End(0);
}

}  // namespace

BuiltDialog* OpenSampleRateDialog(SndModem* snd, Clock* clock, QWidget* parent, std::function<void(bool ok)> closed) {
    // A successful Begin is paired with SampleRateDialogEnd in the closing callback. When Begin
    // refuses, neither that nor `closed` runs.
    if (!snd || !SampleRateDialogBegin(&snd->SampleRate)) return nullptr;
    auto s = std::make_shared<Session>();
    s->snd = snd;
    s->clock = clock;
    auto proc = [s](DialogSurface& d, const DlgEvent& e) -> int {
        switch (e.msg) {
        case DlgMsg::Init:
            s->timer = new QTimer(&d);
            s->timer->setInterval(kMeasureTickMs);
            // The surface is the connection's context, so no tick reaches it once it is destroyed.
            QObject::connect(s->timer, &QTimer::timeout, &d, [s, &d] { Tick(d, *s); });
            Refresh(d, *s);
            d.Item(kSrIdProgress)->setAccessibleName(QCoreApplication::translate("Dialog", "Measurement progress"));
            return -1;  // the common sizing follows
        case DlgMsg::Command: {
            // The texts of both edits go along with every command, so the logic can judge them
            // whichever button was pressed.
            const std::string rx = QString(ToQString(d.Text(kSrIdRxEdit))).toStdString();
            const std::string tx = QString(ToQString(d.Text(kSrIdTxEdit))).toStdString();
            switch (SampleRateDialogCommand(&s->snd->SampleRate, e.id, rx, tx)) {
            case SampleRateDialogAction::None:
                // A stop asked of a running measurement is seen at the next tick; the
                // buttons keep their state until then.
                if (s->run.running()) Refresh(d, *s);
                break;
            case SampleRateDialogAction::Refresh: Refresh(d, *s); break;
            case SampleRateDialogAction::EndOk: d.End(1); break;
            case SampleRateDialogAction::EndCancel: d.End(0); break;
            case SampleRateDialogAction::MeasureRx:
            case SampleRateDialogAction::MeasureTx: {
                const int tx_side = e.id == kSrIdMeasureTx ? 1 : 0;
                // The timer starts only if the run did. The redraw follows in either case, so the
                // buttons show the state that really resulted.
                if (s->clock && MeasureRunStart(&s->run, s->snd, tx_side, s->clock->NowMs()) == 1) s->timer->start();
                Refresh(d, *s);
                break;
            }
            }
            // Commands are fully handled here, OK and Cancel included, so the dialog closes only
            // where an action calls End(). A refused value can thus keep it open.
            return 1;
        }
        default: return -1;
        }
    };
    // The order matters: the run is aborted before the dialog's record is ended, because a
    // measurement works on that record. `closed` comes last and finds the settings final. Any
    // result other than 1 counts as Cancel.
    return DlgOpen(SampleRateTemplate(), parent, proc, [s, closed](int result) {
        MeasureRunAbort(&s->run);  // the dialog went away in the middle of a run
        SampleRateDialogEnd(&s->snd->SampleRate, result != 1);
        if (closed) closed(result == 1);
    });
}

}  // namespace mt::ui

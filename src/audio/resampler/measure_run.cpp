// The measurement loop: open one direction with the audio engine only counting
// buffers, show the progress once per second until three minutes have passed or the
// operator stops, then close the direction and keep the result if it ran to the end.
#include "audio/resampler/measure_run.h"

#include "audio/resampler/resampler.h"
#include "audio/snd_modem.h"
#include "platform/clock.h"

namespace mt {

int SampleRateMeasure(SndModem* snd, Clock* clock, int tx, MeasureUi* ui, bool* cancel_dialog) {
    if (cancel_dialog) *cancel_dialog = false;
    if (!snd || !clock) return -1;
    SampleRateSettings* s = &snd->SampleRate;
    Measurement* m = s->Measure;
    if (!m) return -1;
    const int state = tx ? MeasureTx : MeasureRx;

    snd->Measuring = 1;
    snd->MeasureCount = 0;
    MeasureStart(m, state, clock->NowMs());
    if (ui) ui->Refresh();
    const int opened = tx ? SndOpenOutput(snd, 0) : SndOpenInput(snd);
    if (!opened) {
        // The error box has been shown; nothing is measured.
        snd->Measuring = 0;
        m->MeasureState = MeasureIdle;
        if (ui) ui->Refresh();
        return -1;
    }

    std::string status;
    while (m->MeasureState == state) {
        int shown = 0;
        if (MeasureProgress(m, s->SampleRate, clock->NowMs(), snd->MeasureCount, &status, &shown)) break;
        if (shown && ui) ui->ShowStatus(status);
        if (!ui || !ui->WaitAndDispatch()) break;
    }

    const int stored = MeasureFinish(s, m, state);
    if (tx)
        SndCloseOutput(snd);
    else
        SndCloseInput(snd, 0);
    snd->Measuring = 0;
    if (cancel_dialog) *cancel_dialog = m->MeasureState == MeasureStopAndCancel;
    m->MeasureState = MeasureIdle;
    if (ui) ui->Refresh();
    return stored;
}

}  // namespace mt

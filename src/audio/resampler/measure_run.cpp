// The measurement run: open one direction with the audio engine only counting
// buffers, report the progress once per second until three minutes have passed or
// the operator stops, then close the direction and keep the result if it ran to the end.
#include "audio/resampler/measure_run.h"

#include "audio/resampler/resampler.h"
#include "audio/snd_modem.h"

namespace mt {

namespace {

void Finish(MeasureRun* run, bool keep_result) {
    SndModem* snd = run->snd;
    Measurement* m = snd->SampleRate.Measure;
    run->result = keep_result && m ? MeasureFinish(&snd->SampleRate, m, run->state) : 0;
    if (run->tx)
        SndCloseOutput(snd);
    else
        SndCloseInput(snd, 0);
    snd->Measuring = 0;
    run->cancel_dialog = m && m->MeasureState == MeasureStopAndCancel;
    if (m) m->MeasureState = MeasureIdle;
    run->state = MeasureIdle;
}

}  // namespace

int MeasureRunStart(MeasureRun* run, SndModem* snd, int tx, uint32_t now_ms) {
    if (!run) return -1;
    *run = MeasureRun{};
    if (!snd || !snd->SampleRate.Measure) return -1;
    Measurement* m = snd->SampleRate.Measure;
    run->snd = snd;
    run->tx = tx ? 1 : 0;
    run->state = tx ? MeasureTx : MeasureRx;
    snd->Measuring = 1;
    snd->MeasureCount = 0;
    snd->MeasureTimed = 0;
    snd->MeasureStartPoint = snd->MeasureLastWindow = snd->MeasureThisWindow = {};
    MeasureStart(m, run->state, now_ms);
    const int opened = tx ? SndOpenOutput(snd, 0) : SndOpenInput(snd);
    if (!opened) {
        // The engine has reported the error; nothing is measured.
        snd->Measuring = 0;
        m->MeasureState = MeasureIdle;
        run->state = MeasureIdle;
        return -1;
    }
    return 1;
}

int MeasureRunTick(MeasureRun* run, uint32_t now_ms, bool* status_changed) {
    if (status_changed) *status_changed = false;
    if (!run || !run->running()) return 0;
    SndModem* snd = run->snd;
    Measurement* m = snd->SampleRate.Measure;
    if (!m) {
        Finish(run, false);
        return 0;
    }
    // A stop or cancel from the dialog changes the state between ticks.
    if (m->MeasureState != run->state) {
        Finish(run, true);
        return 0;
    }
    int shown = 0;
    MeasureSpan span;
    if (!SndMeasureSpan(snd, &span.elapsed_ms, &span.blocks)) span.blocks = 0;
    if (MeasureProgress(m, snd->SampleRate.SampleRate, now_ms, snd->MeasureCount, &run->status, &shown,
                        span.blocks > 0 ? &span : nullptr)) {
        Finish(run, true);
        return 0;
    }
    if (shown && status_changed) *status_changed = true;
    return 1;
}

void MeasureRunAbort(MeasureRun* run) {
    if (run && run->running()) Finish(run, false);
}

}  // namespace mt

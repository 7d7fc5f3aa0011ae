// The sample-rate dialog's rules: controls follow the measurement state; commands
// are read against it.
#include "audio/resampler/sample_rate_dialog.h"

#include <string>

namespace mt {

// Derives what the dialog shows from the settings and the measurement state, and turns each
// command into a state change or an action for the caller to carry out. Both directions read the
// state from the record behind Measure and take a missing record as idle.
SampleRateDialogView SampleRateDialogRefresh(const SampleRateSettings* s) {
    SampleRateDialogView v;
    const int state = s->Measure ? s->Measure->MeasureState : MeasureIdle;
    const bool idle = state == MeasureIdle;
    v.rates_enabled = v.edits_enabled = v.ok_enabled = idle;
    // During a measurement only its own button stays enabled, as the way to stop it; in the stop
    // states -1 and -2 both are disabled.
    v.measure_rx_enabled = idle || state == MeasureRx;
    v.measure_tx_enabled = idle || state == MeasureTx;
    v.measure_rx_pressed = state == MeasureRx;
    v.measure_tx_pressed = state == MeasureTx;
    v.measure_rx_text = v.measure_rx_pressed ? "Cancel RX" : "Measure RX";
    v.measure_tx_text = v.measure_tx_pressed ? "Cancel TX" : "Measure TX";
    v.selected_rate = s->SampleRate == 11025 ? 11025 : 8000;
    const bool at11025 = s->SampleRate == 11025;
    v.rx_edit = std::to_string(at11025 ? s->PPM11025RX : s->PPM8000RX);
    v.tx_edit = std::to_string(at11025 ? s->PPM11025TX : s->PPM8000TX);
    return v;
}

void SampleRateDialogReadEdits(SampleRateSettings* s, const std::string& rx_edit, const std::string& tx_edit) {
    *SampleRateRxPpm(s) = SampleRateParsePpm(rx_edit);
    *SampleRateTxPpm(s) = SampleRateParsePpm(tx_edit);
}

SampleRateDialogAction SampleRateDialogCommand(SampleRateSettings* s, int command, const std::string& rx_edit,
                                               const std::string& tx_edit) {
    Measurement* m = s->Measure;
    const int state = m ? m->MeasureState : MeasureIdle;
    // A stop already requested stands: after a measure button set -1, a later Cancel cannot turn
    // it into -2.
    if (state < 0) return SampleRateDialogAction::None;
    if (state > 0) {
        if (command == kSrIdCancel) {
            m->MeasureState = MeasureStopAndCancel;
        } else if (command == kSrIdMeasureRx || command == kSrIdMeasureTx) {
            m->MeasureState = MeasureStopRequested;
        }
        return SampleRateDialogAction::None;
    }
    switch (command) {
    case kSrIdOk: SampleRateDialogReadEdits(s, rx_edit, tx_edit); return SampleRateDialogAction::EndOk;
    case kSrIdCancel: return SampleRateDialogAction::EndCancel;
    case kSrIdRate8000:
    case kSrIdRate11025:
        // The edits belong to the rate still selected, so they are read before it changes. Going
        // from 8000 to 11025 stores them in PPM8000RX and PPM8000TX; the other order would
        // overwrite the 11025 pair.
        SampleRateDialogReadEdits(s, rx_edit, tx_edit);
        s->SampleRate = command == kSrIdRate11025 ? 11025 : 8000;
        return SampleRateDialogAction::Refresh;
    case kSrIdMeasureRx: return SampleRateDialogAction::MeasureRx;
    case kSrIdMeasureTx: return SampleRateDialogAction::MeasureTx;
    default: return SampleRateDialogAction::None;
    }
}

}  // namespace mt

// The logic of the sample-rate dialog, without a toolkit: what each control shows
// and allows in the current measurement state, and what a command does. The front
// end builds the controls, shows this view and runs the measurement it is told to.
#pragma once
#include <string>

#include "audio/resampler/resampler.h"

namespace mt {

// Control ids of the dialog.
enum SampleRateDialogId : int {
    kSrIdOk = 1,
    kSrIdCancel = 2,
    kSrIdStatus = 104,
    kSrIdRate8000 = 106,
    kSrIdRate11025 = 107,
    kSrIdRxEdit = 201,
    kSrIdTxEdit = 202,
    kSrIdMeasureRx = 301,
    kSrIdMeasureTx = 302,
};

inline constexpr const char* kSampleRateDialogCaption = "Sample Rate correction";

struct SampleRateDialogView {
    bool rates_enabled = true, edits_enabled = true, ok_enabled = true;
    bool measure_rx_enabled = true, measure_tx_enabled = true;
    bool measure_rx_pressed = false, measure_tx_pressed = false;
    const char* measure_rx_text = "Measure RX";
    const char* measure_tx_text = "Measure TX";
    int selected_rate = 8000;      // the radio button that is checked
    std::string rx_edit, tx_edit;  // corrections of the selected rate, "%d"
    std::string status;            // emptied by every refresh
};

enum class SampleRateDialogAction { None, Refresh, EndOk, EndCancel, MeasureRx, MeasureTx };

// The view after a refresh. Needs the dialog's record (SampleRateDialogBegin).
SampleRateDialogView SampleRateDialogRefresh(const SampleRateSettings* s);
// Stores the two edits' texts (limited) as the selected rate's corrections.
void SampleRateDialogReadEdits(SampleRateSettings* s, const std::string& rx_edit, const std::string& tx_edit);
// One command with the edits' current texts. While a measurement runs, Cancel asks
// it to stop and end the dialog, a measure button asks it to stop, and the rest is
// ignored; once a stop is asked everything is ignored.
SampleRateDialogAction SampleRateDialogCommand(SampleRateSettings* s, int command, const std::string& rx_edit,
                                               const std::string& tx_edit);

}  // namespace mt

// The sample-rate dialog's rules, headless: controls against the measurement state
// and the commands in each state.
#include <gtest/gtest.h>

#include "audio/resampler/sample_rate_dialog.h"

namespace mt::test {
namespace {

// Runs the dialog's command and refresh functions on a bare settings record, with no window. A
// command takes an id and both edit texts and returns an action, leaving its other effects in the
// record; a refresh turns the record into the view that is checked. Each table row builds a new
// record, so a state forced by hand cannot leak into the next row.
struct Dialog {
    SampleRateSettings s;
    // The order matters: the record is initialised before the dialog begins on it, and the tests
    // then write through s.Measure, which must be set by that time.
    Dialog() {
        SampleRateInit(&s, 4000, nullptr);
        SampleRateDialogBegin(&s);
    }
    ~Dialog() { SampleRateRelease(&s); }
};

TEST(SampleRateDialog, ControlsFollowTheMeasurementState) {
    struct Case {
        int state;
        // idle_controls is the expected value of three view flags at once: rates, edits and OK.
        // While a direction is measured only its own button stays enabled, as the cancel button;
        // once a stop is requested neither is.
        bool idle_controls, rx_enabled, tx_enabled, rx_pressed, tx_pressed;
        const char *rx_text, *tx_text;
    } cases[] = {
        {MeasureIdle, true, true, true, false, false, "Measure RX", "Measure TX"},
        {MeasureRx, false, true, false, true, false, "Cancel RX", "Measure TX"},
        {MeasureTx, false, false, true, false, true, "Measure RX", "Cancel TX"},
        {MeasureStopRequested, false, false, false, false, false, "Measure RX", "Measure TX"},
    };
    for (auto& c : cases) {
        Dialog d;
        d.s.Measure->MeasureState = c.state;
        SampleRateDialogView v = SampleRateDialogRefresh(&d.s);
        EXPECT_EQ(v.rates_enabled, c.idle_controls) << c.state;
        EXPECT_EQ(v.edits_enabled, c.idle_controls) << c.state;
        EXPECT_EQ(v.ok_enabled, c.idle_controls) << c.state;
        EXPECT_EQ(v.measure_rx_enabled, c.rx_enabled) << c.state;
        EXPECT_EQ(v.measure_tx_enabled, c.tx_enabled) << c.state;
        EXPECT_EQ(v.measure_rx_pressed, c.rx_pressed) << c.state;
        EXPECT_EQ(v.measure_tx_pressed, c.tx_pressed) << c.state;
        EXPECT_STREQ(v.measure_rx_text, c.rx_text);
        EXPECT_STREQ(v.measure_tx_text, c.tx_text);
        EXPECT_TRUE(v.status.empty());
    }
}

TEST(SampleRateDialog, RateChangeKeepsTheEditsOfEachRate) {
    Dialog d;
    using A = SampleRateDialogAction;
    // The edit texts belong to the rate being left: 12 and -34 go to the 8000 fields, then 11025
    // is selected and its own value, still 0, fills the edit.
    EXPECT_EQ(SampleRateDialogCommand(&d.s, kSrIdRate11025, "12", "-34"), A::Refresh);
    EXPECT_EQ(d.s.PPM8000RX, 12);
    EXPECT_EQ(d.s.PPM8000TX, -34);
    SampleRateDialogView v = SampleRateDialogRefresh(&d.s);
    EXPECT_EQ(v.selected_rate, 11025);
    EXPECT_EQ(v.rx_edit, "0");
    // 100000 is over the limit and is stored as kPpmStoredLimit, shown as 99999 on the next
    // refresh, while 7 is kept as it is.
    EXPECT_EQ(SampleRateDialogCommand(&d.s, kSrIdOk, "100000", "7"), A::EndOk);
    EXPECT_EQ(d.s.PPM11025RX, kPpmStoredLimit);
    EXPECT_EQ(d.s.PPM11025TX, 7);
    EXPECT_EQ(SampleRateDialogRefresh(&d.s).rx_edit, "99999");
}

TEST(SampleRateDialog, CommandsInEachState) {
    using A = SampleRateDialogAction;
    // When idle, the returned action carries the request and the state stays put, even for a
    // measure command. During a run the action is None and the state carries the request: either
    // measure button asks for a stop, whichever direction is running. A stop already pending is
    // not altered by a later command.
    struct Case {
        int state, command;
        A action;
        int state_after;
    } cases[] = {
        {MeasureIdle, kSrIdCancel, A::EndCancel, MeasureIdle},
        {MeasureIdle, kSrIdMeasureRx, A::MeasureRx, MeasureIdle},
        {MeasureIdle, kSrIdMeasureTx, A::MeasureTx, MeasureIdle},
        {MeasureIdle, kSrIdStatus, A::None, MeasureIdle},
        {MeasureRx, kSrIdCancel, A::None, MeasureStopAndCancel},
        {MeasureRx, kSrIdMeasureRx, A::None, MeasureStopRequested},
        {MeasureTx, kSrIdMeasureRx, A::None, MeasureStopRequested},
        {MeasureTx, kSrIdOk, A::None, MeasureTx},
        {MeasureRx, kSrIdRate11025, A::None, MeasureRx},
        {MeasureStopRequested, kSrIdCancel, A::None, MeasureStopRequested},
        {MeasureStopAndCancel, kSrIdMeasureTx, A::None, MeasureStopAndCancel},
    };
    for (auto& c : cases) {
        Dialog d;
        d.s.Measure->MeasureState = c.state;
        // The edits are non-zero so that an unwanted store would show up in PPM8000RX.
        EXPECT_EQ(SampleRateDialogCommand(&d.s, c.command, "5", "6"), c.action) << c.state << " " << c.command;
        EXPECT_EQ(d.s.Measure->MeasureState, c.state_after) << c.state << " " << c.command;
        EXPECT_EQ(d.s.SampleRate, 8000);
        EXPECT_EQ(d.s.PPM8000RX, 0) << "edits are read only on OK and a rate change";
    }
}

}  // namespace
}  // namespace mt::test

#include "aids/aids.h"
#include "station/station_runtime.h"
#include "ui/dialog_host.h"
#include "ui/dialogs/subsystem_dialogs.h"
#include "ui/station_skimmer.h"
#include "ui/waterfall_widget.h"

namespace mt::ui {

StationSkimmer* StationSkimmerFor(StationRuntime& rt, QWidget* window) {
    return StationSkimmerOf(rt, window, [&rt, window](StationSkimmer* sk) {
        StationSkimmer::Wiring w;
        w.feed = [&rt, sk](bool on) {
            Station* st = rt.station();
            st->BlockConsumerContext = on ? sk : nullptr;
            st->BlockConsumer = nullptr;
            if (on)
                st->BlockConsumer = [](void* self, const int16_t* samples, int count) {
                    static_cast<StationSkimmer*>(self)->Feed(samples, count);
                };
        };
        w.marks = [window](const std::vector<int>& marks) {
            if (auto* wf = window->findChild<WaterfallWidget*>()) wf->SetExtraMarks(marks);
        };
        // Spots carry dial + audio: only an upper-sideband dial adds up that way.
        w.dial_khz = [&rt] {
            const Aids* a = rt.station()->aids;
            return a && a->Dial.known && a->Dial.sideband == Sideband::Upper ? double(a->Dial.dial_hz) / 1000 : 0.0;
        };
        return w;
    });
}

// The subsystems' dialogs (About, station information, QSO, macro editor, send
// file, sample rate, transceiver setup and keypad) register their openers; so does
// the skimmer's signal browser.
void RegisterStationDialogs(DialogHost& host) {
    RegisterSubsystemDialogs(host);
    host.Register(kCmdSignalBrowser,
                  [](StationRuntime& rt, QWidget* parent, int) { StationSkimmerFor(rt, parent)->ShowBrowser(parent); });
}

}  // namespace mt::ui

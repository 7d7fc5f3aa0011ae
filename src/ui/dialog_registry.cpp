#include <memory>
#include <vector>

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
        // While the browser is open or the spot server listens, the skimmer takes every
        // receive block beside the channels.
        struct Feed final : BlockConsumer {
            StationSkimmer* skimmer = nullptr;
            void AddSamples(const int16_t* samples, int count) override {
                if (count > 0) skimmer->Feed(samples, count);
            }
        };
        auto feed = std::make_shared<Feed>();
        feed->skimmer = sk;
        w.feed = [&rt, feed](bool on) {
            std::vector<BlockConsumer*>& consumers = rt.station()->Consumers;
            std::erase(consumers, feed.get());
            if (on) consumers.push_back(feed.get());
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

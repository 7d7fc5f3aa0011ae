// A station runtime on in-memory parts whose every step of interest lands in one
// ordered log: the host's calls, the settings groups read and written, the hooks
// of the subsystems still to come.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/snd_modem.h"
#include "headless/headless_station.h"
#include "platform/backends/memory_settings.h"
#include "platform/backends/memory_sound.h"
#include "platform/memory/memory_windows.h"
#include "platform/memory/recording_host.h"
#include "station/station_runtime.h"

namespace mt::test {

using EventLog = std::vector<std::string>;

// Only the newest entry is compared, so reads of groups A, A, B, A leave three entries: A, B, A.
// The log therefore proves the order of steps, not how many calls were made.
inline void Note(EventLog* log, const std::string& what) {
    if (log->empty() || log->back() != what) log->push_back(what);  // a run of one kind counts once
}

// Entries carry the group and leave out the value's name, so a subsystem that reads twenty values
// of its group in a row adds a single line. Each call is noted first and then forwarded, so values
// are really stored and can be read back by the tests.
class LoggingSettings : public MemorySettingsStore {
  public:
    explicit LoggingSettings(EventLog* log) : log_(log) {}
    // Logged with the same text as the getters, so asking for a group and then reading it merges
    // into one entry.
    bool HasGroup(const std::string& g) const override {
        Note(log_, "read " + g);
        return MemorySettingsStore::HasGroup(g);
    }
    std::optional<uint32_t> GetDword(const std::string& g, const std::string& n) const override {
        Note(log_, "read " + g);
        return MemorySettingsStore::GetDword(g, n);
    }
    std::optional<std::string> GetString(const std::string& g, const std::string& n) const override {
        Note(log_, "read " + g);
        return MemorySettingsStore::GetString(g, n);
    }
    void SetDword(const std::string& g, const std::string& n, uint32_t v) override {
        Note(log_, "write " + g);
        MemorySettingsStore::SetDword(g, n, v);
    }
    void SetString(const std::string& g, const std::string& n, const std::string& v) override {
        Note(log_, "write " + g);
        MemorySettingsStore::SetString(g, n, v);
    }

  private:
    // Borrowed, and must outlive this store. The const getters can append because the log pointed
    // to isn't const.
    EventLog* log_;
};

// Layout, focus, menu switches and error boxes go to the shared log and on to RecordingHost. The
// remaining overrides only count or collect their calls, so they never show up in an expected log
// order.
class LoggingHost : public RecordingHost {
  public:
    explicit LoggingHost(EventLog* log) : log_(log) {}
    void LayoutWindow() override {
        Note(log_, "layout");
        RecordingHost::LayoutWindow();
    }
    void FocusTxPane(Channel* ch) override {
        Note(log_, "focus");
        RecordingHost::FocusTxPane(ch);
    }
    // The number is the enumerator's underlying value, so reordering MenuSet changes the strings
    // the tests compare with.
    void SwitchMenus(MenuSet set) override {
        Note(log_, "menus " + std::to_string(static_cast<int>(set)));
        RecordingHost::SwitchMenus(set);
    }
    void ErrorBox(const std::string& caption, const std::string& text) override {
        Note(log_, "error");
        RecordingHost::ErrorBox(caption, text);
    }
    void OpenSliderPopup(int command) override { popups.push_back(command); }
    void CloseSliderPopup() override { ++popup_closes; }
    void OpenDialog(int command) override { dialogs.push_back(command); }
    void RequestClose() override { ++close_requests; }
    void RebuildCatMenu() override { ++cat_rebuilds; }

    std::vector<int> popups, dialogs;
    int popup_closes = 0, close_requests = 0, cat_rebuilds = 0;

  private:
    EventLog* log_;
};

// Member order matters: the log comes first because settings and host keep its address, and the
// runtime comes last so that it is destroyed while everything it points to still exists. The hooks
// capture this, so a rig must stay where it was built.
struct RuntimeRig {
    EventLog log;
    LoggingSettings settings{&log};
    LoggingHost host{&log};
    MemorySoundDevice sound;
    std::unique_ptr<MemoryWindows> windows;
    std::unique_ptr<StationRuntime> rt;

    explicit RuntimeRig(const std::string& program_path = "/opt/marrowtone/bin/marrowtone",
                        SoundDevice* device = nullptr) {
        StationPlatform p;
        p.sound = device ? device : &sound;
        p.settings = &settings;
        p.host = &host;
        p.program_path = program_path;
        p.modems = &HeadlessModems();
        rt = std::make_unique<StationRuntime>(p, Hooks());
        // The windows need the station, which the runtime owns, so they are attached after
        // construction; the tests call Start only later.
        windows = std::make_unique<MemoryWindows>(rt->station());
        rt->station()->windows = windows.get();
    }

    StationHooks Hooks() {
        StationHooks h;
        h.WaterfallInit = [this](StationRuntime&) { Note(&log, "waterfall init"); };
        h.MacroLoad = [this](StationRuntime&) { Note(&log, "macros load"); };
        h.StnInfoLoad = [this](StationRuntime&) { Note(&log, "stninfo load"); };
        h.MacroSave = [this](StationRuntime&) { Note(&log, "macros save"); };
        h.StnInfoSave = [this](StationRuntime&) { Note(&log, "stninfo save"); };
        h.WaterfallSave = [this](StationRuntime&) { Note(&log, "waterfall save"); };
        return h;
    }

    Station* st() { return rt->station(); }
    Channel* Active() { return rt->station()->ActiveChannel(); }
    // Handles device events until nothing moves any more (or rounds run out).
    void Pump(int rounds = 5000) {
        // Running out of rounds isn't reported; it shows only in the checks that follow.
        for (int i = 0; i < rounds && rt->PumpEvents() > 0; ++i) {}
    }
    // Starts an over of text on the active channel and plays `buffers` buffers of it.
    void StartOver(const std::u16string& text, int buffers = 2) {
        ChannelQueueTx(Active(), text);
        rt->Command(kCmdSend);
        // A fixed number of rounds, where Pump would go on until idle, leaves the over in progress
        // for the test to interrupt.
        for (int i = 0; i < buffers; ++i) rt->PumpEvents();
    }
};

}  // namespace mt::test

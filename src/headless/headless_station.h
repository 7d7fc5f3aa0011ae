// A whole station without a display: the station runtime on an in-memory sound
// device, in-memory settings and in-memory windows, with the same subsystems as
// the Qt station (StationSubsystems: macros, station information, logs, AutoSend,
// the waterfall display). The CLI and the tests drive the real engine through it:
// Transmit runs Send and the transmit driver until the last buffer has played;
// Receive feeds the sound input buffer by buffer through the receive dispatch.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aids/channel_log.h"
#include "engine/station.h"
#include "platform/host.h"

namespace mt {

struct SndModem;
struct TrxCtrl;
struct Aids;
class StationRuntime;
class StationSubsystems;
class WaterfallDisplay;

// Errors of a headless run go to stderr, one line each ("caption: text"); what a
// display would do is ignored.
class StderrHost : public NullHost {
  public:
    void ErrorBox(const std::string& caption, const std::string& text) override;
};

struct HeadlessOptions {
    int device_rate = 8000;  // 8000 or 11025
    int rx_ppm = 0;          // sound card clock correction, receive
    int tx_ppm = 0;          // and transmit
    int tx_delay_ms = 0;
    int tx_tail_ms = 0;
    int volume_percent = 0;  // 1..100; 0 keeps the default volume
    Host* host = nullptr;    // null: errors go to stderr
    // Where channel logs, the ADIF log and the AutoSend drop file live. Empty: no data
    // folder, nothing is read or written (the default, so that a run never writes
    // into the user's documents). kHeadlessDataFromEnvironment: the station's own
    // choice (MARROWTONE_DATA, else the user's documents folder). Anything else: that
    // folder, created when missing. Channel logging starts off either way.
    std::string data_folder;
    bool autosend = false;  // AutoSend on (it needs a data folder)
    // Keep every channel's traffic for Traffic() and ReceivedText(). A station
    // that only transmits, over after over for hours (the simulated band's), turns
    // it off: the record grows with every character sent.
    bool keep_traffic = true;
};

inline constexpr const char* kHeadlessDataFromEnvironment = "$MARROWTONE_DATA";

struct HeadlessStationImpl;

class HeadlessStation {
  public:
    explicit HeadlessStation(const HeadlessOptions& options = {});
    ~HeadlessStation();
    HeadlessStation(const HeadlessStation&) = delete;
    HeadlessStation& operator=(const HeadlessStation&) = delete;

    // The runtime that owns the station; every command goes through its handler.
    StationRuntime* runtime();
    // The assembled subsystems: the aids (macros, station data, logs, AutoSend) and
    // the waterfall display the receive dispatch feeds.
    StationSubsystems* subsystems();
    Aids* aids();
    WaterfallDisplay* waterfall();
    Station* station();
    SndModem* snd();
    TrxCtrl* trx();
    Channel* Active();
    Channel* ChannelAt(int n);
    // Opens a channel in the lowest free slot (it becomes active); nullptr if refused.
    Channel* NewChannel();
    // Sets mode and submode (0: the default) through the command handler (the
    // mode and submode commands for the active channel) and rebuilds the modem.
    // Refused, like the menus, while the channel transmits.
    void SetMode(Channel* ch, int mode, int submode = 0);
    // Gives one command to the command handler (StationCommand).
    int Command(int id);

    // Puts text and the end mark into the active channel's transmit pane, gives Send
    // and runs the engine until the transmission has fully played (or max_seconds of
    // audio have been produced, then TX kill). Returns the samples played at the
    // device rate; false if the transmission did not end by itself.
    bool Transmit(const std::u16string& text, std::vector<int16_t>* played, double max_seconds = 1200);
    // The same, handing the samples to sink as they are played and keeping none,
    // so that memory does not grow with the text. A sink that returns false (a
    // failed write) kills the transmission; the result is then false too.
    using SampleSinkFn = std::function<bool(const int16_t* samples, size_t n)>;
    bool Transmit(const std::u16string& text, const SampleSinkFn& sink, double max_seconds = 1200);
    // Tune for `seconds` of audio, then TX stop; returns the samples played.
    bool Tune(double seconds, std::vector<int16_t>* played);
    // Feeds samples at the device rate through the sound input; after_block (if
    // given) runs after every input buffer has been dispatched. With flush, twelve
    // seconds of silence follow so that slow receivers deliver their last characters.
    void Receive(const std::vector<int16_t>& samples, const std::function<void()>& after_block = {}, bool flush = true);
    // As Receive, with the samples pulled from source while the engine runs (up to
    // n at a time; 0 ends the input), so that memory does not grow with the input.
    void ReceiveStream(const std::function<size_t(int16_t* dst, size_t n)>& source,
                       const std::function<void()>& after_block = {}, bool flush = true);

    // Receive pane text of channel n with CR LF folded to LF.
    std::u16string RxText(int n = 0);
    // Everything channel n's modem delivered and its transmitter echoed, as handed
    // to the channel log (one entry per character; control characters by name).
    const std::vector<LogEntry>& Traffic(int n);
    // The received characters of channel n as text: CR, LF and CR LF as one
    // newline, BS taking back the last character, other control characters left
    // out. Unlike the pane this has no length limit.
    std::u16string ReceivedText(int n = 0);

  private:
    std::unique_ptr<HeadlessStationImpl> impl_;
};

// Every modem family of this build as a station's modem set (built once).
const ModemSet& HeadlessModems();

// Adds one log text of a received character to out with the rules of ReceivedText.
void AppendReceived(std::u16string* out, const std::u16string& text, bool* after_cr);

}  // namespace mt

// The skimmer in the station: the signal browser (Tools > Signal browser) and the
// spot server (--listen), fed by the station's receive blocks. It skims only while
// the browser is shown or the server listens, so the station pays nothing for it
// otherwise: the wiring is told when the blocks must come to Feed and when they may
// stop. A double-click in the browser tunes the active channel to the signal, in
// its mode; the waterfall scale marks the browser's signals while it is shown.
#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skimmer/band_skimmer.h"
#include "skimmer/spot_server.h"

class QTimer;
class QWidget;

namespace mt {
class StationRuntime;
}

namespace mt::ui {

class SignalBrowser;

class StationSkimmer : public QObject {
    Q_OBJECT
  public:
    // How the skimmer joins the rest of the station; every part may be empty.
    struct Wiring {
        std::function<void(bool on)> feed;  // the receive blocks to Feed from now, or no longer
        std::function<void(const std::vector<int>& sixteenths)> marks;  // the scale's marks (1/16 Hz), empty: none
        std::function<double()> dial_khz;  // the rig's dial when a call is spotted, 0 when unknown
    };
    // Going, it leaves the station alone (which may be gone already): the station's
    // one skimmer is a child of the main window, which outlives the station.
    StationSkimmer(StationRuntime& rt, Wiring wiring, QObject* parent = nullptr);
    ~StationSkimmer() override;
    void SetWiring(Wiring wiring) { wiring_ = std::move(wiring); }

    // A receive block at 8000 samples/s, as the channels get it.
    void Feed(const int16_t* samples, int count);
    // Shows the browser (made on first use, a child of parent) and starts skimming.
    void ShowBrowser(QWidget* parent);
    SignalBrowser* Browser() const;
    // Serves the spots on "[ADDR:]PORT" under mycall-# (empty: the station's own call,
    // else NOCALL); false with *error naming the value.
    bool Listen(const std::string& where, const std::string& mycall, std::string* error);
    int ListeningPort() const { return server_ ? server_->Port() : 0; }
    bool Skimming() const { return bool(band_); }
    // The browser's lines and the scale's marks brought up to date (a timer does it
    // twice a second while skimming).
    void Refresh();
    // The active channel to hz (audio) in that mode; nothing while it transmits.
    void Tune(double hz, int mode, int submode);

  private:
    void Update();
    StationRuntime& rt_;
    Wiring wiring_;
    std::unique_ptr<skim::BandSkimmer> band_;
    std::unique_ptr<skim::SpotServer> server_;
    std::string mycall_ = "NOCALL";
    QPointer<SignalBrowser> browser_;
    QTimer* refresh_;
    bool marks_shown_ = false;
};

// The station's one skimmer: a child of window, made on first use and wired by make.
StationSkimmer* StationSkimmerOf(StationRuntime& rt, QWidget* window,
                                 const std::function<StationSkimmer::Wiring(StationSkimmer*)>& make);

}  // namespace mt::ui

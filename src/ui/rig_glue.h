// The station's CAT rig: the --rig options written into the transceiver settings,
// and the glue that gives the running station its Hamlib rigs, pumps their reports
// on the engine thread when a rig's thread wakes it (an eventfd watched by the
// event loop), ends an over whose rig was lost, hands the dial to the aids and
// shows it in the window title and on the waterfall scale.
#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "platform/hamlib/hamlib_rig.h"

class QSocketNotifier;

namespace mt {
class SettingsStore;
class StationRuntime;
struct RigDial;
}  // namespace mt

namespace mt::ui {

struct StationOptions;
class MainWindow;

// --rig MODEL [--rig-port PORT] [--rig-speed BAUD]: CAT control through Hamlib as
// the transceiver's type, kept in the settings. Call before the runtime starts.
void ApplyRigOptions(const StationOptions& o, SettingsStore* settings);

// "14070.000 kHz USB", or "" for a dial not known.
QString RigDialText(const RigDial& dial);

class RigGlue : public QObject {
    Q_OBJECT
  public:
    // After the runtime has started; destroy it before the runtime.
    RigGlue(StationRuntime* rt, MainWindow* window, HamlibTimings timings = {});
    ~RigGlue() override;

    // Takes the rigs' reports now (the wake-up does this by itself).
    void Pump();

  signals:
    // The dial shown changed ("" : no rig, or it does not answer).
    void dialChanged(const QString& text);

  private:
    struct Wake;
    StationRuntime* rt_;
    MainWindow* window_;
    std::shared_ptr<Wake> wake_;
    QSocketNotifier* notifier_ = nullptr;
    std::unique_ptr<HamlibRigs> rigs_;
    QString base_title_;
};

}  // namespace mt::ui

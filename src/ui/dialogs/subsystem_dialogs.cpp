/*
 * Ties command numbers to the functions that open the dialogs. RegisterSubsystemDialogs fills the
 * host's table, and an opener later gets the runtime, the parent window and the command that was
 * chosen. Except for the send-file and sound card dialogs, the openers pass on a callback that
 * reports the same command to StationDialogEnded when the dialog closes. These callbacks hold the
 * runtime by reference, so it must outlive an open dialog.
 */
#include "ui/dialogs/subsystem_dialogs.h"

#include "audio/snd_modem.h"

#include "aids/aids.h"
#include "aids/aids_commands.h"
#include "station/station_runtime.h"
#include "trx/trx_dialogs.h"
#include "ui/dialogs/device_info_system.h"
#include "ui/dialogs/field_dialogs.h"
#include "ui/dialogs/macro_editor_dialog.h"
#include "ui/dialogs/sample_rate_window.h"
#include "ui/dialogs/send_file_dialog.h"
#include "ui/dialogs/sound_card_dialog.h"
#include "ui/dialogs/transceiver_dialogs.h"

namespace mt::ui {

namespace {
constexpr int kCmdAbout = CommandId(Command::About);
}

void AddStationSound(StationRuntime& rt, DeviceReportInputs* in) {
    // Before the start nothing is filled in, and the report keeps whatever the caller had put
    // there.
    if (!rt.Started()) return;
    in->has_station = true;
    if (SoundDevice* d = rt.platform().sound) {
        if (d->HasInput()) in->input_in_use = d->Name(SoundDirection::Input);
        if (d->HasOutput()) in->output_in_use = d->Name(SoundDirection::Output);
    }
    // The loss counts come from the modem, not from the device, so they are reported even when
    // there is no sound device.
    in->input_overruns = rt.snd()->InputOverruns;
    in->output_underruns = rt.snd()->OutputUnderruns;
}

void RegisterSubsystemDialogs(DialogHost& host, DeviceReportSource report) {
    host.Register(kCmdAbout, [report](StationRuntime& rt, QWidget* parent, int command) {
        DeviceReportSource gather = report ? report : [parent] { return GatherDeviceReport(parent); };
        // Wraps the gathering so that the station's devices and counts are read each time the
        // source is called, not once when the opener is registered.
        DeviceReportSource source = [gather, &rt] {
            DeviceReportInputs in = gather();
            AddStationSound(rt, &in);
            return in;
        };
        OpenAboutSheet(parent, source, rt.station()->aids, [&rt, command] { StationDialogEnded(rt, command); });
    });
    host.Register(kCmdStationInfo, [](StationRuntime& rt, QWidget* parent, int command) {
        OpenStationInfo(rt.station()->aids, parent, [&rt, command](bool) { StationDialogEnded(rt, command); });
    });
    host.Register(kCmdQso, [](StationRuntime& rt, QWidget* parent, int command) {
        OpenQsoDialog(rt.station()->aids, rt.station()->ActiveChannel(), parent,
                      [&rt, command](bool) { StationDialogEnded(rt, command); });
    });
    // One opener serves the whole run of macro commands, and the distance from the first command
    // is the macro's index: kCmdMacroEditFirst + 3 edits index 3. The second argument is the last
    // command of the run, hence the - 1.
    host.Register(kCmdMacroEditFirst, kCmdMacroEditFirst + kMacroCount - 1,
                  [](StationRuntime& rt, QWidget* parent, int command) {
                      Channel* ch = rt.station()->ActiveChannel();
                      // Without an active channel the editor gets mode 0.
                      OpenMacroEditor(rt.station()->aids, command - kCmdMacroEditFirst, ch ? ch->Mode : 0, parent,
                                      // Rebuilds the Macros menu, after OK and after Cancel.
                                      [&rt, command](bool) { StationDialogEnded(rt, command); });
                  });
    host.Register(kCmdMacroSendFile,
                  [](StationRuntime& rt, QWidget* parent, int) { OpenSendFileDialog(rt.station()->aids, parent); });
    host.Register(kCmdSampleRate, [](StationRuntime& rt, QWidget* parent, int command) {
        // The runtime closed the sound input for the dialog; it opens it again when
        // the dialog ends, also when the dialog could not be made.
        if (!OpenSampleRateDialog(rt.snd(), rt.clock(), parent,
                                  [&rt, command](bool) { StationDialogEnded(rt, command); }))
            StationDialogEnded(rt, command);
    });
    host.Register(kCmdTrxSetup, [](StationRuntime& rt, QWidget* parent, int command) {
        // A null result means no sheet was opened and its callback will not run, so the end is
        // reported here instead. Otherwise the callback alone reports it.
        if (!OpenTrxSetupSheet(rt.trx(), rt.snd(), rt.platform().serial, parent,
                               [&rt, command](bool) { StationDialogEnded(rt, command); }))
            StationDialogEnded(rt, command);
    });
    host.Register(kCmdSoundCard, [](StationRuntime& rt, QWidget* parent, int) { OpenSoundCardDialog(rt, parent); });
    host.Register(kCmdTrxFrequency, [](StationRuntime& rt, QWidget* parent, int command) {
        if (!OpenTrxKeypad(rt.trx(), rt.snd(), parent, [&rt, command](bool) { StationDialogEnded(rt, command); }))
            StationDialogEnded(rt, command);
    });
}

}  // namespace mt::ui

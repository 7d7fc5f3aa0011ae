// Transceiver keying: VOX, serial PTT on DTR/RTS, the ATS3 types, CAT control of a
// rig (PTT by command, its dial read back), and the TX delay and tail silences
// framing every transmission.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/serial_port.h"
#include "trx/rig_control.h"

namespace mt {

struct SndModem;
class Host;
class SettingsStore;

enum TrxType {
    TrxVox = 0,
    TrxPttTone = 1,
    TrxPttCom = 2,
    TrxAts3Bell202 = 3,
    TrxAts3Manchester = 4,
    TrxHamlib = 5,  // a rig under CAT control: PTT by command, dial and mode read back
};
inline constexpr int kTrxTypeCount = 6;
inline constexpr int kTrxMaxTimeoutMinutes = 999;

// The BELL202 oscillator of the ATS3 coder (trx/ats3.h): one per transceiver control,
// zero at start-up and never reset, so the tone runs on across transmissions.
struct Bell202State {
    uint32_t Bell202Phase = 0;  // 2^32 per turn
    int Bell202Offset = 0;      // 0..2: thirds from the end of the last span to the next sample
};

struct TrxCtrl {
    int Type = 0;
    int COM = 1;                             // serial port number 1..9
    int TxDelay = 0;                         // ms, 0..500 (more is stored but sends 500)
    int TxTail = 0;                          // ms, 0..500 (more is stored but sends 500)
    int Ats3Preamble = 50;                   // ms
    int Ats3Postamble = 50;                  // ms
    int Ats3FreqOffset = 9232;               // 1/16 Hz (577 Hz)
    int TxTimeoutMinutes = 10;               // an over longer than this is ended; 0: no limit
    int RigModel = 0;                        // TrxHamlib: the control library's model number
    std::string RigPort;                     // TrxHamlib: serial device or host:port ("": the model's default)
    int RigSpeed = 0;                        // TrxHamlib: serial baud rate (0: the model's default)
    std::unique_ptr<SerialLine> PortHandle;  // run-time only
    int FrameBits = 0;                       // run-time only: 0, 3 or 6
    Bell202State Bell202;                    // run-time only

    // TrxHamlib at run time: the rig (null without a factory or for another type)
    // and whether PTT is wanted on (an over is on the air).
    std::unique_ptr<RigControl> Rig;
    bool RigPttOn = false;

    // Platform: where ports come from, where messages go, where settings live.
    SerialPorts* Ports = nullptr;
    Host* host = nullptr;
    SettingsStore* Settings = nullptr;
    RigFactory* Rigs = nullptr;  // null: no CAT control (TrxHamlib keys nothing)
};

inline bool TrxTypeIsAts3(int type) { return type == TrxAts3Bell202 || type == TrxAts3Manchester; }
inline bool TrxIsAts3(const TrxCtrl* t) { return t && TrxTypeIsAts3(t->Type); }

void TrxCtrlInit(TrxCtrl* trx, SerialPorts* ports, Host* host, SettingsStore* settings);
void TrxCtrlSetDefaults(TrxCtrl* trx);
void TrxCtrlLoad(TrxCtrl* trx);
void TrxCtrlSave(TrxCtrl* trx);
void TrxCtrlCopy(TrxCtrl* dst, const TrxCtrl* src);
void TrxCtrlRelease(TrxCtrl* trx);
void TrxSetPtt(TrxCtrl* trx, int on);
void TrxSendTxDelay(TrxCtrl* trx, SndModem* snd);
void TrxSendTxTail(TrxCtrl* trx, SndModem* snd);

// CAT control (trx_rig.cpp). Attach gives the control its rig factory and opens the
// rig the settings name; Apply (after the setup sheet) opens, replaces or closes it
// to match them. Both return at once: the rig connects on its own thread.
void TrxRigAttach(TrxCtrl* trx, RigFactory* rigs);
void TrxRigApply(TrxCtrl* trx);
RigConfig TrxRigConfig(const TrxCtrl* trx);
// The rig's reports, on the engine thread: the dial goes to *dial (unknown while the
// rig is down); a rig lost or refusing PTT shows one message. end_over: PTT was on,
// the over must end now (TX kill).
struct TrxRigPumpResult {
    bool dial_changed = false;
    bool end_over = false;
};
TrxRigPumpResult TrxRigPump(TrxCtrl* trx, RigDial* dial);

// ATS3 control bursts inside a transmission (the coders and the stand-alone
// burst are in trx/ats3.h). Each does nothing unless the type is an ATS3 type.
void Ats3SendPreamble(TrxCtrl* trx, SndModem* snd);
void Ats3SendPostamble(TrxCtrl* trx, SndModem* snd);
void Ats3SendEndOfData(TrxCtrl* trx, SndModem* snd);
void Ats3SendGap(TrxCtrl* trx, SndModem* snd);
// Frequencies and spacings in 1/16 Hz.
void Ats3SendToneMode(TrxCtrl* trx, SndModem* snd, int lowest_tone, int spacing);
// One tone-mode frame (the tone index with the frame's marker bit) and idle filling
// a symbol of `samples` samples at 8000/s.
void Ats3SendSymbol(TrxCtrl* trx, SndModem* snd, int value, int samples);
void Ats3SendCarrierMode(TrxCtrl* trx, SndModem* snd, int freq);
void Ats3TuneStep(TrxCtrl* trx, SndModem* snd);  // one key-down frame and idle while tuning

}  // namespace mt

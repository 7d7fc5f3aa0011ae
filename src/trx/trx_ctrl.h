// Transceiver keying: VOX, serial PTT on DTR/RTS, the ATS3 types, and the TX delay
// and tail silences framing every transmission.
#pragma once
#include <memory>

#include "platform/serial_port.h"

namespace mt {

struct SndModem;
class Host;
class SettingsStore;

enum TrxType { TrxVox = 0, TrxPttTone = 1, TrxPttCom = 2, TrxAts3Bell202 = 3, TrxAts3Manchester = 4 };

struct TrxCtrl {
    int Type = 0;
    int COM = 1;                             // serial port number 1..9
    int TxDelay = 0;                         // ms, 0..500 (more is stored but sends 500)
    int TxTail = 0;                          // ms, 0..500 (more is stored but sends 500)
    int Ats3Preamble = 50;                   // ms
    int Ats3Postamble = 50;                  // ms
    int Ats3FreqOffset = 9232;               // 1/16 Hz (577 Hz)
    int TxTimeoutMinutes = 10;               // an over longer than this is ended; 0: no limit
    std::unique_ptr<SerialLine> PortHandle;  // run-time only
    int FrameBits = 0;                       // run-time only: 0, 3 or 6

    // Platform: where ports come from, where messages go, where settings live.
    SerialPorts* Ports = nullptr;
    Host* host = nullptr;
    SettingsStore* Settings = nullptr;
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

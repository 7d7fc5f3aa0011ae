// PSK symbols for an ATS3 transceiver: the transceiver makes the carrier itself and
// is told each phase change by short carrier-mode frames in the sound output.
#pragma once

namespace mt {

struct TrxCtrl;
struct SndModem;

// How one PSK symbol is framed: idle for a whole symbol, or frame 1, idle, frame
// (2 + phase state), idle.
struct PskAts3Frames {
    bool idle_only;   // symbol 2, no phase change
    int frame2;       // value of the second 3-bit frame, 2..5
    int idle;         // idle after each frame: thirds of a sample (BELL202) or samples
    int symbol_idle;  // idle_only: the whole symbol, same units
};

// Advances the phase state (0..3, kept by the modem) for symbol s of L samples and
// returns its framing for transceiver type `type`. Symbols too short for two frames
// get no idle at all rather than a negative one.
PskAts3Frames PskAts3Plan(int type, int* phase_state, int symbol_len, int s);

// Sends one symbol through the ATS3 line coder of trx.
void PskAts3Symbol(TrxCtrl* trx, SndModem* snd, int* phase_state, int symbol_len, int s);

}  // namespace mt

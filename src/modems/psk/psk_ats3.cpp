#include "modems/psk/psk_ats3.h"

#include "audio/snd_modem.h"
#include "trx/ats3.h"
#include "trx/trx_ctrl.h"

namespace mt {

PskAts3Frames PskAts3Plan(int type, int* phase_state, int symbol_len, int s) {
    PskAts3Frames f{};
    const bool bell = type == TrxAts3Bell202;
    if (s == 2) {
        f.idle_only = true;
        f.symbol_idle = bell ? 3 * symbol_len : symbol_len;
        return f;
    }
    // Quarter turns the carrier advances for symbols 0, 1 and 3 as the audio
    // transmitter would send them.
    static constexpr int kAdvance[4] = {2, 3, 0, 1};
    *phase_state = (*phase_state + kAdvance[s & 3]) & 3;
    f.frame2 = 2 + *phase_state;
    f.idle = bell ? (3 * symbol_len - 200) >> 1 : (symbol_len - 40) >> 1;
    if (f.idle < 0) f.idle = 0;  // PSK125F: no room for idle between the two frames
    return f;
}

void PskAts3Symbol(TrxCtrl* trx, SndModem* snd, int* phase_state, int symbol_len, int s) {
    const PskAts3Frames f = PskAts3Plan(trx->Type, phase_state, symbol_len, s);
    if (f.idle_only) {
        Ats3SendIdle(trx, snd, f.symbol_idle);
        return;
    }
    // A phase change: frame 1 marks the symbol, the second frame carries the new
    // quarter-turn phase state, each followed by half of what remains of the symbol.
    Ats3SendFrame(trx, snd, 1, 3);
    Ats3SendIdle(trx, snd, f.idle);
    Ats3SendFrame(trx, snd, f.frame2, 3);
    Ats3SendIdle(trx, snd, f.idle);
}

}  // namespace mt

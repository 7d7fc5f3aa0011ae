// The command handler of the station.
#include "engine/station_runtime.h"

namespace mt {

bool StationCommandRefusedWhileTransmitting(int) { return false; }

int StationCommand(StationRuntime& rt, int id) {
    Station* st = rt.station();
    switch (id) {
        case kCmdSend:
        case kCmdStartInternal: StationStartTx(st, false); return 1;
        case kCmdTune: StationStartTx(st, true); return 1;
        case kCmdTxStop: StationTxStop(st); return 1;
        case kCmdTxKill: StationTxKill(st); return 1;
        default: return 0;
    }
}

}  // namespace mt

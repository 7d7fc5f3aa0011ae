// Do-nothing definitions so that everything links while the channel engine is built.
// Each is replaced by its real implementation; this file goes when it is empty.
#include "engine/station.h"

namespace mt {

void ModemRegister(int, ModemConstructor) {}
// The null result means that no constructor is known for the given number, and it is the same for
// every number because ModemRegister drops what it is handed.
ModemConstructor ModemConstructorFor(int) { return nullptr; }
// No channel is ever created here, so ChannelFree and StationFreeAll have nothing to release.
Channel* ChannelNew(Station*) { return nullptr; }
void ChannelFree(Channel*) {}
void ChannelSetMode(Channel*) {}
void ChannelSelectMode(Channel*, int) {}
void ChannelSelectSubmode(Channel*, int) {}
// States 0 and 1 count as idle and every other state as transmitting. A null channel gives false,
// which StationTxStop and StationTxKill rely on: they pass the active channel here before they
// dereference it.
bool ChannelIsTransmitting(const Channel* ch) { return ch && ch->State != 0 && ch->State != 1; }
void ChannelClearSlots(Channel*) {}
void ChannelDeliverRx(Channel*, int) {}
int ChannelNextTxChar(Channel*) { return -1; }
void ChannelEchoTx(Channel*, int) {}
void ChannelShowChar(Channel*, int, int) {}
void ChannelFlushPending(Channel*) {}
void ChannelRepaintTitle(Channel*) {}
std::u16string ChannelLabel(const Channel*) { return u""; }
void ChannelClearRx(Channel*) {}
void ChannelClearTx(Channel*) {}
std::u16string ControlCharLogText(int) { return u""; }
void ChannelAppendTx(Channel*, const std::u16string&) {}
// Zero says the transmission has not finished, so PumpFromCommand returns at once and queues no
// closing silence.
int ChannelPumpTx(Channel*) { return 0; }
int ChannelTxDriverStep(Channel*) { return 0; }
void ChannelResetToRx(Channel*) {}

int StationOpenFirstChannel(Station*) { return 0; }
int StationNewChannel(Station*) { return 0; }
int StationCloseActive(Station*) { return 0; }
int StationCloseChannel(Station*, int) { return 0; }
int StationCloseOthers(Station*) { return 0; }
int StationActivate(Station*, int) { return 0; }
void StationFreeAll(Station*) {}
void ChannelApplyIdentifiedMode(Station*, int, int, int) {}
void StationStartTx(Station*, bool) {}
void StationTxStop(Station*) {}
void StationTxKill(Station*) {}
void StationDispatchInput(Station*, const int16_t*, int) {}

}  // namespace mt

// The RTTY modem's operation slots (internal to the family).
#pragma once
#include <cstdint>

namespace mt {

struct Channel;

void RttyRxBlock(Channel* ch, const int16_t* samples, int count);
void RttyTxStart(Channel* ch);
int RttyTxStep(Channel* ch);

}  // namespace mt

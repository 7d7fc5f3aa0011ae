// Registers every modem family's constructor with the channel engine.
#pragma once

namespace mt {

void RegisterAllModems();

}  // namespace mt

// Placeholder definitions of the station fixture until it is built on the real engine.
#include "support/station_fixture.h"

namespace mt::test {

struct StationFixtureImpl {};
StationFixture::StationFixture() = default;
StationFixture::~StationFixture() = default;
Station* StationFixture::station() { return nullptr; }
SndModem* StationFixture::snd() { return nullptr; }
TrxCtrl* StationFixture::trx() { return nullptr; }
Channel* StationFixture::Active() { return nullptr; }
Channel* StationFixture::ChannelAt(int) { return nullptr; }
Channel* StationFixture::NewChannel() { return nullptr; }
void StationFixture::SetMode(Channel*, int, int) {}
std::vector<int16_t> StationFixture::Transmit(const std::u16string&, int) { return {}; }
std::u16string StationFixture::Receive(const std::vector<int16_t>&, int) { return {}; }
std::u16string StationFixture::RxText(int) { return {}; }

}  // namespace mt::test

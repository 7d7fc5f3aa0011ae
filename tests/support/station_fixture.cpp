/*
 * Passes the fixture's calls on to one headless station that it owns; Transmit and Receive wrap
 * theirs so that a test gets the played samples or the pane text as a return value.
 */
#include "support/station_fixture.h"

#include "headless/headless_station.h"

namespace mt::test {

struct StationFixtureImpl {
    HeadlessStation hs;
};

StationFixture::StationFixture() : impl_(std::make_unique<StationFixtureImpl>()) {}
// Defined here, after StationFixtureImpl is complete, because unique_ptr needs the whole type to
// delete it.
StationFixture::~StationFixture() = default;

Station* StationFixture::station() { return impl_->hs.station(); }
SndModem* StationFixture::snd() { return impl_->hs.snd(); }
TrxCtrl* StationFixture::trx() { return impl_->hs.trx(); }
Channel* StationFixture::Active() { return impl_->hs.Active(); }
Channel* StationFixture::ChannelAt(int n) { return impl_->hs.ChannelAt(n); }
Channel* StationFixture::NewChannel() { return impl_->hs.NewChannel(); }
void StationFixture::SetMode(Channel* ch, int mode, int submode) { impl_->hs.SetMode(ch, mode, submode); }

std::vector<int16_t> StationFixture::Transmit(const std::u16string& text, int max_seconds) {
    std::vector<int16_t> played;
    impl_->hs.Transmit(text, &played, max_seconds);
    return played;
}

// n only picks the pane to read; it does not steer the samples to a channel.
std::u16string StationFixture::Receive(const std::vector<int16_t>& samples, int n) {
    impl_->hs.Receive(samples);
    return RxText(n);
}

std::u16string StationFixture::RxText(int n) { return impl_->hs.RxText(n); }

}  // namespace mt::test

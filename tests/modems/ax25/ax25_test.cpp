// The inert AX25 modem: fills its slots, keeps Bandwidth and Submode, produces
// nothing, and frees itself.
#include <gtest/gtest.h>

#include "engine/channel.h"
#include "engine/station.h"
#include "modems/ax25/ax25.h"

namespace mt {
namespace {

TEST(Ax25Modem, InertSlotsAndCleanRelease) {
    ModemSet modems;
    modems.ctor[ModeAx25] = Ax25New;
    Channel* ch = ChannelNew(nullptr, &modems);
    ASSERT_NE(ch, nullptr);
    ch->Bandwidth = 1234;
    ch->Submode = 33012;
    ch->Mode = ModeAx25;
    ChannelSetMode(ch);
    ASSERT_NE(ch->Modem, nullptr);
    EXPECT_EQ(ch->Bandwidth, 1234);
    EXPECT_EQ(ch->Submode, 33012);
    ASSERT_TRUE(ch->HasModem() && ch->HasReceiver());

    auto* m = static_cast<Ax25Modem*>(ch->Modem);
    m->state = 5;
    ch->StartTransmit();
    EXPECT_EQ(m->state, 0);
    m->state = 5;
    ch->ResetReceiver();
    EXPECT_EQ(m->state, 0);
    int16_t samples[16] = {1000, -1000};
    ch->ReceiveBlock(samples, 16);
    ch->ReceiveBlock(nullptr, 0);
    EXPECT_EQ(ch->TransmitStep(), 0);

    ch->Destroy(ch);
    EXPECT_EQ(ch->Modem, nullptr);
    EXPECT_FALSE(ch->HasModem());
    EXPECT_EQ(ch->Destroy, nullptr);
    ChannelFree(ch);
}

}  // namespace
}  // namespace mt

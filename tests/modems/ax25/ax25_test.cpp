// The inert AX25 modem: built for its mode, keeps Bandwidth and Submode, produces
// nothing, and frees itself.
#include <gtest/gtest.h>

#include "engine/channel.h"
#include "engine/station.h"
#include "modems/ax25/ax25.h"

namespace mt {
namespace {

TEST(Ax25Modem, InertAndCleanRelease) {
    ModemSet modems;
    modems.make[ModeAx25] = Ax25New;
    Channel* ch = ChannelNew(nullptr, &modems);
    ASSERT_NE(ch, nullptr);
    // Both values are set before ChannelSetMode, so the checks after it show that building the
    // modem leaves them alone.
    ch->Bandwidth = 1234;
    ch->Submode = 33012;
    ch->Mode = ModeAx25;
    ChannelSetMode(ch);
    ASSERT_NE(ch->modem, nullptr);
    EXPECT_EQ(ch->Bandwidth, 1234);
    EXPECT_EQ(ch->Submode, 33012);
    ASSERT_TRUE(ch->HasModem() && ch->HasReceiver());

    auto* m = dynamic_cast<Ax25Modem*>(ch->modem.get());
    ASSERT_NE(m, nullptr);
    // A nonzero state goes in before each call, so reading 0 afterwards proves that the call
    // itself cleared it.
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

    // The channel owns the modem, so m dangles from here on and only the channel may be examined.
    ch->DropModem();
    EXPECT_EQ(ch->modem, nullptr);
    EXPECT_FALSE(ch->HasModem());
    ChannelFree(ch);
}

}  // namespace
}  // namespace mt

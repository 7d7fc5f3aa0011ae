/*
 * Feeds a recording to an RTTY receiver sample by sample and prints the bits entering its ring,
 * then the decoded text, without asserting anything.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "modems/rtty/rtty.h"
#include "engine/modes.h"
#include "modems/cw/peer_tools.h"
#include "support/bare_channel.h"
#include "support/signal_tools.h"
namespace mt { namespace {
using namespace test;
TEST(ExploreRtty, Decisions) {
    auto s = ReadWav("/tmp/rxs/m.wav");
    BareChannel rx(ModeRtty, RttyNew, 33017);
    rx.ch.RxFreq = 1500 * 16;
    auto* m = (RttyModem*)rx.ch.Modem;
    std::string bits;
    int lastpos = -1;
    for (size_t i = 0; i < 4000 && i < s.size(); ++i) {
        rx.ch.RxBlock(&rx.ch, &s[i], 1);
        // Adding kRttyRingLen - 1 before the modulus reaches the newest slot even when ring_pos is
        // 0.
        if (m->ring_count != lastpos) { bits += char('0' + m->ring[(m->ring_pos + kRttyRingLen - 1) % kRttyRingLen]); lastpos = m->ring_count; if (m->ring_count == 0) bits += '|'; }
    }
    std::printf("%s\n[%s]\n", bits.c_str(), Narrow(rx.RxText()).c_str());
}
}}

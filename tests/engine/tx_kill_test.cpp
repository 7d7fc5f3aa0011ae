// TX kill in the middle of the text: the unsent rest stays in the transmit pane
// without its end marks, and the next over sends exactly that text.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_fixture.h"

namespace mt::test {
namespace {

bool HasMark(const std::u16string& s) {
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c == RxMark || c == RxClearMark; });
}

TEST(TxKill, LeavesTheUnsentTextWithoutEndMarksForTheNextOver) {
    // Longer than the output queue takes at once, so the kill comes while text is unsent.
    const std::u16string lead(400, u'a');
    struct Case {
        std::u16string pane, sent;  // sent: the echo of both overs
    } cases[] = {
        {lead + RxMark, lead},
        {lead + RxClearMark, lead},
        {lead + RxMark + u"bc" + RxClearMark + u"d", lead + u"bcd"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EngineStation es;
        Channel* ch = es.Active();
        ChannelAppendTx(ch, c.pane);
        StationStartTx(&es.st, false);
        SndPumpEvents(&es.snd);
        StationTxKill(&es.st);
        ASSERT_EQ(ch->State, TxState::Receiving);
        ASSERT_LT(ch->TxReadPos, int(lead.size()));
        const std::u16string left = PaneText(ch->TxWindow);
        EXPECT_FALSE(HasMark(left));
        EXPECT_EQ(left.size(), c.sent.size());  // nothing typed or queued is lost

        StationStartTx(&es.st, false);
        StationTxStop(&es.st);
        ASSERT_TRUE(es.RunUntilReceiving());
        EXPECT_EQ(PaneText(ch->RxWindow), c.sent);
    }
}

}  // namespace
}  // namespace mt::test

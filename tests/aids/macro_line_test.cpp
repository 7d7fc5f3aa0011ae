// A macro's text starts on a line of its own in the transmit pane.
#include <gtest/gtest.h>

#include "aids/aids_fixture.h"
#include "aids/macro_expand.h"
#include "aids/utf.h"

namespace mt {
namespace {

using test::AidsTest;

TEST_F(AidsTest, ExpansionStartsOnItsOwnLine) {
    const std::u16string mark(1, RxMark);
    struct Case {
        std::u16string pane, text, queued;
    } cases[] = {
        {u"G0TST K", u"cq cq cq", u"G0TST K\r\ncq cq cq"},
        {u"G0TST K\r\n", u"cq", u"G0TST K\r\ncq"},
        {u"", u"cq", u"cq"},
        {u"abc", u"\r\ncq", u"abc\r\ncq"},                  // its own line break is enough
        {u"abc" + mark, u"cq", u"abc" + mark + u"\r\ncq"},  // the mark is not shown
        {u"abc\r\n" + mark, u"cq", u"abc\r\n" + mark + u"cq"},
        {u"abc", u"$rx", u"abc" + mark},  // nothing shown: no break
        {u"abc", u"$rx k", u"abc" + mark + u"\r\n k"},
        {u"abc", u"$tx\r\n$mycall", u"abc\r\nNOCALL"},
        {u"abc", u"$call", u"abc"},  // an empty field shows nothing
    };
    for (const Case& c : cases) {
        ChannelClearTx(ch());
        ChannelAppendTx(ch(), c.pane);
        MacroExpand(&aids, ch(), c.text, 0);
        EXPECT_EQ(Utf8FromUtf16(Queued()), Utf8FromUtf16(c.queued))
            << Utf8FromUtf16(c.pane) << " + " << Utf8FromUtf16(c.text);
    }
}

}  // namespace
}  // namespace mt

// The receive text as the core holds it: line breaks as CR LF, the limit, ranges
// that would split a break, and the changes its view is told of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/memory_text_pane.h"

namespace mt {
namespace {

// Writes down what a view would be told.
struct Recorder : PaneTextObserver {
    std::vector<std::u16string> log;
    void Appended(const std::u16string& t) override { log.push_back(u"+" + t); }
    void Replaced(int from, int removed, const std::u16string& t) override {
        std::u16string entry = u"=";
        entry.push_back(char16_t(u'0' + from));
        entry.push_back(char16_t(u'0' + removed));
        log.push_back(entry + t);
    }
    void Cleared() override { log.push_back(u"clear"); }
};

TEST(PaneText, EveryLineBreakIsHeldAsCrLf) {
    PaneText t;
    t.SelectEnd();
    t.ReplaceSelection(u"ab\r\ncd\nx\ry");
    EXPECT_EQ(t.Text(), u"ab\r\ncd\r\nx\r\ny");
    EXPECT_EQ(t.Length(), 12);
    EXPECT_EQ(t.CharAt(12), u'\0');
    t.SetFromView(u"1\n2\r3");
    EXPECT_EQ(t.Text(), u"1\r\n2\r\n3");
}

TEST(PaneText, RangesNeverSplitALineBreak) {
    struct Case {
        int from, to;
        std::u16string expect;
    };
    // "x\r\ny": the CR at 1, the LF at 2.
    const Case cases[] = {
        {2, 3, u"xy"},      // from inside the pair: the whole break goes
        {3, 4, u"x\r\n"},   // the last character
        {1, 2, u"x\r\ny"},  // ends inside the pair: nothing goes
        {0, 2, u"\r\ny"},   // same, from the start
        {2, 4, u"x"},       // half the break and what follows
    };
    for (const Case& c : cases) {
        PaneText t;
        t.ReplaceSelection(u"x\r\ny");
        t.Select(c.from, c.to);
        t.ReplaceSelection(u"");
        EXPECT_EQ(t.Text(), c.expect) << c.from << ".." << c.to;
    }
}

TEST(PaneText, TheLimitTakesWhatFitsButNeverHalfABreak) {
    PaneText t(6);
    t.ReplaceSelection(u"abcd\r\nef");
    EXPECT_EQ(t.Text(), u"abcd\r\n");
    t.Clear();
    t.ReplaceSelection(u"abcde\nf");
    EXPECT_EQ(t.Text(), u"abcde");
    t.Select(0, 2);
    t.ReplaceSelection(u"XYZ");  // two go, three fit
    EXPECT_EQ(t.Text(), u"XYZcde");
    EXPECT_EQ(t.SelectionStart(), 3);
}

TEST(PaneText, TheViewIsToldOfEveryChangeButNotOfItsOwn) {
    PaneText t;
    Recorder r;
    t.SetObserver(&r);
    t.SelectEnd();
    t.ReplaceSelection(u"abc");
    t.SelectEnd();
    t.ReplaceSelection(u"\n");
    t.Select(0, 2);
    t.ReplaceSelection(u"");
    t.Select(0, 0);
    t.ReplaceSelection(u"");  // nothing changed, nothing told
    t.SetFromView(u"edited");
    t.Clear();
    EXPECT_EQ(r.log, (std::vector<std::u16string>{u"+abc", u"+\r\n", u"=02", u"clear"}));
    EXPECT_EQ(t.Length(), 0);
}

}  // namespace
}  // namespace mt

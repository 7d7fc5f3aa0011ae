// Cost of a received character in the window's receive panes: the engine's display
// path (ChannelShowChar) into real panes shown offscreen, one event-loop turn (and
// so one repaint) per character. "widget" is the pane whose Qt document is the
// engine's buffer (how the transmit pane still works); "view" is the receive pane
// as the station builds it, a view of the core's text. BM_TenPanesBlock gives each
// turn a block of characters per pane, as one pump of the sound device's blocks
// does, with the views' changes batched per block ("batch" 1, as the window does)
// or applied one by one ("batch" 0).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "engine/station.h"
#include "ui/text_pane_edit.h"

namespace {

using mt::ui::PaneEdit;

// Received text as a CW or FELDHELL receiver gives it: words, no line breaks.
std::u16string Words(size_t n) {
    static const std::u16string kText = u"CQ CQ DE M0ABC M0ABC PSE K UR RST 599 5NN NAME JO QTH LONDON ";
    std::u16string out;
    while (out.size() < n) out += kText;
    out.resize(n);
    return out;
}

// Lines of about 60 characters, as a keyboard mode's text arrives.
std::u16string Lines(size_t n) {
    std::u16string out;
    while (out.size() < n) out += Words(58) + u"\r\n";
    out.resize(n);
    return out;
}

struct Panes {
    QWidget window;
    std::vector<PaneEdit*> edits;
    std::vector<std::unique_ptr<mt::TextPane>> panes;
    std::vector<std::unique_ptr<mt::Channel>> channels;

    Panes(int count, bool view, const std::u16string& fill) {
        window.resize(480, 64 * count);
        for (int i = 0; i < count; ++i) {
            auto* e = new PaneEdit(PaneEdit::Kind::Receive, nullptr, &window);
            e->setGeometry(0, 64 * i, 480, 64);
            e->setFocusPolicy(Qt::NoFocus);  // the operator works elsewhere: nothing is held back
            edits.push_back(e);
            if (view)
                panes.push_back(std::make_unique<mt::ui::QtViewedPane>(e));
            else
                panes.push_back(std::make_unique<mt::ui::QtTextPane>(e));
            panes.back()->SelectEnd();
            panes.back()->ReplaceSelection(fill);
            auto ch = std::make_unique<mt::Channel>();
            ch->RxWindow = panes.back().get();
            ch->Layout = 1;
            ch->PendingCapacity = 0;
            channels.push_back(std::move(ch));
        }
        window.show();
        QApplication::processEvents();
    }
};

void Run(benchmark::State& state, int count, bool view, const std::u16string& fill) {
    Panes p(count, view, fill);
    const std::u16string more = fill.find(u'\r') == std::u16string::npos ? Words(4096) : Lines(4096);
    size_t at = 0;
    for (auto _ : state) {
        const char16_t c = more[at++ % more.size()];
        for (auto& ch : p.channels) mt::ChannelShowChar(ch.get(), c, 0);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["pane_chars"] = double(p.panes[0]->Length());
}

// Ten shown views full of lines, "chars" characters per pane and turn.
void BM_TenPanesBlock(benchmark::State& state) {
    Panes p(10, true, Lines(60000));
    const std::u16string more = Lines(4096);
    const int chars = int(state.range(0));
    const bool batch = state.range(1) != 0;
    size_t at = 0;
    for (auto _ : state) {
        {
            std::optional<mt::ui::PaneBatch> b;
            if (batch) b.emplace();
            for (int i = 0; i < chars; ++i, ++at)
                for (auto& ch : p.channels) mt::ChannelShowChar(ch.get(), more[at % more.size()], 0);
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * chars * 10);
}

// One shown pane whose text is one line of 60,000 characters and more.
void BM_LongLine(benchmark::State& state) { Run(state, 1, state.range(0) != 0, Words(60000)); }
// Ten shown panes, each full of lines.
void BM_TenPanes(benchmark::State& state) { Run(state, 10, state.range(0) != 0, Lines(60000)); }

}  // namespace

BENCHMARK(BM_LongLine)->ArgName("view")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenPanes)->ArgName("view")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenPanesBlock)
    ->ArgNames({"chars", "batch"})
    ->ArgsProduct({{1, 4, 16}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

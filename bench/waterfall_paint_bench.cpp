// The window's cost of the waterfall per input block (1024 samples at 8000/s, one
// line at the "&Normal" zoom and speed) in a 1366-pixel-wide strip, the line
// stretched over it, painted offscreen: the line computed, the picture scrolled and
// the new row painted (new_row); the same with the scale strip redrawn as a marks
// change does now (marks_strip); and with the whole picture rebuilt and repainted,
// as every marks redraw did before (marks_full). CPU time per block; the share of a
// core in real time is that time times 7.8 blocks per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "ui/waterfall_widget.h"
#include "waterfall/waterfall_display.h"
#include "waterfall_band.h"

namespace {

enum Marks { kNone, kStrip, kFull };

void BM_WaterfallBlock(benchmark::State& state) {
    const auto marks = Marks(state.range(0));
    mt::WaterfallDisplay display(nullptr, nullptr);
    display.SetZoom(0, true);
    display.SetSpeed(1);
    mt::ui::WaterfallWidget widget(&display, nullptr, nullptr);
    widget.resize(1366, 220);
    widget.show();
    QApplication::processEvents();
    const std::vector<int16_t> audio = WaterfallBand(8000 * 8);
    constexpr int kBlock = 1024;
    size_t at = 0;
    for (auto _ : state) {
        if (at + kBlock > audio.size()) at = 0;
        display.AddSamples(&audio[at], kBlock);
        at += kBlock;
        if (marks == kStrip) widget.RedrawScale();
        if (marks == kFull) widget.RedrawAll();
        QApplication::processEvents();
    }
    benchmark::DoNotOptimize(display.LinesComputed());
    state.SetLabel(marks == kNone ? "new_row" : marks == kStrip ? "marks_strip" : "marks_full");
}
BENCHMARK(BM_WaterfallBlock)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

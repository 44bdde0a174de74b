// The cost of loading the main window: with every drop-down filled in each of
// the two ways Qt offers, beside the same window with empty drop-downs.
#include "builder/window/Form1.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

namespace {

using vellmark::Form1;

// Each pass builds a Form1 and destroys it at the end of the loop body, so construction and
// destruction are both timed; handing the value of combo(95) to DoNotOptimize keeps the window's
// work from being optimized away.
void loadMainWindow(benchmark::State& state, Form1::DropDowns fill) {
    for (auto _ : state) {
        Form1 window(fill);
        benchmark::DoNotOptimize(window.combo(95));
    }
}

// The three benchmarks differ only in the DropDowns value passed on.
void BM_LoadEmptyDropDowns(benchmark::State& state) {
    loadMainWindow(state, Form1::DropDowns::Empty);
}
void BM_LoadEachListAdded(benchmark::State& state) {
    loadMainWindow(state, Form1::DropDowns::EachList);
}
void BM_LoadSharedModels(benchmark::State& state) {
    loadMainWindow(state, Form1::DropDowns::SharedModel);
}

// Loading and showing: a shown drop-down may do work that a hidden one defers.
void loadAndShow(benchmark::State& state, Form1::DropDowns fill) {
    // processEvents runs the events that showing posts before the pass ends, so their work counts
    // in the time.
    for (auto _ : state) {
        Form1 window(fill);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.combo(95));
    }
}
void BM_ShowEmptyDropDowns(benchmark::State& state) {
    loadAndShow(state, Form1::DropDowns::Empty);
}
void BM_ShowEachListAdded(benchmark::State& state) {
    loadAndShow(state, Form1::DropDowns::EachList);
}
void BM_ShowSharedModels(benchmark::State& state) {
    loadAndShow(state, Form1::DropDowns::SharedModel);
}

// Nine repetitions of each benchmark, reported in milliseconds, let the library report aggregates
// such as the mean and median over the runs.
constexpr int kRepetitions = 9;
BENCHMARK(BM_LoadEmptyDropDowns)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_LoadEachListAdded)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_LoadSharedModels)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ShowEmptyDropDowns)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ShowEachListAdded)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ShowSharedModels)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

} // namespace

int main(int argc, char** argv) {
    // Runs on the offscreen platform unless QT_QPA_PLATFORM names one; this must be set before
    // QApplication is constructed, since the platform is chosen then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QApplication comes first so that widgets can be made inside the benchmarks and Qt takes its
    // own arguments out of argv before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

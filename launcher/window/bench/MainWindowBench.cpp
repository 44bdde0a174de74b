// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the main window with 999 entries in each list, beside the same
// window with empty lists in the same run. Ten entries, what the lists show
// without scrolling, tell how much of the difference is painting what is in
// sight rather than the number of entries.
#include "launcher/window/MainWindow.h"

#include "launcher/core/LauncherSettings.h"
#include "platform/window/Desktop.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// A settings folder whose two lists hold `entries` entries each, every other one ticked.
class ListFiles {
  public:
    explicit ListFiles(int entries) {
        write(launcher::parametersFileName, launcher::parametersHeader, "-parameter", false,
              entries);
        write(launcher::parameterMarksFileName, launcher::parameterMarksHeader, "", true, entries);
        write(launcher::modFoldersFileName, launcher::modFoldersHeader, "@Mod_", false, entries);
        write(launcher::modFolderMarksFileName, launcher::modFolderMarksHeader, "", true, entries);
    }
    std::filesystem::path path() const { return dir_.path().toStdString(); }

  private:
    void write(std::string_view name, std::string_view header, const std::string& prefix,
               bool marks, int entries) const {
        std::ofstream out(path() / name, std::ios::binary);
        out << header << "\r\n";
        for (int i = 0; i < entries; ++i)
            out << (marks ? std::string(i % 2 ? "1" : "0") : prefix + std::to_string(i)) << "\r\n";
    }

    QTemporaryDir dir_;
};

void openMainWindow(benchmark::State& state) {
    const ListFiles files(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Opening: loading the lists, building and showing the window, and its
        // first paint. Closing it again is not timed.
        auto window = std::make_unique<sarnhold::MainWindow>(files.path());
        window->show();
        platform::handlePendingEvents();
        benchmark::DoNotOptimize(window->settings().parameters.data());
        state.PauseTiming();
        window.reset();
        platform::handlePendingEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(openMainWindow)
    ->ArgName("entries")
    ->Arg(0)
    ->Arg(10) // as many as the lists show without scrolling
    ->Arg(999)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.3)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

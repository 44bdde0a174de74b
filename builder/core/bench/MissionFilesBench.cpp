// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and reading the files of a large mission as the game finds them
// (300 files, 2 MB, in ten folders or all in one, named in another letter
// case than on disk), beside reading the same files by their exact names;
// and replacing the files of one edit as one set.

#include "builder/core/MissionFiles.h"

#include "platform/system/FileRead.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each layout must divide this evenly, because makeLargeMission writes kFiles / folders files per
// folder: ten folders get 30 each and one folder gets all 300.
constexpr int kFiles = 300;
// Integer division gives 2097152 / 300 = 6990 bytes per file, so each layout holds about 2 MB.
constexpr std::size_t kFileBytes = 2 * 1024 * 1024 / kFiles;

// The process id and the folder count keep simultaneous runs and the two layouts apart; Cleanup
// rebuilds the same names to remove them.
std::string benchFolderName(int folders) {
    return "builder_mission_bench." + std::to_string(::getpid()) + "." + std::to_string(folders);
}

// `written` and `exact` run in parallel: entry k of each is the same file.
struct LargeMission {
    fs::path folder;
    std::vector<std::string> written; // as description.ext names them
    std::vector<fs::path> exact;      // where they are
};

// The files on disk are named "ConfigN/SettingsI.HPP", but `written` uses lower case and a
// backslash, so readIncludedFile has to match letter case and separator to find them.
LargeMission makeLargeMission(int folders) {
    LargeMission m;
    m.folder = fs::current_path() / benchFolderName(folders);
    // The content does not matter here, only the size; every file gets the same filler.
    const std::string body(kFileBytes, 'x');
    for (int f = 0; f < folders; ++f) {
        const std::string folder = "Config" + std::to_string(f);
        fs::create_directories(m.folder / folder);
        for (int i = 0; i < kFiles / folders; ++i) {
            const std::string name = "Settings" + std::to_string(i) + ".HPP";
            std::ofstream(m.folder / folder / name, std::ios::binary) << body;
            m.written.push_back("config" + std::to_string(f) + "\\settings" + std::to_string(i) +
                                ".hpp");
            m.exact.push_back(m.folder / folder / name);
        }
    }
    return m;
}

// The mission of 300 files in `folders` folders, made once.
const LargeMission& largeMission(int folders) {
    // The first call builds both layouts, whatever the argument. Any value other than 1 selects
    // the ten-folder mission.
    static const LargeMission inTen = makeLargeMission(10), inOne = makeLargeMission(1);
    return folders == 1 ? inOne : inTen;
}

// A fresh FolderListings each iteration is shared by all 300 lookups of that iteration, so no
// listing carries over from one timed iteration to the next.
void BM_ReadIncludedFilesOfALargeMission(benchmark::State& state) {
    const LargeMission& m = largeMission(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        builder::FolderListings listings; // one reading of the mission
        std::size_t bytes = 0;
        for (const std::string& written : m.written) {
            const builder::IncludedFile file =
                builder::readIncludedFile(m.folder, "description.ext", written, listings);
            if (file.state != builder::IncludeState::Found)
                state.SkipWithError("an include was not found");
            bytes += file.bytes.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadIncludedFilesOfALargeMission)
    ->ArgName("folders")
    ->Arg(10)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// This runs the same lookups through the call without a FolderListings argument, so comparing it
// with the benchmark above shows what sharing the listings across one reading saves.
void BM_ReadIncludedFilesListingEachFolderAgain(benchmark::State& state) {
    const LargeMission& m = largeMission(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& written : m.written) {
            const builder::IncludedFile file =
                builder::readIncludedFile(m.folder, "description.ext", written);
            if (file.state != builder::IncludeState::Found)
                state.SkipWithError("an include was not found");
            bytes += file.bytes.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadIncludedFilesListingEachFolderAgain)
    ->ArgName("folders")
    ->Arg(10)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// This baseline reads each file by its real path with the same size limit and does no name
// matching, so the gap to the two benchmarks above is the cost of finding the files.
void BM_BaselineReadByExactName(benchmark::State& state) {
    const LargeMission& m = largeMission(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& file : m.exact)
            bytes += platform::readWholeFile(file, builder::kMissionFileLimit).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BaselineReadByExactName)
    ->ArgName("folders")
    ->Arg(10)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReplaceMissionFilesInTwoFolders(benchmark::State& state) {
    const fs::path folder =
        fs::current_path() / ("builder_mission_set_bench." + std::to_string(::getpid()));
    fs::create_directories(folder / "Rsc");
    const fs::path files[] = {folder / "description.ext", folder / "Rsc" / "Header.hpp"};
    // This holds what is on disk and is passed as each change's current bytes, so it must follow
    // every write.
    std::string contents[2] = {std::string(4000, 'd'), std::string(200, 'h')};
    for (int i = 0; i < 2; ++i)
        std::ofstream(files[i], std::ios::binary) << contents[i];
    for (auto _ : state) {
        std::string next[2] = {contents[0], contents[1]};
        // Flipping the last byte ('d' to 'e' to 'd') makes each iteration's bytes differ from what
        // the file holds.
        next[0].back() = next[0].back() == 'd' ? 'e' : 'd';
        next[1].back() = next[1].back() == 'h' ? 'i' : 'h';
        const builder::MissionFileChange changes[] = {{files[0], contents[0], next[0]},
                                                      {files[1], contents[1], next[1]}};
        if (!builder::replaceMissionFiles(changes).ok())
            state.SkipWithError("the set was not replaced");
        // The next iteration starts from what this one wrote.
        contents[0] = next[0];
        contents[1] = next[1];
    }
    std::error_code ignored;
    // The folder is removed after the run, and errors are ignored.
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_ReplaceMissionFilesInTwoFolders)->Unit(benchmark::kMillisecond)->UseRealTime();

// Removes the large missions when the benchmarks end.
struct Cleanup {
    // This destructor runs at program exit, after the benchmarks. It also removes a layout that
    // was never built; the ignored error code absorbs the failure.
    ~Cleanup() {
        std::error_code ignored;
        for (int folders : {1, 10})
            fs::remove_all(fs::current_path() / benchFolderName(folders), ignored);
    }
} cleanup;

} // namespace

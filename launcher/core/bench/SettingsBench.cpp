// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving full lists, each beside the bare file work it rests on:
// reading the four files' bytes, and writing them with open, write, fsync, close.

#include "launcher/core/LauncherSettings.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace launcher;

const std::string_view fileNames[] = {parametersFileName, parameterMarksFileName,
                                      modFoldersFileName, modFolderMarksFileName};

struct BenchFolder {
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sarnhold-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// 999 entries in each list. Everyday entries are a mix like a player's lists:
// mostly short parameters and mod names, some long paths. The long variant
// gives every entry a text of about 30 characters.
LauncherSettings fullSettings(bool longEntries) {
    static const char* const parameters[] = {"-maxMem=", "-cpuCount=", "-name=Kalle",
                                             "-world=empty", "-profiles=C:\\Spiele\\ArmA\\Profil"};
    static const char* const mods[] = {"@ACE", "@CBA_A3_", "@Gr\u00FCn", "@task_force_radio_",
                                       "@RHS"};
    LauncherSettings settings;
    for (std::size_t i = 0; i < maxListEntries; ++i) {
        const std::string n = std::to_string(i);
        if (longEntries) {
            settings.parameters.push_back({"-profiles=C:\\Spiele\\Profil " + n, i % 3 == 0});
            settings.modFolders.push_back({"@Gr\u00FCne Einheit, Teil " + n, i % 2 == 0});
        } else {
            settings.parameters.push_back({parameters[i % 5] + n, i % 3 == 0});
            settings.modFolders.push_back({mods[i % 5] + n, i % 2 == 0});
        }
    }
    return settings;
}

std::string readAll(const std::filesystem::path& file) {
    std::string bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

// The four files' bytes as saveSettings writes the full lists.
struct SavedContents {
    explicit SavedContents(bool longEntries) {
        saveSettings(folder.path, fullSettings(longEntries));
        for (int i = 0; i < 4; ++i)
            contents[i] = readAll(folder.path / fileNames[i]);
    }
    BenchFolder folder;
    std::string contents[4];
};

// open, write, fsync, close; false when any of them failed.
bool writeFlushed(const std::filesystem::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const bool written = fd >= 0 &&
                         ::write(fd, bytes.data(), bytes.size()) ==
                             static_cast<ssize_t>(bytes.size()) &&
                         ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return written;
}

bool flushFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return flushed;
}

void BM_LoadBaseline(benchmark::State& state) {
    BenchFolder folder;
    saveSettings(folder.path, fullSettings(state.range(0) != 0));
    for (auto _ : state) {
        for (auto name : fileNames) {
            std::string bytes = readAll(folder.path / name);
            benchmark::DoNotOptimize(bytes);
        }
    }
}

void BM_LoadSettings(benchmark::State& state) {
    BenchFolder folder;
    saveSettings(folder.path, fullSettings(state.range(0) != 0));
    for (auto _ : state) {
        auto loaded = loadSettings(folder.path);
        if (!loaded.ok() || loaded.value.parameters.size() != maxListEntries)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
}

void BM_SaveBaseline(benchmark::State& state) {
    const SavedContents saved(state.range(0) != 0);
    for (auto _ : state)
        for (int i = 0; i < 4; ++i)
            if (!writeFlushed(saved.folder.path / fileNames[i], saved.contents[i]))
                state.SkipWithError("write failed");
}

// What one durable replacement of the same bytes costs at least: all four
// contents as one file, written, flushed, renamed over the old one, and the
// folder flushed.
void BM_SaveDurableBaseline(benchmark::State& state) {
    const SavedContents saved(state.range(0) != 0);
    const std::string contents =
        saved.contents[0] + saved.contents[1] + saved.contents[2] + saved.contents[3];
    const std::filesystem::path temporary = saved.folder.path / "all.tmp";
    const std::filesystem::path target = saved.folder.path / "all.log";
    for (auto _ : state) {
        if (!writeFlushed(temporary, contents))
            state.SkipWithError("write failed");
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            state.SkipWithError("rename failed");
        if (!flushFolder(saved.folder.path))
            state.SkipWithError("folder flush failed");
    }
}

// The least that makes the same four files durable each, without keeping
// them together: each written beside its file, flushed and renamed over it,
// then the folder flushed once.
void BM_SaveFourDurableBaseline(benchmark::State& state) {
    const SavedContents saved(state.range(0) != 0);
    const std::filesystem::path temporary = saved.folder.path / "file.tmp";
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            if (!writeFlushed(temporary, saved.contents[i]))
                state.SkipWithError("write failed");
            if (::rename(temporary.c_str(), (saved.folder.path / fileNames[i]).c_str()) != 0)
                state.SkipWithError("rename failed");
        }
        if (!flushFolder(saved.folder.path))
            state.SkipWithError("folder flush failed");
    }
}

// Every save changes all four files (a file that already holds the lists is
// not written at all): two record sets take turns, the second with every
// mark turned and the first text of each list changed.
void BM_SaveSettings(benchmark::State& state) {
    BenchFolder folder;
    LauncherSettings settings[2] = {fullSettings(state.range(0) != 0),
                                    fullSettings(state.range(0) != 0)};
    for (auto* list : {&settings[1].parameters, &settings[1].modFolders}) {
        for (LauncherEntry& entry : *list)
            entry.marked = !entry.marked;
        list->front().text += "x";
    }
    std::size_t turn = 0;
    for (auto _ : state) {
        if (!saveSettings(folder.path, settings[turn ^= 1]).ok())
            state.SkipWithError("save failed");
    }
}

// Argument 0: everyday entries; 1: long entries.
BENCHMARK(BM_LoadBaseline)->Arg(0)->Arg(1);
BENCHMARK(BM_LoadSettings)->Arg(0)->Arg(1);
BENCHMARK(BM_SaveBaseline)->Arg(0)->Arg(1);
BENCHMARK(BM_SaveDurableBaseline)->Arg(0)->Arg(1);
BENCHMARK(BM_SaveFourDurableBaseline)->Arg(0)->Arg(1);
BENCHMARK(BM_SaveSettings)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

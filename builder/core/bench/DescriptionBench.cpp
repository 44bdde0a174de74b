// SPDX-License-Identifier: GPL-3.0-or-later
// Composing, matching and writing description.ext, beside the plain cost of
// putting the same bytes on disk (open, write, fsync, close); opening and
// editing a large hand-written file, beside copying its bytes. Files go to a
// folder below the current directory, so both land on the same file system.

#include "builder/core/AmmunitionMatcher.h"
#include "builder/core/Description.h"
#include "builder/core/DescriptionEdit.h"
#include "builder/core/DescriptionReader.h"
#include "builder/core/Mission.h"

#include "platform/system/Windows1252.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every one of the 85 counts set, so the file has all its class entries.
builder::MissionSettings fullSettings() {
    builder::MissionSettings s;
    s.maxPlayers = "32";
    for (std::size_t i = 0; i < s.weaponCounts.size(); ++i)
        s.weaponCounts[i] = std::to_string(1 + i % 50);
    for (std::size_t j = 0; j < s.magazineCounts.size(); ++j)
        s.magazineCounts[j] = std::to_string(1 + (j * 7) % 200);
    s.onLoadMission = "Mission Fallschirmspringer über dem Tal";
    return s;
}

const fs::path& benchDir() {
    static const fs::path dir = [] {
        fs::path d = fs::current_path() / ("builder_core_bench." + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void BM_ComposeDescription(benchmark::State& state) {
    const builder::MissionSettings s = fullSettings();
    for (auto _ : state) {
        auto text = builder::composeDescription(s, builder::MissionKind::Multiplayer);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ComposeDescription);

// A hand-written mission of about 70 KB, as large as published ones get:
// functions, parameters, debriefings and dialogs around the form's keys.
const std::string& largeHandWritten() {
    static const std::string text = [] {
        std::string t =
            "// Mission \"Nachtflug\"\r\n#include \"defines.hpp\"\r\nrespawn = 3;\r\n"
            "respawnDelay = 10;\r\nclass Header { gameType = \"CTF\"; maxPlayers = 32; };\r\n";
        for (int i = 0; t.size() < 70 * 1024; ++i) {
            t += "class CfgFunctions_" + std::to_string(i) +
                 "\r\n{\r\n\t/* Gruppe */\r\n\tclass F" + std::to_string(i) +
                 " { file = \"fn\\f.sqf\"; values[] = {1, 2, 3}; };\r\n};\r\n";
        }
        t += "class Weapons { class M4 { count = 2; }; };\r\nshowMap = 1;\r\n";
        return t;
    }();
    return text;
}

void BM_OpenLargeHandWritten(benchmark::State& state) {
    for (auto _ : state) {
        auto read = builder::readDescription(largeHandWritten());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(largeHandWritten().size()));
}
BENCHMARK(BM_OpenLargeHandWritten);

// The largest published missions keep their settings in a few hundred
// included files: here 300 files of about 7 KB (2 MB together) in three
// folders, each included from description.ext or from another include, with
// classes, lists, comments, macros and #ifdef around the form's keys.
const fs::path& largeMission() {
    static const fs::path folder = [] {
        const fs::path root = benchDir() / "mission";
        fs::create_directories(root / "config" / "functions");
        fs::create_directories(root / "Rsc");
        std::string description = "// Mission \"Grosse Operation\"\r\n#define KEL_VERSION 3\r\n"
                                  "#include \"Rsc\\Header.hpp\"\r\nrespawn = 3;\r\n"
                                  "respawnDelay = KEL_DELAY;\r\n";
        std::ofstream(root / "Rsc" / "Header.hpp", std::ios::binary)
            << "#define KEL_DELAY 15\r\nclass Header\r\n{\r\n\tgameType = Coop;\r\n"
               "\tmaxPlayers = 64;\r\n};\r\n";
        std::size_t total = 0;
        for (int i = 0; i < 299; ++i) {
            const std::string folderName = i % 3 == 0 ? "config" : "config/functions";
            const std::string name = folderName + "/part" + std::to_string(i) + ".hpp";
            std::string text = "// Teil " + std::to_string(i) + "\r\n#ifdef KEL_VERSION\r\n";
            for (int j = 0; text.size() < 7000; ++j)
                text += "class Part" + std::to_string(i) + "_" + std::to_string(j) +
                        "\r\n{\r\n\t/* Funktion */\r\n\tfile = \"functions\\fn_" +
                        std::to_string(j) + ".sqf\";\r\n\tvalues[] = {1, 2, 3};\r\n"
                        "\ttitle = \"Gr\xC3\xBC\xC3\x9F" "e\"; // Anzeige\r\n};\r\n";
            text += "#endif\r\n";
            total += text.size();
            std::ofstream(root / name, std::ios::binary) << text;
            description += "#include \"" + name + "\"\r\n";
        }
        description += "class Weapons { class M4 { count = 2; }; };\r\nshowMap = 1;\r\n";
        std::ofstream(root / "description.ext", std::ios::binary) << description;
        return root;
    }();
    return folder;
}

// Opening, as the window does: every file read and the form's values found.
void BM_OpenLargeMission(benchmark::State& state) {
    const fs::path file = largeMission() / "description.ext";
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto mission = builder::loadMission(file);
        auto read = builder::readMission(mission.value());
        bytes = 0;
        for (const builder::MissionSource& s : mission.value().sources())
            bytes += s.bytes.size();
        benchmark::DoNotOptimize(read);
    }
    state.counters["files"] = static_cast<double>(
        builder::loadMission(file).value().sources().size());
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes));
}
BENCHMARK(BM_OpenLargeMission)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check of the opened mission, on request and after a write.
void BM_CheckLargeMission(benchmark::State& state) {
    const auto mission = builder::loadMission(largeMission() / "description.ext");
    for (auto _ : state) {
        auto found = builder::checkMission(mission.value());
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CheckLargeMission)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: reading the same 300 files' bytes and nothing else.
void BM_BaselineReadLargeMission(benchmark::State& state) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(largeMission()))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += text.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BaselineReadLargeMission)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditLargeHandWritten(benchmark::State& state) {
    const builder::ReadDescription read = builder::readDescription(largeHandWritten());
    builder::MissionSettings after = read.settings;
    after.respawn = "2";
    after.showGPS = true;
    after.maxPlayers = "40";
    after.weaponCounts[5] = "3";
    for (auto _ : state) {
        auto edit = builder::editDescription(largeHandWritten(), read.settings, after,
                                             builder::MissionKind::Multiplayer);
        benchmark::DoNotOptimize(edit);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(largeHandWritten().size()));
}
BENCHMARK(BM_EditLargeHandWritten);

// A file of one line of 1 MB, the largest the program opens.
void BM_OpenOneLineOfOneMegabyte(benchmark::State& state) {
    const std::string text = "author = " + std::string(1024 * 1024 - 9, 'x');
    for (auto _ : state) {
        auto read = builder::readDescription(text);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_OpenOneLineOfOneMegabyte);

void BM_BaselineCopyLargeFile(benchmark::State& state) {
    for (auto _ : state) {
        std::string copy = largeHandWritten();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_BaselineCopyLargeFile);

void BM_MatchAmmunition(benchmark::State& state) {
    builder::MissionSettings s = fullSettings();
    for (auto _ : state) {
        auto status = builder::matchAmmunition(s);
        benchmark::DoNotOptimize(status);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatchAmmunition);

void BM_WriteDescriptionFile(benchmark::State& state) {
    const builder::MissionSettings s = fullSettings();
    for (auto _ : state) {
        auto status =
            builder::writeDescriptionFile(s, builder::MissionKind::Multiplayer, benchDir());
        if (!status.ok())
            state.SkipWithError(status.error().message.c_str());
    }
}
BENCHMARK(BM_WriteDescriptionFile)->UseRealTime();

// The same bytes with nothing but open, write, fsync and close.
void BM_BaselinePlainWrite(benchmark::State& state) {
    const auto text =
        builder::composeDescription(fullSettings(), builder::MissionKind::Multiplayer);
    const std::string bytes = platform::toWindows1252(text.value()).bytes;
    const fs::path target = benchDir() / "baseline.ext";
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0) {
            state.SkipWithError("plain write failed");
        }
        if (fd >= 0)
            ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BaselinePlainWrite)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchDir(), ignored);
    return 0;
}

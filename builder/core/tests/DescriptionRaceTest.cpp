// SPDX-License-Identifier: GPL-3.0-or-later
// Two vellmark windows writing description.ext into one mission folder, and
// a third program reading it all the while, each a process of its own.

#include "DescriptionRace.h"

#include "platform/system/tests/Racers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace builder {
namespace {

#ifndef _WIN32

namespace fs = std::filesystem;

// A fresh folder, in memory where the system has one: the race is about who
// writes when, not about the drive.
struct RaceFolder {
    RaceFolder() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string pattern = (base / "vellmark-race-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~RaceFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// 500 rounds, every other one with both writes released together, the
// others each after its own wait of up to 20 ms: every read finds one whole
// file, each round ends with the later write's file where they did not
// overlap, and nothing stays beside description.ext.
TEST(TwoWindowsWriting, EveryReadSeesAWholeFileAndTheLaterWriteWins) {
    RaceFolder folder, control;
    ASSERT_FALSE(folder.path.empty() || control.path.empty());
    ASSERT_TRUE(
        writeDescriptionFile(testing::raceSettings(0, 0), testing::raceKind(0), folder.path).ok());
    const std::string stop = (control.path / "stop").string();
    platform::testing::Racer first(DESCRIPTION_RACER_PATH, {"write", folder.path.string(), "1"});
    platform::testing::Racer second(DESCRIPTION_RACER_PATH, {"write", folder.path.string(), "2"});
    platform::testing::Racer reader(DESCRIPTION_RACER_PATH, {"read", folder.path.string(), stop});
    ASSERT_TRUE(first.started() && second.started() && reader.started());

    std::mt19937 random(25);
    std::uniform_int_distribution<int> jitter(0, 20000);
    for (int round = 1; round <= 500; ++round) {
        SCOPED_TRACE(round);
        const bool together = round % 2 == 1;
        first.order(std::to_string(round) + " " + std::to_string(together ? 0 : jitter(random)));
        second.order(std::to_string(round) + " " + std::to_string(together ? 0 : jitter(random)));
        const platform::testing::RoundReport a = platform::testing::readRoundReport(first),
                                             b = platform::testing::readRoundReport(second);
        ASSERT_EQ(a.round, round);
        ASSERT_EQ(b.round, round);
        ASSERT_EQ(a.ok, 1);
        ASSERT_EQ(b.ok, 1);
        std::ifstream in(folder.path / "description.ext", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        const auto found = testing::wholeRaceFile(bytes);
        ASSERT_TRUE(found) << "eine zerrissene Datei";
        ASSERT_EQ(found->second, round);
        if (a.end < b.start) {
            ASSERT_EQ(found->first, 2);
        } else if (b.end < a.start) {
            ASSERT_EQ(found->first, 1);
        }
        for (const auto& entry : fs::directory_iterator(folder.path))
            ASSERT_FALSE(entry.path().filename().string().starts_with(".~replace."))
                << entry.path();
    }
    first.finish();
    second.finish();
    std::ofstream(stop).put('\n');
    long reads = 0, torn = -1;
    std::istringstream(reader.answer()) >> reads >> torn;
    reader.finish();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0) << "von " << reads << " Lesevorgängen";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"description.ext"});
}

// Two programs editing description.ext in place at once, each adding a line
// to what it read, 300 rounds released together and 300 with jitter: every
// edit reported as written is in the file, and none twice. A comparison made
// outside the lock lets both compare the same bytes and then both replace,
// so one reported edit is lost.
TEST(TwoEditsInPlace, NoReportedEditIsLost) {
    RaceFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string start = "respawn = 3;\r\n";
    std::ofstream(folder.path / "description.ext", std::ios::binary) << start;
    platform::testing::Racer first(DESCRIPTION_RACER_PATH, {"edit", folder.path.string(), "A"});
    platform::testing::Racer second(DESCRIPTION_RACER_PATH, {"edit", folder.path.string(), "B"});
    ASSERT_TRUE(first.started() && second.started());
    std::mt19937 random(36);
    std::uniform_int_distribution<int> jitter(0, 2000);
    std::string expectedLines;
    int written = 0, refused = 0;
    for (int round = 1; round <= 600; ++round) {
        SCOPED_TRACE(round);
        const bool together = round % 2 == 1;
        first.order(std::to_string(round) + " " + std::to_string(together ? 0 : jitter(random)));
        second.order(std::to_string(round) + " " + std::to_string(together ? 0 : jitter(random)));
        const platform::testing::RoundReport a = platform::testing::readRoundReport(first),
                                             b = platform::testing::readRoundReport(second);
        ASSERT_EQ(a.round, round);
        ASSERT_EQ(b.round, round);
        written += a.ok + b.ok;
        refused += 2 - a.ok - b.ok;
        std::ifstream in(folder.path / "description.ext", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        // Each round adds the lines of its successful edits, in either order.
        const std::string lineA = "A " + std::to_string(round) + "\r\n";
        const std::string lineB = "B " + std::to_string(round) + "\r\n";
        const std::string base = start + expectedLines;
        ASSERT_TRUE(bytes.starts_with(base)) << "an earlier edit was lost";
        const std::string added = bytes.substr(base.size());
        const bool matches = added == (a.ok ? lineA : "") + (b.ok ? lineB : "") ||
                             added == (b.ok ? lineB : "") + (a.ok ? lineA : "");
        ASSERT_TRUE(matches) << "written: " << a.ok << b.ok << ", added: " << added;
        expectedLines = bytes.substr(start.size());
    }
    first.finish();
    second.finish();
    EXPECT_GE(written, 600) << "every round writes at least one edit";
    EXPECT_GT(refused, 0) << "the edits never met";
}

// Two programs editing a mission of two folders at once (description.ext and
// the included Rsc/Header.hpp), each adding a line to both files of what it
// read, as one set: every edit reported as written is in both files, none
// twice, and the two files always hold the same edits. A comparison made
// before the locks of both folders are held loses reported edits.
TEST(TwoMissionEditsAtOnce, NoReportedEditIsLostAndBothFilesAgree) {
    RaceFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string start[] = {"#include \"Rsc\\Header.hpp\"\r\n",
                                 "class Header { maxPlayers = 40; };\r\n"};
    const fs::path files[] = {folder.path / "description.ext", folder.path / "Rsc" / "Header.hpp"};
    fs::create_directories(folder.path / "Rsc");
    for (int i = 0; i < 2; ++i)
        std::ofstream(files[i], std::ios::binary) << start[i];
    platform::testing::Racer first(DESCRIPTION_RACER_PATH, {"editset", folder.path.string(), "A"});
    platform::testing::Racer second(DESCRIPTION_RACER_PATH, {"editset", folder.path.string(), "B"});
    ASSERT_TRUE(first.started() && second.started());
    std::mt19937 random(31);
    std::uniform_int_distribution<int> jitter(0, 2000);
    std::string expectedLines;
    int written = 0, refused = 0;
    for (int round = 1; round <= 300; ++round) {
        SCOPED_TRACE(round);
        const bool together = round % 2 == 1;
        first.order(std::to_string(round) + " " + std::to_string(together ? 0 : jitter(random)));
        second.order(std::to_string(round) + " " + std::to_string(together ? 0 : jitter(random)));
        const platform::testing::RoundReport a = platform::testing::readRoundReport(first),
                                             b = platform::testing::readRoundReport(second);
        ASSERT_EQ(a.round, round);
        ASSERT_EQ(b.round, round);
        written += a.ok + b.ok;
        refused += 2 - a.ok - b.ok;
        const std::string lineA = "A " + std::to_string(round) + "\r\n";
        const std::string lineB = "B " + std::to_string(round) + "\r\n";
        std::string added[2];
        for (int i = 0; i < 2; ++i) {
            std::ifstream in(files[i], std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            const std::string base = start[i] + expectedLines;
            ASSERT_TRUE(bytes.starts_with(base)) << "an earlier edit was lost in " << i;
            added[i] = bytes.substr(base.size());
            const bool matches = added[i] == (a.ok ? lineA : "") + (b.ok ? lineB : "") ||
                                 added[i] == (b.ok ? lineB : "") + (a.ok ? lineA : "");
            ASSERT_TRUE(matches) << "written: " << a.ok << b.ok << ", added: " << added[i];
        }
        ASSERT_EQ(added[0], added[1]) << "the two files of one mission went apart";
        expectedLines += added[0];
    }
    first.finish();
    second.finish();
    EXPECT_GE(written, 300) << "every round writes at least one edit";
    EXPECT_GT(refused, 0) << "the edits never met";
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path))
        names.push_back(entry.path().lexically_relative(folder.path).generic_string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Rsc", "Rsc/Header.hpp", "description.ext"}));
}

#endif

} // namespace
} // namespace builder

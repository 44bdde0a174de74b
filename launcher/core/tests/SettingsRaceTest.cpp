// SPDX-License-Identifier: GPL-3.0-or-later
// Two programs saving into one settings folder, and a third loading from it
// all the while, each a process of its own.

#include "launcher/core/LauncherSettings.h"

#include "SettingsRace.h"
#include "TestFiles.h"
#include "platform/system/tests/Racers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <sstream>

#include <unistd.h>

namespace launcher {
namespace {

#ifndef _WIN32

using testing::folderNames;
using testing::raceSet;
using testing::TempFolder;
using testing::wholeRaceSet;

// The races are about who writes when, not about the drive: a folder in
// memory, where the system has one, keeps the many flushes from taking minutes.
std::filesystem::path raceBase() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::string listOfFour() {
    std::vector<std::string> names = {
        std::string(parametersFileName), std::string(parameterMarksFileName),
        std::string(modFoldersFileName), std::string(modFolderMarksFileName)};
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += name + "\n";
    return joined;
}

// 500 rounds: in every other one both saves are released together, in the
// others each after its own wait of up to 20 ms. Every load of the third
// program finds one set whole; after each round the folder holds the set of
// one of the two saves, and of the later one where they did not overlap,
// and nothing beside the four files.
TEST(TwoProgramsSaving, EveryLoadSeesAWholeSetAndTheLaterSaveWins) {
    TempFolder folder(raceBase());
    TempFolder control(raceBase());
    ASSERT_TRUE(saveSettings(folder.path(), raceSet(0, 0)).ok());
    const std::string stop = (control.path() / "stop").string();
    platform::testing::Racer first(SETTINGS_RACER_PATH, {"save", folder.path().string(), "1"});
    platform::testing::Racer second(SETTINGS_RACER_PATH, {"save", folder.path().string(), "2"});
    platform::testing::Racer loader(SETTINGS_RACER_PATH, {"load", folder.path().string(), stop});
    ASSERT_TRUE(first.started() && second.started() && loader.started());

    std::mt19937 random(25);
    std::uniform_int_distribution<int> jitter(0, 20000);
    int bothOverlapped = 0, firstLater = 0, secondLater = 0;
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

        const Result<LauncherSettings> loaded = loadSettings(folder.path());
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        const auto found = wholeRaceSet(loaded.value);
        ASSERT_TRUE(found) << "ein gemischter Satz";
        ASSERT_EQ(found->second, round);
        if (a.end < b.start) {
            ++secondLater;
            ASSERT_EQ(found->first, 2);
        } else if (b.end < a.start) {
            ++firstLater;
            ASSERT_EQ(found->first, 1);
        } else {
            ++bothOverlapped;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            ASSERT_FALSE(entry.path().filename().string().starts_with(".~replace."))
                << entry.path();
    }
    first.finish();
    second.finish();
    testing::writeBytes(stop, "");
    long loads = 0, mixed = -1;
    std::istringstream(loader.answer()) >> loads >> mixed;
    loader.finish();
    EXPECT_GT(loads, 0);
    EXPECT_EQ(mixed, 0) << "von " << loads << " Ladevorgängen";
    EXPECT_EQ(folderNames(folder.path()), listOfFour());
    std::cout << loads << " Ladevorgänge; Runden mit Überlappung " << bothOverlapped
              << ", erste später " << firstLater << ", zweite später " << secondLater << "\n";
}

// A program killed while it holds the folder's lock keeps nobody waiting;
// while it lives, a save waits, then fails naming it and writes nothing.
TEST(TwoProgramsSaving, AHolderKeepsASaveOutUntilItIsKilled) {
    TempFolder folder(raceBase());
    ASSERT_TRUE(saveSettings(folder.path(), raceSet(0, 0)).ok());
    platform::testing::Racer holder(SETTINGS_RACER_PATH, {"hold", folder.path().string()});
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.answer(), "held");
    std::map<std::string_view, std::string> bytesBefore;
    for (const std::string_view name :
         {parametersFileName, parameterMarksFileName, modFoldersFileName, modFolderMarksFileName})
        bytesBefore[name] = testing::readBytes(folder / name);

    const Status refused = saveSettings(folder.path(), raceSet(1, 1));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error.find("launcher_core_test_racer, Prozess"), std::string::npos)
        << refused.error;
    EXPECT_NE(refused.error.find("Keine der Dateien wurde geändert."), std::string::npos)
        << refused.error;
    for (const std::string_view name :
         {parametersFileName, parameterMarksFileName, modFoldersFileName, modFolderMarksFileName})
        EXPECT_EQ(testing::readBytes(folder / name), bytesBefore[name]) << name;

    holder.kill();
    holder.finish();
    const auto start = std::chrono::steady_clock::now();
    const Status saved = saveSettings(folder.path(), raceSet(1, 1));
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_LT(waited, std::chrono::seconds(1));
    const Result<LauncherSettings> after = loadSettings(folder.path());
    ASSERT_TRUE(after.ok()) << after.error;
    EXPECT_TRUE(testing::sameSet(after.value, raceSet(1, 1)));
    EXPECT_EQ(folderNames(folder.path()), listOfFour());
}

#endif

} // namespace
} // namespace launcher

// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever the four list files hold, what loads saves back: load, save, load
// gives the same lists, and a second save writes the same bytes. And a save
// that cannot replace every file changes none.

#include "launcher/core/LauncherSettings.h"

#include "TestFiles.h"
#include "platform/system/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace launcher {
namespace {

using platform::testing::escaped;
using testing::folderNames;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// The four list files in one fixed order: each loop over indices 0 to 3 and each BlockedCase::file
// refers to this order.
const std::string_view listFiles[] = {parametersFileName, parameterMarksFileName,
                                      modFoldersFileName, modFolderMarksFileName};

// The content of one file as other programs may leave it: lines of anything
// but a line end, mostly short, now and then very long; every kind of line
// end, stray CRs among them; and maybe no line end at the very end.
std::string randomFile(std::mt19937& random, bool marks) {
    // True with the given percent, e.g. chance(70) is true for draws 0 to 69 of 0 to 99.
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    // A uniform index from 0 to n-1; every call passes n of at least 1.
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    static const std::string_view lineEnds[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
    static const unsigned char special[] = {0x00, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x80, 0xFF,
                                            0xE4, 0x1A, 0x09, '"',  ',',  ' ',  '1',  '0'};
    std::string bytes;
    // From 0 to 11 lines, so an empty file is among the cases.
    const std::size_t lines = pick(12);
    for (std::size_t line = 0; line < lines; ++line) {
        // One line in twenty is 2000 to 4999 bytes long; the rest are up to 2 bytes for marks and
        // up to 39 otherwise.
        std::size_t length = chance(5) ? 2000 + pick(3000) : pick(marks ? 3 : 40);
        // Mark lines are mostly a lone '1' or '0'. Setting length to 0 keeps other bytes off such
        // a line.
        if (marks && chance(70)) {
            bytes += chance(50) ? '1' : '0';
            length = 0;
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (chance(15))
                bytes += static_cast<char>(special[pick(std::size(special))]);
            else if (chance(10))
                bytes += static_cast<char>(0x80 + pick(0x80));
            else
                bytes += static_cast<char>(0x20 + pick(0x5F));
        }
        // Every line but the last gets an end, so lines stay apart; the last gets one in 70 of 100
        // cases.
        if (line + 1 < lines || chance(70))
            bytes += lineEnds[pick(std::size(lineEnds))];
    }
    return bytes;
}

// Each file's name with its escaped bytes. This serves both as the readable trace of a case and as
// the byte-for-byte comparison of two folders.
std::string allFiles(const std::filesystem::path& folder) {
    std::string all;
    for (const std::string_view name : listFiles)
        all += std::string(name) + ": " + escaped(readBytes(folder / name)) + "\n";
    return all;
}

TEST(SettingsFilesProperty, WhatLoadsSavesBackByteForByte) {
    // A fixed seed makes the case number in the trace enough to replay a failure.
    std::mt19937 random(20261213);
    for (int round = 0; round < 300; ++round) {
        TempFolder written, first, second;
        for (const std::string_view name : listFiles)
            writeBytes(written / name, randomFile(random, name.find("log.log") != name.npos));
        SCOPED_TRACE("case " + std::to_string(round) + ", the files:\n" + allFiles(written.path()));

        const auto loaded = loadSettings(written.path());
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        const Status saved = saveSettings(first.path(), loaded.value);
        ASSERT_TRUE(saved.ok()) << saved.error;
        const auto again = loadSettings(first.path());
        ASSERT_TRUE(again.ok()) << again.error;
        // Loading what was saved gives back the same lists.
        ASSERT_EQ(again.value, loaded.value);
        ASSERT_TRUE(saveSettings(second.path(), again.value).ok());
        // A second save of the reloaded lists writes the same bytes as the first, so one round
        // trip already settles the form.
        ASSERT_EQ(allFiles(second.path()), allFiles(first.path()));
    }
}

// --- blocked saves ------------------------------------------------------------

enum class Block { FolderInPlace, ReadOnlyFile };

// One row of the parameterised test: its name, how the save is blocked and which list file is
// blocked.
struct BlockedCase {
    const char* name;
    Block block;
    std::size_t file; // which of the four list files
};

class BlockedSave : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedSave, LeavesEveryFileByteForByte) {
    TempFolder folder;
    const std::string old[] = {"//ArmA Parameter\r\nalt,1\r\n", "//ArmA parameterlog\r\n1\r\n",
                               "//Modortner\r\n@alt\r\n", "//Modortnerlog\r\n0\r\n"};
    for (std::size_t i = 0; i < 4; ++i)
        writeBytes(folder / listFiles[i], old[i]);
    const auto blocked = folder / listFiles[GetParam().file];
    // Either the file is swapped for a non-empty folder, or its write bits are removed for owner,
    // group and others.
    if (GetParam().block == Block::FolderInPlace) {
        std::filesystem::remove(blocked);
        writeBytes(blocked / "inside", "x");
    } else {
        std::filesystem::permissions(blocked,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    // Taken after blocking, so any leftover file from the failed save shows up as a difference.
    const std::string names = folderNames(folder.path());

    // Every file changes: the old marks are "1" and "0", the new ones the other way.
    const Status saved = saveSettings(folder.path(), {{{"-neu", false}}, {{"@neu", true}}, {}});
    EXPECT_FALSE(saved.ok());
    // The error must name the blocked file.
    EXPECT_NE(saved.error.find(std::string(listFiles[GetParam().file])), std::string::npos)
        << saved.error;
    for (std::size_t i = 0; i < 4; ++i) {
        // A file replaced by a folder has no bytes to compare. A read-only file must still hold
        // its old bytes.
        if (i != GetParam().file || GetParam().block == Block::ReadOnlyFile) {
            EXPECT_EQ(readBytes(folder / listFiles[i]), old[i]) << listFiles[i];
        }
    }
    EXPECT_EQ(folderNames(folder.path()), names);
}

// Each instance takes its test name from BlockedCase::name.
INSTANTIATE_TEST_SUITE_P(
    Targets, BlockedSave,
    ::testing::Values(BlockedCase{"FolderInPlaceOfTheParameters", Block::FolderInPlace, 0},
                      BlockedCase{"FolderInPlaceOfTheParameterMarks", Block::FolderInPlace, 1},
                      BlockedCase{"FolderInPlaceOfTheModFolders", Block::FolderInPlace, 2},
                      BlockedCase{"FolderInPlaceOfTheModFolderMarks", Block::FolderInPlace, 3},
                      BlockedCase{"ReadOnlyParameters", Block::ReadOnlyFile, 0},
                      BlockedCase{"ReadOnlyParameterMarks", Block::ReadOnlyFile, 1},
                      BlockedCase{"ReadOnlyModFolders", Block::ReadOnlyFile, 2},
                      BlockedCase{"ReadOnlyModFolderMarks", Block::ReadOnlyFile, 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace launcher

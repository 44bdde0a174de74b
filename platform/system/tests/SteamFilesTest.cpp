// SPDX-License-Identifier: GPL-3.0-or-later
// Steam's key-value files, as both programs read them.
#include "platform/system/SteamFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(SteamLibraryPaths, BothFormsOfTheFileWithEscapes) {
    const std::string current = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/a/.local/"
                                "share/Steam\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\""
                                "107410\"\t\t\"123\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:"
                                "\\\\Steam Library\"\n\t}\n}\n";
    EXPECT_EQ(parseLibraryFolders(current),
              (std::vector<std::string>{"/home/a/.local/share/Steam", "D:\\Steam Library"}));
    const std::string older = "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1\"\n\t\"1\"\t\t"
                              "\"/mnt/spiele\"\n}\n";
    // "TimeNextStatsReport" is no library; its value "1" is no key either.
    EXPECT_EQ(parseLibraryFolders(older), (std::vector<std::string>{"/mnt/spiele"}));
    EXPECT_TRUE(parseLibraryFolders("").empty());
    EXPECT_TRUE(parseLibraryFolders("\"path\"").empty());
}

} // namespace
} // namespace platform

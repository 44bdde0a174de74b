// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a mission on disk: includes found as the game finds them, and
// the files of one edit replaced together, only over what was read.

#include "builder/core/MissionFiles.h"

#include "platform/system/FolderLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace builder {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every name below `folder`, relative, with "/" between parts, sorted.
std::vector<std::string> namesBelow(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh folder, removed afterwards; the mission lies in "mission" inside
// it, so that a file beside the mission can show what is never read.
class MissionFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("vellmark_missionfiles_" + std::to_string(random()) + "_" + info->name());
        fs::remove_all(root_);
        fs::create_directories(mission());
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root_, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    fs::path mission() const { return root_ / "mission"; }
    fs::path root_;
};

// --- finding a name in any letter case ------------------------------------

TEST_F(MissionFilesTest, FindsANameInAnyLetterCase) {
    writeBytes(mission() / "Description.ext", "x");
    fs::create_directories(mission() / "RSC");
    const struct {
        const char* asked;
        std::optional<std::string> found;
    } cases[] = {
        {"description.ext", "Description.ext"},
        {"DESCRIPTION.EXT", "Description.ext"},
        {"Description.ext", "Description.ext"},
        {"rsc", "RSC"}, // a folder counts as well
        {"description.ex", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"rsc/../Description.ext", std::nullopt}, // one entry, never a path
        // names Windows would read as something else than themselves
        {"C:", std::nullopt},
        {"Description.ext:stream", std::nullopt},
        {".. ", std::nullopt},
        {"RSC.", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const std::optional<fs::path> found = findAnyCase(mission(), c.asked);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found) {
            EXPECT_EQ(found->filename().string(), *c.found);
            EXPECT_EQ(found->parent_path(), mission());
        }
    }
    EXPECT_FALSE(findAnyCase(mission() / "gibt-es-nicht", "x"));
}

// Only ASCII letters fold here: "Ü" and "ü" are told apart where the file
// system tells them apart (Windows does not, and finds either).
TEST_F(MissionFilesTest, OnlyAsciiLettersFold) {
    writeBytes(mission() / fs::path(u8"Übersicht.hpp"), "x");
    EXPECT_EQ(findAnyCase(mission(), "Übersicht.HPP")->filename(), fs::path(u8"Übersicht.hpp"));
#ifndef _WIN32
    EXPECT_FALSE(findAnyCase(mission(), "übersicht.hpp"));
#endif
}

// Two spellings side by side (only where the file system keeps both): the
// exact one wins, else the first in byte order.
TEST_F(MissionFilesTest, OfTwoSpellingsTheExactOneElseTheFirstInByteOrder) {
    writeBytes(mission() / "common.hpp", "klein");
    writeBytes(mission() / "Common.hpp", "groß");
    if (namesBelow(mission()).size() != 2)
        GTEST_SKIP() << "this file system keeps one name per letter case";
    EXPECT_EQ(findAnyCase(mission(), "common.hpp")->filename(), "common.hpp");
    EXPECT_EQ(findAnyCase(mission(), "Common.hpp")->filename(), "Common.hpp");
    EXPECT_EQ(findAnyCase(mission(), "COMMON.HPP")->filename(), "Common.hpp");
    EXPECT_EQ(readIncludedFile(mission(), "description.ext", "common.hpp").bytes, "klein");
    EXPECT_EQ(readIncludedFile(mission(), "description.ext", "COMMON.hpp").bytes, "groß");
    FolderListings listings;
    EXPECT_EQ(listings.findAnyCase(mission(), "COMMON.HPP")->filename(), "Common.hpp");
    EXPECT_EQ(listings.findAnyCase(mission(), "common.hpp")->filename(), "common.hpp");
    EXPECT_EQ(readIncludedFile(mission(), "description.ext", "cOMMON.hpp", listings).bytes, "groß");
}

// Listed once, a folder still finds by its exact name what was made after
// the listing, and nothing that was removed is read.
TEST_F(MissionFilesTest, ListedOnceAFolderStillFindsNewFilesByTheirExactName) {
    writeBytes(mission() / "Alt.hpp", "alt");
    FolderListings listings;
    EXPECT_EQ(readIncludedFile(mission(), "description.ext", "alt.hpp", listings).bytes, "alt");
    writeBytes(mission() / "Neu.hpp", "neu");
    fs::remove(mission() / "Alt.hpp");
    EXPECT_EQ(readIncludedFile(mission(), "description.ext", "Neu.hpp", listings).bytes, "neu");
    EXPECT_EQ(readIncludedFile(mission(), "description.ext", "alt.hpp", listings).state,
              IncludeState::Missing);
}

// A hidden file is not listed, yet its exact name is found.
TEST_F(MissionFilesTest, AHiddenFileIsFoundByItsExactName) {
    writeBytes(mission() / ".defines.hpp", "#define A 1\n");
    const IncludedFile found = readIncludedFile(mission(), "description.ext", ".defines.hpp");
    EXPECT_EQ(found.state, IncludeState::Found);
    EXPECT_EQ(found.bytes, "#define A 1\n");
}

// --- includes as the game finds them --------------------------------------

// A mission as published missions lay out theirs, with a file beside the
// mission folder that no include may reach.
TEST_F(MissionFilesTest, IncludesAreFoundAsTheGameFindsThem) {
    const std::string header = "class Header\r\n{\r\n\tgameType = Coop;\r\n};\r\n";
    const std::string bom = "\xEF\xBB\xBFrespawn = 3;\n";
    writeBytes(mission() / "Description.ext", "#include \"Rsc\\Header.hpp\"\r\n");
    writeBytes(mission() / "Rsc" / "Header.hpp", header);
    writeBytes(mission() / "config" / "a.hpp", "#include \"b.hpp\"\n");
    writeBytes(mission() / "config" / "b.hpp", bom);
    writeBytes(mission() / "config" / "Sub" / "c.hpp", "c");
    writeBytes(mission() / "sub" / "description.ext", "sub");
    writeBytes(mission() / "Sounds" / "alarm.ogg", "ogg");
    writeBytes(root_ / "outside.hpp", "never read");
    writeBytes(root_ / "a3" / "ui_f" / "hpp" / "defineCommonGrids.inc", "never read");

    const struct {
        const char* including;
        const char* written;
        IncludeState state;
        const char* name; // relative to the mission folder
        std::string bytes;
    } cases[] = {
        {"description.ext", "Rsc\\Header.hpp", IncludeState::Found, "Rsc/Header.hpp", header},
        {"description.ext", "rsc\\header.HPP", IncludeState::Found, "Rsc/Header.hpp", header},
        {"description.ext", "RSC/Header.hpp", IncludeState::Found, "Rsc/Header.hpp", header},
        {"description.ext", ".\\Rsc\\\\Header.hpp", IncludeState::Found, "Rsc/Header.hpp", header},
        {"description.ext", "config\\b.hpp", IncludeState::Found, "config/b.hpp", bom},
        // relative to the including file's folder
        {"config/a.hpp", "b.hpp", IncludeState::Found, "config/b.hpp", bom},
        {"config/a.hpp", "sub\\c.hpp", IncludeState::Found, "config/Sub/c.hpp", "c"},
        {"config/Sub/c.hpp", "..\\B.hpp", IncludeState::Found, "config/b.hpp", bom},
        {"config/a.hpp", "..\\Rsc\\Header.hpp", IncludeState::Found, "Rsc/Header.hpp", header},
        {"config/a.hpp", "Sub\\..\\b.hpp", IncludeState::Found, "config/b.hpp", bom},
        {"description.ext", "sub\\description.ext", IncludeState::Found, "sub/description.ext",
         "sub"},
        // the game's data and mods, and whatever leaves the mission folder
        {"description.ext", "\\a3\\ui_f\\hpp\\defineCommonGrids.inc", IncludeState::OutsideMission,
         "/a3/ui_f/hpp/defineCommonGrids.inc", ""},
        {"description.ext", "\\@mymod\\settings.hpp", IncludeState::OutsideMission,
         "/@mymod/settings.hpp", ""},
        {"description.ext", "\\x\\cba\\addons\\main\\script_macros_mission.hpp",
         IncludeState::OutsideMission, "/x/cba/addons/main/script_macros_mission.hpp", ""},
        {"description.ext", "/a3/ui_f/hpp/defineCommonGrids.inc", IncludeState::OutsideMission,
         "/a3/ui_f/hpp/defineCommonGrids.inc", ""},
        {"description.ext", "..\\outside.hpp", IncludeState::OutsideMission, "../outside.hpp", ""},
        {"config/a.hpp", "..\\..\\outside.hpp", IncludeState::OutsideMission, "../../outside.hpp",
         ""},
        {"description.ext", "config\\..\\..\\outside.hpp", IncludeState::OutsideMission,
         "config/../../outside.hpp", ""},
        {"description.ext", "C:\\Missionen\\header.hpp", IncludeState::OutsideMission,
         "C:/Missionen/header.hpp", ""},
        {"description.ext", "c:header.hpp", IncludeState::OutsideMission, "c:header.hpp", ""},
        // not there
        {"description.ext", "missing.hpp", IncludeState::Missing, "missing.hpp", ""},
        {"config/a.hpp", "missing.hpp", IncludeState::Missing, "config/missing.hpp", ""},
        {"description.ext", "rsc\\Missing.hpp", IncludeState::Missing, "Rsc/Missing.hpp", ""},
        {"description.ext", "nowhere\\x.hpp", IncludeState::Missing, "nowhere/x.hpp", ""},
        {"description.ext", "Rsc\\Header.hpp\\x.hpp", IncludeState::Missing, "Rsc/Header.hpp/x.hpp",
         ""},
        {"description.ext", "", IncludeState::Missing, "", ""},
        // what Windows would read as a way out is no name of the mission
        {"description.ext", "Rsc\\.. \\.. \\outside.hpp", IncludeState::Missing,
         "Rsc/.. /.. /outside.hpp", ""},
        {"description.ext", "Rsc\\C:\\outside.hpp", IncludeState::Missing, "Rsc/C:/outside.hpp",
         ""},
        // there, but no file to read
        {"description.ext", "Sounds", IncludeState::Unreadable, "Sounds", ""},
        {"description.ext", "config\\..", IncludeState::Unreadable, "config/..", ""},
    };
    // Each folder listed anew for every include, and each once for all.
    FolderListings listings;
    for (const bool listedOnce : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.including) + " → " + c.written +
                         (listedOnce ? " (listed once)" : ""));
            const IncludedFile got =
                listedOnce ? readIncludedFile(mission(), c.including, c.written, listings)
                           : readIncludedFile(mission(), c.including, c.written);
            EXPECT_EQ(got.state, c.state);
            EXPECT_EQ(got.name, c.name);
            EXPECT_EQ(got.bytes, c.bytes);
            if (c.state == IncludeState::Found) {
                EXPECT_EQ(fs::weakly_canonical(got.file),
                          fs::weakly_canonical(mission() / fs::path(c.name)));
            }
            if (c.state == IncludeState::Unreadable) {
                EXPECT_NE(got.reason.find("Ordner"), std::string::npos) << got.reason;
            }
            if (c.state != IncludeState::Unreadable) {
                EXPECT_TRUE(got.reason.empty()) << got.reason;
            }
        }
}

// A file larger than the limit is never read whole: a reason, no bytes.
TEST_F(MissionFilesTest, AFileLargerThanTheLimitIsUnreadableWithAReason) {
    writeBytes(mission() / "huge.hpp", std::string(kMissionFileLimit + 1, ';'));
    writeBytes(mission() / "limit.hpp", std::string(kMissionFileLimit, ';'));
    const IncludedFile huge = readIncludedFile(mission(), "description.ext", "HUGE.hpp");
    EXPECT_EQ(huge.state, IncludeState::Unreadable);
    EXPECT_EQ(huge.name, "huge.hpp");
    EXPECT_TRUE(huge.bytes.empty());
    EXPECT_FALSE(huge.reason.empty());
    EXPECT_EQ(readIncludedFile(mission(), "description.ext", "limit.hpp").bytes.size(),
              kMissionFileLimit);
}

// Generated missions: folders and files in mixed letter case, and every
// file included from every other by a path written as people write them
// (relative to the including file, "..", "\\" or "/", any letter case). The
// model knows each file's place; whatever climbs out of the mission is
// outside, and a file beside the mission is never read.
TEST_F(MissionFilesTest, GeneratedIncludesFindTheFileTheModelNames) {
    std::mt19937 random(3101);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto anyCase = [&](std::string name) {
        for (char& c : name)
            if (std::isalpha(static_cast<unsigned char>(c)) && pick(2))
                c = static_cast<char>(std::isupper(static_cast<unsigned char>(c))
                                          ? std::tolower(static_cast<unsigned char>(c))
                                          : std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    writeBytes(root_ / "secret.hpp", "never read");
    const char* folderNames[] = {"Rsc", "config", "Functions", "ui", "Sounds"};
    const char* fileNames[] = {"Header.hpp", "params.HPP", "cfgSounds.hpp", "defines.h",
                               "version.sqf"};
    for (int mission = 0; mission < 10; ++mission) {
        SCOPED_TRACE(mission);
        fs::remove_all(this->mission());
        fs::create_directories(this->mission());
        // Each file as parts below the mission folder, spelled as on disk.
        std::vector<std::vector<std::string>> files;
        for (int f = 0; f < 12; ++f) {
            std::vector<std::string> parts;
            for (int depth = pick(4); depth > 0; --depth)
                parts.push_back(folderNames[pick(5)]);
            parts.push_back(std::to_string(f) + fileNames[pick(5)]);
            fs::path on = this->mission();
            for (const std::string& part : parts)
                on /= part;
            if (fs::exists(on.parent_path()) && !fs::is_directory(on.parent_path()))
                continue;
            writeBytes(on, "file " + std::to_string(f));
            files.push_back(parts);
        }
        for (const auto& from : files) {
            for (const auto& to : files) {
                const std::vector<std::string> fromFolder(from.begin(), from.end() - 1);
                std::size_t common = 0;
                while (common < fromFolder.size() && common + 1 < to.size() &&
                       fromFolder[common] == to[common])
                    ++common;
                std::vector<std::string> path;
                for (std::size_t up = common; up < fromFolder.size(); ++up)
                    path.push_back("..");
                path.insert(path.end(), to.begin() + static_cast<std::ptrdiff_t>(common), to.end());
                const bool escape = pick(6) == 0;
                if (escape)
                    path.insert(path.begin(), fromFolder.size() + 1, "..");
                std::string written = pick(4) == 0 ? ".\\" : "";
                for (std::size_t i = 0; i < path.size(); ++i)
                    written += (i ? (pick(2) ? "\\" : "/") : "") + anyCase(path[i]);
                if (escape)
                    written += "/../secret.hpp";
                std::string including, expectedName;
                for (const std::string& part : from)
                    including += (including.empty() ? "" : "/") + part;
                for (const std::string& part : to)
                    expectedName += (expectedName.empty() ? "" : "/") + part;
                SCOPED_TRACE(including + " → " + written);
                const IncludedFile got = readIncludedFile(this->mission(), including, written);
                if (escape) {
                    EXPECT_EQ(got.state, IncludeState::OutsideMission);
                    EXPECT_TRUE(got.bytes.empty());
                    continue;
                }
                ASSERT_EQ(got.state, IncludeState::Found);
                EXPECT_EQ(got.name, expectedName);
                EXPECT_EQ(got.bytes, readBytes(this->mission() / fs::path(expectedName)));
            }
        }
    }
}

// Whatever bytes stand between the quotes, the answer is one of the four
// states, and nothing outside the mission folder is ever read.
TEST_F(MissionFilesTest, AnyWrittenNameStaysInsideTheMission) {
    writeBytes(root_ / "secret.hpp", "never read");
    writeBytes(mission() / "Rsc" / "Header.hpp", "inside");
    std::mt19937 random(3102);
    const std::string pieces[] = {"..",       "\\",         "/",          "Rsc",
                                  "rSC",      "header.HPP", "Header.hpp", "secret.hpp",
                                  ".",        "C:",         " ",          std::string(1, '\0'),
                                  "\xC3\x9C", "*",          "mission"};
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(0, 8);
    int found = 0, outside = 0;
    FolderListings listings;
    for (int round = 0; round < 3000; ++round) {
        std::string written;
        for (std::size_t n = length(random); n > 0; --n)
            written += pieces[piece(random)];
        SCOPED_TRACE(written);
        for (const IncludedFile& got :
             {readIncludedFile(mission(), "Rsc/Header.hpp", written),
              readIncludedFile(mission(), "description.ext", written, listings)}) {
            found += got.state == IncludeState::Found;
            outside += got.state == IncludeState::OutsideMission;
            if (got.state == IncludeState::Found) {
                ASSERT_EQ(got.bytes, "inside");
            } else {
                ASSERT_TRUE(got.bytes.empty());
            }
        }
    }
    // The rounds reached the file and the way out alike.
    EXPECT_GT(found, 0);
    EXPECT_GT(outside, 0);
}

// --- replacing the files of one edit together ------------------------------

// Two files in two folders, as an edit of description.ext and of an
// included Rsc\Header.hpp leaves them, and one read but unchanged.
class MissionSetTest : public MissionFilesTest {
  protected:
    void SetUp() override {
        MissionFilesTest::SetUp();
        reset();
    }
    // The mission as it was read, and nothing else in the folder.
    void reset() {
        fs::remove_all(root_);
        writeBytes(description(), descriptionRead);
        writeBytes(header(), headerRead);
        writeBytes(params(), paramsRead);
    }
    fs::path description() const { return mission() / "Description.ext"; }
    fs::path header() const { return mission() / "Rsc" / "Header.hpp"; }
    fs::path params() const { return mission() / "config" / "params.hpp"; }
    std::vector<MissionFileChange> edit() const {
        return {{description(), descriptionRead, descriptionNew},
                {header(), headerRead, headerNew},
                {params(), paramsRead, paramsRead}};
    }
    void expectUnchanged() const {
        EXPECT_EQ(readBytes(description()), descriptionRead);
        EXPECT_EQ(readBytes(header()), headerRead);
        EXPECT_EQ(readBytes(params()), paramsRead);
    }
    const std::string descriptionRead = "#include \"Rsc\\Header.hpp\"\r\nrespawnDelay = 10;\r\n";
    const std::string descriptionNew = "#include \"Rsc\\Header.hpp\"\r\nrespawnDelay = 30;\r\n";
    const std::string headerRead = "class Header { gameType = Coop; maxPlayers = 40; };\n";
    const std::string headerNew = "class Header { gameType = Coop; maxPlayers = 12; };\n";
    const std::string paramsRead = "class Zeit { title = \"Zeit\"; };\r\n";
};

TEST_F(MissionSetTest, TheChangedFilesAreReplacedTogetherAndNothingElse) {
    const std::vector<std::string> before = namesBelow(root_);
    ASSERT_TRUE(replaceMissionFiles(edit()).ok());
    EXPECT_EQ(readBytes(description()), descriptionNew);
    EXPECT_EQ(readBytes(header()), headerNew);
    EXPECT_EQ(readBytes(params()), paramsRead);
    EXPECT_EQ(namesBelow(root_), before) << "no lock, record or new file stays behind";
}

TEST_F(MissionSetTest, NothingChangedWritesNothing) {
    // Even a file gone meanwhile is no failure: there is nothing to write.
    fs::remove(header());
    const std::vector<MissionFileChange> unchanged = {
        {description(), descriptionRead, descriptionRead}, {header(), headerRead, headerRead}};
    EXPECT_TRUE(replaceMissionFiles(unchanged).ok());
    EXPECT_TRUE(replaceMissionFiles({}).ok());
    EXPECT_FALSE(fs::exists(header()));
    EXPECT_EQ(readBytes(description()), descriptionRead);
}

// Whatever another program did to any file of the mission after it was read,
// changed or unchanged by the edit, nothing is written and the message names
// the file.
TEST_F(MissionSetTest, AnyFileChangedMeanwhileStopsTheWholeSet) {
    const struct {
        const char* name;
        int file; // 0 description, 1 header, 2 params (read, not changed by the edit)
        std::optional<std::string> onDisk; // none: removed
        const char* message;
    } cases[] = {
        {"a changed file changed elsewhere", 1, "class Header { gameType = DM; };\n",
         "„Header.hpp“ in"},
        {"a changed file grown at its end", 0,
         "#include \"Rsc\\Header.hpp\"\r\nrespawnDelay = 10;\r\nrespawn = 3;\r\n",
         "„Description.ext“ in"},
        {"a changed file grown past any limit", 1,
         "class Header { gameType = Coop; maxPlayers = 40; };\n" + std::string(5 << 20, ' '),
         "„Header.hpp“ in"},
        {"a changed file cut short", 0, "#include \"Rsc\\Header.hpp\"\r\n", "„Description.ext“ in"},
        {"a read file changed elsewhere", 2, "class Zeit { title = \"Uhrzeit\"; };\r\n",
         "„params.hpp“ in"},
        {"a changed file removed", 1, std::nullopt, "ist inzwischen entfernt worden"},
        {"a read file removed", 2, std::nullopt, "„params.hpp“ in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const fs::path files[] = {description(), header(), params()};
        const std::string read[] = {descriptionRead, headerRead, paramsRead};
        if (c.onDisk)
            writeBytes(files[c.file], *c.onDisk);
        else
            fs::remove(files[c.file]);
        const std::vector<std::string> before = namesBelow(root_);
        const Status status = replaceMissionFiles(edit());
        ASSERT_FALSE(status.ok());
        const std::string& message = status.error().message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_NE(message.find("Vellmark hat nichts geschrieben"), std::string::npos) << message;
        EXPECT_EQ(namesBelow(root_), before);
        for (int i = 0; i < 3; ++i) {
            if (i == c.file) {
                EXPECT_EQ(fs::exists(files[i]), c.onDisk.has_value());
                if (c.onDisk) {
                    EXPECT_EQ(readBytes(files[i]), *c.onDisk);
                }
            } else {
                EXPECT_EQ(readBytes(files[i]), read[i]);
            }
        }
    }
}

TEST_F(MissionSetTest, AFolderInPlaceOfAFileStopsTheSetWithItsReason) {
    fs::remove(params());
    fs::create_directories(params());
    const Status status = replaceMissionFiles(edit());
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("„params.hpp“ in"), std::string::npos)
        << status.error().message;
    EXPECT_NE(status.error().message.find("Ordner"), std::string::npos) << status.error().message;
    EXPECT_EQ(readBytes(description()), descriptionRead);
    EXPECT_EQ(readBytes(header()), headerRead);
}

// A file the set replacement refuses (marked read-only) stops the whole set
// before anything is written: the other folder's file stays as well.
TEST_F(MissionSetTest, AFileThatCannotBeReplacedStopsTheWholeSet) {
    fs::permissions(header(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Status status = replaceMissionFiles(edit());
    fs::permissions(header(), fs::perms::owner_write, fs::perm_options::add);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("„Header.hpp“"), std::string::npos)
        << status.error().message;
    EXPECT_NE(status.error().message.find("Keine Datei der Mission wurde geändert"),
              std::string::npos)
        << status.error().message;
    expectUnchanged();
}

// Waits, counting, until someone stands in line for the lock of `folder`.
bool someoneWaitsFor(const fs::path& folder) {
    for (int look = 0; look < 3000; ++look) {
        if (fs::exists(folder / platform::folderTurnName))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Another program that writes a file of the mission under its folder's lock,
// after the edit was read and while the edit waits for that lock (a file the
// edit changes, or one it only read): the edit
// compares what it read only once it holds every lock, so it sees the
// change and writes nothing. An edit that compared before it took the locks
// would find the old bytes and then write over the other program's change.
TEST_F(MissionSetTest, TheComparisonIsMadeUnderEveryLock) {
    for (const fs::path& busy : {header(), description(), params()}) {
        SCOPED_TRACE(busy.filename().string());
        reset();
        const std::string theirs = "// von einem anderen Programm\n";
        std::promise<void> holding, letGo;
        std::thread other([&] {
            const platform::FolderLock lock(busy.parent_path());
            holding.set_value();
            letGo.get_future().wait();
            writeBytes(busy, theirs);
        });
        holding.get_future().wait();
        std::future<Status> written =
            std::async(std::launch::async, [&] { return replaceMissionFiles(edit()); });
        ASSERT_TRUE(someoneWaitsFor(busy.parent_path()));
        letGo.set_value();
        other.join();
        const Status status = written.get();
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().message.find("von einem anderen Programm geändert"),
                  std::string::npos)
            << status.error().message;
        const std::pair<fs::path, std::string> files[] = {
            {description(), descriptionRead}, {header(), headerRead}, {params(), paramsRead}};
        for (const auto& [file, read] : files)
            EXPECT_EQ(readBytes(file), file == busy ? theirs : read) << file;
    }
}

// A folder whose lock another program keeps: nothing is written, and the
// message names the file and who holds it.
TEST_F(MissionSetTest, AFolderKeptBusyStopsTheWholeSet) {
    std::promise<void> holding, done;
    std::thread other([&] {
        const platform::FolderLock lock(header().parent_path());
        holding.set_value();
        done.get_future().wait();
    });
    holding.get_future().wait();
    const Status status = replaceMissionFiles(edit());
    done.set_value();
    other.join();
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("„Header.hpp“"), std::string::npos)
        << status.error().message;
    EXPECT_NE(status.error().message.find("nicht freigegeben"), std::string::npos)
        << status.error().message;
    expectUnchanged();
}

#ifndef _WIN32
// A mission file that is a link (a shared header kept once for several
// missions): the link stays and the file it leads to takes the new bytes.
TEST_F(MissionSetTest, ALinkedFileIsWrittenThroughItsLink) {
    const fs::path shared = root_ / "shared" / "Header.hpp";
    writeBytes(shared, headerRead);
    fs::remove(header());
    fs::create_symlink(shared, header());
    ASSERT_TRUE(replaceMissionFiles(edit()).ok());
    EXPECT_TRUE(fs::is_symlink(header()));
    EXPECT_EQ(readBytes(shared), headerNew);
    EXPECT_EQ(readBytes(description()), descriptionNew);
    EXPECT_EQ(namesBelow(root_ / "shared"), std::vector<std::string>{"Header.hpp"});
}
#endif

} // namespace
} // namespace builder

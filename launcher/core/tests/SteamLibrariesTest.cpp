// SPDX-License-Identifier: GPL-3.0-or-later
// Finding Steam's libraries and ArmA 3 in them from Steam's own files.

#include "launcher/core/SteamLibraries.h"

#include "TestFiles.h"

#include "platform/system/Paths.h"

#include <gtest/gtest.h>

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace launcher {
namespace {

using testing::TempFolder;
using testing::writeBytes;

// libraryfolders.vdf as today's Steam writes it, with tabs and an app list.
constexpr std::string_view kLibraryFolders = R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/spieler/.local/share/Steam"
		"label"		""
		"contentid"		"4711"
		"apps"
		{
			"228980"		"434567"
		}
	}
	"1"
	{
		"path"		"/mnt/Spiele/SteamLibrary"
		"label"		"Spiele"
		"apps"
		{
			"107410"		"53687091200"
		}
	}
}
)";

// One row of the parameterised test: the VDF text given to parseLibraryFolders and the folders it
// must return; name becomes the test's suffix through the lambda that closes
// INSTANTIATE_TEST_SUITE_P.
struct VdfCase {
    const char* name;
    std::string_view text;
    // Expected library paths in the order the file lists them; an empty vector means the text
    // yields no usable folder.
    std::vector<std::string> folders;
};

class LibraryFolders : public ::testing::TestWithParam<VdfCase> {};

// The whole vector is compared, so the count, the order and the unescaped text of every path must
// all match.
TEST_P(LibraryFolders, AreReadFromSteamsFile) {
    EXPECT_EQ(parseLibraryFolders(GetParam().text), GetParam().folders);
}

// Besides the current form, the cases cover the older form, where numbered keys hold paths
// directly and other keys are skipped; a key spelt PATH; escaped backslashes and quotes decoded
// once; an empty path and a [$LINUX] condition; and text cut off inside a key, where the complete
// entry before the cut is still kept.
INSTANTIATE_TEST_SUITE_P(
    Steam, LibraryFolders,
    ::testing::Values(
        VdfCase{"CurrentForm",
                kLibraryFolders,
                {"/home/spieler/.local/share/Steam", "/mnt/Spiele/SteamLibrary"}},
        VdfCase{"OlderFormWithNumberedValues",
                "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
                "\t\"ContentStatsID\"\t\t\"-123\"\n\t\"1\"\t\t\"/media/platte/SteamLibrary\"\n}\n",
                {"/media/platte/SteamLibrary"}},
        VdfCase{"WindowsPathsWithEscapedBackslashesAndQuotes",
                "\"libraryfolders\" { \"0\" { \"path\" \"C:\\\\Program Files (x86)\\\\Steam\" }"
                " \"1\" { \"PATH\" \"D:\\\\Mit \\\"Zitat\\\"\" } }",
                {"C:\\Program Files (x86)\\Steam", "D:\\Mit \"Zitat\""}},
        VdfCase{"CommentsConditionsAndEmptyPaths",
                "// von Steam\n\"libraryfolders\"\n{\n\"0\" { \"path\" \"\" }\n"
                "\"1\" { \"path\" \"/srv/steam\" [$LINUX] }\n}\n",
                {"/srv/steam"}},
        VdfCase{"CutOffInTheMiddle",
                "\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\" { \"pa",
                {"/a"}},
        VdfCase{"NotSteamsFileAtAll", "Hallo Welt", {}}, VdfCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// parseInstallDir returns the installdir value of an app manifest; when that key is missing the
// test expects an empty string, not an error.
TEST(AppManifest, NamesTheGameFolder) {
    EXPECT_EQ(parseInstallDir("\"AppState\"\n{\n\t\"appid\"\t\t\"107410\"\n\t\"name\"\t\t\"Arma "
                              "3\"\n\t\"installdir\"\t\t\"Arma 3\"\n\t\"UserConfig\" { }\n}\n"),
              "Arma 3");
    EXPECT_EQ(parseInstallDir("\"AppState\" { \"appid\" \"107410\" }"), "");
}

// A home folder with Steam installed and a second library on another disk
// that holds ArmA 3, as Steam leaves them.
class FakeHome : public ::testing::Test {
  protected:
    // Both folders lie inside the one TempFolder, so everything a test writes is removed with it;
    // disk() plays a second drive.
    std::string home() const { return (folder / "home").string(); }
    std::string disk() const { return (folder / "disk/SteamLibrary").string(); }

    // A path as Steam writes it between quotes: backslashes (Windows's
    // separators) and quotes escaped.
    static std::string quoted(const std::string& path) {
        // Puts a backslash before each backslash and quote, e.g. C:\a"b becomes C:\\a\"b, which
        // the parser must turn back into the original path.
        std::string text;
        for (const char c : path) {
            if (c == '\\' || c == '"')
                text += '\\';
            text += c;
        }
        return text;
    }

    // Writes Steam's libraryfolders.vdf under home()/steamFolder, listing that folder as "0" and
    // secondLibrary as "1" with a trailing slash. With armaInSecond, the second library also gets
    // appmanifest_107410.acf naming "Arma 3" as installdir. No game folder is created.
    void installSteam(const std::string& steamFolder, const std::string& secondLibrary,
                      bool armaInSecond = true) {
        const std::string own = home() + "/" + steamFolder;
        writeBytes(own + "/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + quoted(own) +
                       "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + quoted(secondLibrary) +
                       "/\"\n\t}\n}\n");
        if (armaInSecond)
            writeBytes(secondLibrary + "/steamapps/appmanifest_107410.acf",
                       "\"AppState\"\n{\n\t\"appid\"\t\t\"107410\"\n"
                       "\t\"installdir\"\t\t\"Arma 3\"\n}\n");
    }

    // Destroyed after each test body, taking every file the fixture and the test wrote with it.
    TempFolder folder;
};

// ~/.local/share/Steam and ~/.steam/steam lead to one Steam, so its two libraries must appear once
// each, in the file's order.
TEST_F(FakeHome, ListsEveryLibraryOnceAndWhereArmaIs) {
    installSteam(".local/share/Steam", disk());
    // ~/.steam/steam usually is a link to the same Steam: its libraries count once.
    std::filesystem::create_directories(folder / "home/.steam");
#ifdef _WIN32
    // Wine makes no symbolic links; a second Steam folder with the same list
    // names the same libraries just as well.
    std::filesystem::create_directories(folder / "home/.steam/steam/steamapps");
    std::filesystem::copy_file(folder / "home/.local/share/Steam/steamapps/libraryfolders.vdf",
                               folder / "home/.steam/steam/steamapps/libraryfolders.vdf");
#else
    // A directory symlink as Steam sets it up; the test expects the two names for one Steam to
    // give two libraries, not four.
    std::filesystem::create_directory_symlink(folder / "home/.local/share/Steam",
                                              folder / "home/.steam/steam");
#endif

    const auto libraries = findSteamLibraries(home());
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_EQ(libraries[0].path, home() + "/.local/share/Steam");
    EXPECT_TRUE(libraries[0].armaFolder.empty());
    // installSteam wrote this path with a trailing "/", so the expected value shows that separator
    // removed.
    EXPECT_EQ(libraries[1].path, disk()) << "without the separator at its end";
    // The game folder is library + "/steamapps/common/" + the manifest's installdir; Steam's own
    // library has no manifest, so its armaFolder stays empty.
    EXPECT_EQ(libraries[1].armaFolder, disk() + "/steamapps/common/Arma 3");
    EXPECT_FALSE(libraries[1].flatpak);

    // The game lies in a library that is not a Flatpak's, so the command is the given Steam
    // program with -applaunch and -noLauncher, and the flatpak program is not used.
    EXPECT_EQ(steamStartCommand(libraries, "/usr/games/steam", "/usr/bin/flatpak"),
              "/usr/games/steam -applaunch 107410 -noLauncher");
}

// Steam for Windows says in the registry where it is; its libraries and the
// game are then found as on any other system.
TEST_F(FakeHome, SteamForWindowsIsFoundThroughTheRegistry) {
    const std::string steam = home() + "/Program Files (x86)/Steam";
    installSteam("Program Files (x86)/Steam", disk());
    // Records every registry query, so the test can check the hive, key and value asked and the
    // order of the calls.
    struct Asked {
        bool localMachine;
        std::string key, value;
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;
    // The current user's value ends in "/" and the machine's does not; both must still count as
    // one Steam.
    std::optional<std::string> currentUser = steam + "/", localMachine = steam;
    // Captures by reference, so the reset calls below change what later searches get from the fake
    // registry.
    const RegistryReader registry = [&](bool machine, const std::string& key,
                                        const std::string& value) {
        asked.push_back({machine, key, value});
        return machine ? localMachine : currentUser;
    };

    // An empty home means no home folders are searched, so every library here comes through the
    // registry; readTextFile is the real file reader.
    const auto libraries = findSteamLibraries("", readTextFile, registry);
    // Expected order: the current user's SteamPath first, then InstallPath under the machine's
    // WOW6432Node key.
    const std::vector<Asked> expectedAsked = {
        {false, "Software\\Valve\\Steam", "SteamPath"},
        {true, "SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"}};
    EXPECT_EQ(asked, expectedAsked);
    ASSERT_EQ(libraries.size(), 2u) << "both values name one Steam";
    EXPECT_EQ(libraries[0].path, steam);
    EXPECT_EQ(libraries[1].armaFolder, disk() + "/steamapps/common/Arma 3");

    // Only the machine's value, as after an installation for all users.
    currentUser.reset();
    EXPECT_EQ(findSteamLibraries("", readTextFile, registry).size(), 2u);
    // With neither registry value there is no Steam, so no libraries.
    localMachine.reset();
    EXPECT_TRUE(findSteamLibraries("", readTextFile, registry).empty());

    // The program offered: the 64-bit one, else the other, else none.
    const std::string game = disk() + "/steamapps/common/Arma 3";
    // Neither executable exists yet, so nothing is offered; once both exist arma3_x64.exe wins
    // over arma3.exe.
    EXPECT_EQ(armaProgram(libraries), "");
    writeBytes(game + "/arma3.exe", "MZ");
    EXPECT_EQ(armaProgram(libraries), game + "/arma3.exe");
    writeBytes(game + "/arma3_x64.exe", "MZ");
    EXPECT_EQ(armaProgram(libraries), game + "/arma3_x64.exe");
}

// On Windows the real registry: the test names its fake Steam in
// HKEY_CURRENT_USER itself and puts the old value back afterwards.
TEST_F(FakeHome, OnWindowsTheRegistrysSteamPathLeadsToTheGame) {
#ifndef _WIN32
    GTEST_SKIP() << "only Windows has a registry; SteamForWindowsIsFoundThroughTheRegistry "
                    "covers the rest here";
#else
    // The folder as installSteam names it in its list.
    const std::string steam = home() + "/Program Files (x86)\\Steam";
    // The backslash in the folder name makes installSteam escape it in the list, so the real
    // reader must undo that escaping.
    installSteam("Program Files (x86)\\Steam", disk());
    writeBytes(disk() + "/steamapps/common/Arma 3/arma3_x64.exe", "MZ");
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Buffer for the user's current SteamPath; oldBytes goes in as the buffer's size in bytes and
    // comes back as the value's length, and both are used to write it back below.
    std::wstring old(1024, L'\0');
    DWORD oldBytes = static_cast<DWORD>(old.size() * sizeof(wchar_t));
    DWORD oldType = 0;
    // hadOld decides below whether the old value is written back or SteamPath is deleted.
    const bool hadOld =
        ::RegQueryValueExW(key, L"SteamPath", nullptr, &oldType,
                           reinterpret_cast<BYTE*>(old.data()), &oldBytes) == ERROR_SUCCESS;
    const std::wstring path = platform::pathFromUtf8(steam).wstring();
    // REG_SZ takes UTF-16 text whose byte length includes the terminating null, hence size() + 1.
    ASSERT_EQ(::RegSetValueExW(key, L"SteamPath", 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(path.c_str()),
                               static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);

    // Both results are taken before the registry is restored and checked only afterwards, so a
    // failing ASSERT cannot leave the fake path in place.
    const auto libraries = findSteamLibraries("");
    const std::string program = armaProgram(libraries);

    if (hadOld)
        ::RegSetValueExW(key, L"SteamPath", 0, oldType, reinterpret_cast<const BYTE*>(old.data()),
                         oldBytes);
    else
        ::RegDeleteValueW(key, L"SteamPath");
    ::RegCloseKey(key);

    // At least two, not exactly two: the machine's own registry values are left as they are and
    // may name further Steam folders.
    ASSERT_GE(libraries.size(), 2u);
    EXPECT_EQ(libraries[0].path, steam);
    EXPECT_EQ(program, disk() + "/steamapps/common/Arma 3/arma3_x64.exe");
#endif
}

// A Steam folder under the Flatpak's data folder marks its libraries as flatpak, and the start
// command then goes through the flatpak program.
TEST_F(FakeHome, TheFlatpaksSteamIsStartedThroughFlatpak) {
    installSteam(".var/app/com.valvesoftware.Steam/.local/share/Steam", disk());
    const auto libraries = findSteamLibraries(home());
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_TRUE(libraries[1].flatpak);
    EXPECT_EQ(steamStartCommand(libraries, "", "/usr/bin/flatpak"),
              "/usr/bin/flatpak run com.valvesoftware.Steam -applaunch 107410 -noLauncher");
    // The game lies in a Flatpak library and only a non-Flatpak Steam program is given, so no
    // command is offered.
    EXPECT_EQ(steamStartCommand(libraries, "/usr/games/steam", ""), "")
        << "the installed Steam does not know the Flatpak's libraries";
}

TEST_F(FakeHome, NothingIsOfferedWithoutTheGameOrWithoutSteam) {
    // A home without Steam and an empty home string both give no libraries.
    EXPECT_TRUE(findSteamLibraries(home()).empty()) << "no Steam at all";
    EXPECT_TRUE(findSteamLibraries("").empty());

    // The libraries are listed even without a manifest, but no start command is offered.
    installSteam(".local/share/Steam", disk(), false);
    const auto libraries = findSteamLibraries(home());
    EXPECT_EQ(libraries.size(), 2u);
    EXPECT_EQ(steamStartCommand(libraries, "/usr/games/steam", ""), "") << "ArmA 3 not installed";

    installSteam(".local/share/Steam", disk(), true);
    EXPECT_EQ(steamStartCommand(findSteamLibraries(home()), "", ""), "") << "no Steam program";
}

// The older form does not list Steam's own folder, yet the test expects it first and searched for
// the manifest like any other library.
TEST_F(FakeHome, TheOlderFormCountsSteamsOwnFolderAsTheFirstLibrary) {
    const std::string own = home() + "/.local/share/Steam";
    writeBytes(own + "/steamapps/libraryfolders.vdf",
               "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n\t\"1\"\t\t\"" +
                   quoted(disk()) + "\"\n}\n");
    writeBytes(own + "/steamapps/appmanifest_107410.acf",
               "\"AppState\"\n{\n\t\"installdir\"\t\t\"Arma 3\"\n}\n");
    const auto libraries = findSteamLibraries(home());
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_EQ(libraries[0].path, own);
    EXPECT_EQ(libraries[0].armaFolder, own + "/steamapps/common/Arma 3");
    EXPECT_EQ(libraries[1].path, disk());

    // The form is told from the text alone; the current form and text that is not VDF at all do
    // not count as the older one.
    EXPECT_TRUE(isOlderLibraryFoldersForm("\"LibraryFolders\" { }"));
    EXPECT_FALSE(isOlderLibraryFoldersForm(kLibraryFolders));
    EXPECT_FALSE(isOlderLibraryFoldersForm("Hallo Welt"));
}

// A manifest of 2 GiB (a sparse file: cheap to make) is refused by its size,
// at once and without taking its size in memory.
TEST(ReadTextFile, AnOversizedFileIsRefusedBeforeItIsRead) {
    TempFolder folder;
    const auto file = folder / "appmanifest_107410.acf";
    writeBytes(file, "\"AppState\" { \"installdir\" \"Arma 3\" }\n");
    // std::uintmax_t{2} << 30 is 2147483648 bytes, so readTextFile must refuse the file by its
    // size within 500 ms instead of reading it.
    std::filesystem::resize_file(file, std::uintmax_t{2} << 30);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(readTextFile(file.string()), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
#ifndef _WIN32
    // The peak memory of a process that reads it grows by far less than the file.
    const pid_t child = ::fork();
    // The child measures its own peak memory around one read; on Linux ru_maxrss is in kilobytes,
    // so 64 * 1024 means 64 MiB, and _exit ends it without running the inherited exit handlers.
    if (child == 0) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const bool refused = !readTextFile(file.string());
        ::getrusage(RUSAGE_SELF, &after);
        ::_exit(refused && after.ru_maxrss - before.ru_maxrss < 64 * 1024 ? 0 : 1);
    }
    // If waitpid fails, status stays -1, which does not count as a normal exit, so the check
    // fails.
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
    // Just over the limit as well, and just under it is read.
    std::filesystem::resize_file(file, 4 * 1024 * 1024 + 1);
    // The limit is 4 MiB and inclusive: 4194305 bytes are refused and 4194304 bytes are read.
    EXPECT_EQ(readTextFile(file.string()), std::nullopt);
    std::filesystem::resize_file(file, 4 * 1024 * 1024);
    EXPECT_NE(readTextFile(file.string()), std::nullopt);
}

TEST(ReadTextFile, ReadsWholeFilesAndNothingForMissingOnesOrFolders) {
    TempFolder folder;
    // The CRLF must come back unchanged, so no line-ending conversion may happen, and all 20000
    // leading bytes must arrive.
    writeBytes(folder / "a.vdf", std::string(20000, 'x') + "\r\nende");
    EXPECT_EQ(readTextFile((folder / "a.vdf").string()), std::string(20000, 'x') + "\r\nende");
    EXPECT_EQ(readTextFile((folder / "fehlt.vdf").string()), std::nullopt);
    // A folder gives nullopt just like a missing file.
    EXPECT_EQ(readTextFile(folder.path().string()), std::nullopt);
}

} // namespace
} // namespace launcher

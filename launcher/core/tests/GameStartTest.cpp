// SPDX-License-Identifier: GPL-3.0-or-later
// The game's command line, the program start without a shell, and startGame.

#include "launcher/core/GameStart.h"

#include "TestFiles.h"
#include "platform/system/Paths.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace launcher {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// --- the command line ---------------------------------------------------------

TEST(BuildStartCommand, MarkedParametersThenOneModArgumentPerMarkedFolder) {
    const std::vector<LauncherEntry> parameters = {{"P1", true}, {"P2", false}, {"P3", true}};
    const std::vector<LauncherEntry> mods = {{"M1", false}, {"M2", true}, {"M3", true}};
    const std::vector<LauncherEntry> none = {{"X", false}};
    struct Case {
        const char* name;
        std::string path;
        std::vector<LauncherEntry> parameters, mods;
        std::string command;
    };
    const Case cases[] = {
        {"Example", "G", parameters, mods, "G P1 P3 -mod=M2 -mod=M3"},
        {"NothingMarked", "C:\\ArmA\\arma.exe", none, none, "C:\\ArmA\\arma.exe"},
        {"EmptyLists", "G", {}, {}, "G"},
        {"OnlyMods", "G", none, mods, "G -mod=M2 -mod=M3"},
        {"PathWithBlanksUnquoted",
         "C:\\Program Files\\ArmA\\arma.exe",
         {{"-x", true}},
         {},
         "C:\\Program Files\\ArmA\\arma.exe -x"},
        {"EntriesUnchanged",
         "G",
         {{"-nosplash -world=empty", true}, {" a ", true}},
         {{"@Mod mit Blank", true}, {"\"q\"", true}},
         "G -nosplash -world=empty  a  \"-mod=@Mod mit Blank\" -mod=\"q\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildStartCommand(c.path, c.parameters, c.mods), c.command);
    }
}

// A game path that starts ArmA 3 through Steam gets "-noLauncher" right after
// the number, once; any other path stays as it is.
TEST(WithNoLauncher, SteamsStartOfArmaGetsItOnceRightAfterTheNumber) {
    struct Case {
        const char* name;
        std::string path;
        std::vector<LauncherEntry> parameters;
        std::string expected;
    };
    const Case cases[] = {
        {"Steam",
         "/usr/games/steam -applaunch 107410",
         {},
         "/usr/games/steam -applaunch 107410 -noLauncher"},
        {"Flatpak",
         "/usr/bin/flatpak run com.valvesoftware.Steam -applaunch 107410",
         {},
         "/usr/bin/flatpak run com.valvesoftware.Steam -applaunch 107410 -noLauncher"},
        {"WordsAfterTheNumberStayBehindIt",
         "steam -applaunch 107410 -world=empty",
         {},
         "steam -applaunch 107410 -noLauncher -world=empty"},
        {"TabsAndBlanks",
         "steam\t-APPLAUNCH   107410\t-x",
         {},
         "steam\t-APPLAUNCH   107410 -noLauncher\t-x"},
        {"OfferedLineHasIt",
         "steam -applaunch 107410 -noLauncher",
         {},
         "steam -applaunch 107410 -noLauncher"},
        {"AnyCase",
         "steam -applaunch 107410 -NOLAUNCHER",
         {},
         "steam -applaunch 107410 -NOLAUNCHER"},
        {"TickedParameterHasIt",
         "steam -applaunch 107410",
         {{"-nosplash -noLauncher", true}},
         "steam -applaunch 107410"},
        {"UntickedParameterDoesNotCount",
         "steam -applaunch 107410",
         {{"-noLauncher", false}},
         "steam -applaunch 107410 -noLauncher"},
        {"AnotherGame", "steam -applaunch 221100", {}, "steam -applaunch 221100"},
        {"NumberInsideAWord", "steam -applaunch 1074100", {}, "steam -applaunch 1074100"},
        {"ThePlainGame", "C:\\Arma 3\\arma3_x64.exe", {}, "C:\\Arma 3\\arma3_x64.exe"},
        {"NumberWithoutApplaunch", "/spiele/107410/arma3", {}, "/spiele/107410/arma3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withNoLauncher(c.path, c.parameters), c.expected);
    }
    EXPECT_EQ(gameCommandLine("steam -applaunch 107410", {{"-nosplash", true}}, {{"@ace", true}}),
              "steam -applaunch 107410 -noLauncher -nosplash -mod=@ace");
}

// A mod folder with a blank goes in quotes as one argument; the split gives
// back exactly "-mod=" and the folder, whatever quotes and backslashes it holds.
TEST(ModArgument, AFolderWithBlanksIsOneArgumentOfTheSplit) {
    struct Case {
        std::string folder;
        std::string argument;
    };
    const Case cases[] = {
        {"@ACE", "-mod=@ACE"},
        {"C:\\Mods\\@ACE", "-mod=C:\\Mods\\@ACE"},
        // Without a blank it stays as it always went, quotes and all.
        {"\"q\"", "-mod=\"q\""},
        {"@Mod mit Blank", "\"-mod=@Mod mit Blank\""},
        {"@Tab\tMod", "\"-mod=@Tab\tMod\""},
        {"C:\\Program Files (x86)\\Steam\\steamapps\\workshop\\content\\107410\\450814997",
         "\"-mod=C:\\Program Files "
         "(x86)\\Steam\\steamapps\\workshop\\content\\107410\\450814997\""},
        {"C:\\Mods mit Blank\\", "\"-mod=C:\\Mods mit Blank\\\\\""},
        {"a \\\"b\\\\", "\"-mod=a \\\\\\\"b\\\\\\\\\""},
        {" ", "\"-mod= \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(modArgument(c.folder), c.argument);
        if (c.folder.find('"') != std::string::npos && c.folder.find(' ') == std::string::npos)
            continue;
        EXPECT_EQ(splitArguments(c.argument), std::vector<std::string>{"-mod=" + c.folder});
        // Behind a parameter entry with two parameters, in a whole command line.
        const std::string command = buildStartCommand("G", {{"-nosplash -skipIntro", true}},
                                                      {{c.folder, true}, {"@B", true}});
        EXPECT_EQ(splitArguments(command),
                  (std::vector<std::string>{"G", "-nosplash", "-skipIntro", "-mod=" + c.folder,
                                            "-mod=@B"}));
    }
}

TEST(SplitArguments, AsTheWindowsRuntimeSplitsThem) {
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {" a  b\tc ", {"a", "b", "c"}},
        {"-mod=@A -mod=@B", {"-mod=@A", "-mod=@B"}},
        {"\"a b\" c", {"a b", "c"}},
        {"-mod=\"@Mod mit Blank\"", {"-mod=@Mod mit Blank"}},
        {"\"\"", {""}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"offen bis zum Ende", {"offen bis zum Ende"}},
        {"C:\\Spiele\\ArmA\\", {"C:\\Spiele\\ArmA\\"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"$(touch x) ;touch x `id` |cat &", {"$(touch", "x)", ";touch", "x", "`id`", "|cat", "&"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitArguments(c.text), c.arguments);
    }
}

// Blanks and tabs end the program's name and separate arguments, as Windows
// takes them; every other white space (vertical tab, form feed, line breaks,
// the no-break space) belongs to the name or the argument it stands in.
TEST(SplitCommandLine, TabsSeparateLikeBlanksOtherWhiteSpaceIsPartOfTheName) {
    const std::vector<std::string> files = {"/a/steam",      "/a/b\vc", "/a/d\fe", "/a/f\ng",
                                            "/a/h\xC2\xA0i", "/a/j\rk", "/a/x y"};
    const auto isFile = [&](const std::string& path) {
        return std::find(files.begin(), files.end(), path) != files.end();
    };
    struct Case {
        const char* name;
        std::string line;
        bool found;
        std::string program;
        std::string rest; // the line from restAt on
    };
    const Case cases[] = {
        {"TabAfterTheProgram", "/a/steam\t-applaunch 107410", true, "/a/steam",
         "\t-applaunch 107410"},
        {"LeadingTabsAndBlanks", "\t \t/a/steam -x", true, "/a/steam", " -x"},
        {"TabAtTheEnd", "/a/steam\t", true, "/a/steam", "\t"},
        {"TabInsideAPathWithABlank", "/a/x\ty -z", false, "", ""},
        {"BlankInsideAPathWithABlank", "/a/x y\t-z", true, "/a/x y", "\t-z"},
        {"VerticalTabIsALetter", "/a/b\vc -x", true, "/a/b\vc", " -x"},
        {"FormFeedIsALetter", "/a/d\fe\t-x", true, "/a/d\fe", "\t-x"},
        {"LineFeedIsALetter", "/a/f\ng", true, "/a/f\ng", ""},
        {"CarriageReturnIsALetter", "/a/j\rk -x", true, "/a/j\rk", " -x"},
        {"NoBreakSpaceIsALetter", "/a/h\xC2\xA0i -x", true, "/a/h\xC2\xA0i", " -x"},
        {"LineFeedDoesNotEndTheName", "/a/steam\n-x", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandSplit split = splitCommandLine(c.line, isFile);
        EXPECT_EQ(split.found, c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(split.program, c.program);
        EXPECT_EQ(c.line.substr(split.restAt), c.rest);
    }
    // In the arguments, a tab separates; other white space stays inside.
    EXPECT_EQ(splitArguments("a\tb\t\tc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(splitArguments("a\vb c\fd e\nf g\xC2\xA0h"),
              (std::vector<std::string>{"a\vb", "c\fd", "e\nf", "g\xC2\xA0h"}));
    EXPECT_EQ(splitArguments("\"a\tb\"\tc"), (std::vector<std::string>{"a\tb", "c"}));
}

// --- the real program start ---------------------------------------------------

// A small program that writes its arguments, one per line, to `output`, and
// then its session to `output`.done. It is a script, but the launcher never
// starts a shell of its own: the interpreter line is the system's business.
// It uses shell builtins only, so it runs with any PATH.
void writeRecorder(const std::filesystem::path& program, const std::string& output) {
    writeBytes(program, "#!/bin/sh\n"
                        "out='" +
                            output +
                            "'\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out\"\n"
                            "read -r stat < /proc/$$/stat\n"
                            "set -- ${stat##*) }\n"
                            "printf '%s\\n' \"$4\" > \"$out.done\"\n");
    namespace fs = std::filesystem;
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
}

// The started program runs on its own: wait until it is done, then read what it wrote.
std::optional<std::string> awaitFile(const std::filesystem::path& file) {
    std::filesystem::path done = file;
    done += ".done";
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(done))
            return readBytes(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// The session the recorder ran in.
std::optional<std::string> sessionOf(const std::filesystem::path& file) {
    std::filesystem::path done = file;
    done += ".done";
    if (!awaitFile(file))
        return std::nullopt;
    return readBytes(done);
}

class ProgramStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldFolder_ = std::filesystem::current_path();
        // Anything a shell might run would land in the current folder.
        std::filesystem::current_path(folder_.path());
    }
    void TearDown() override { std::filesystem::current_path(oldFolder_); }

    TempFolder folder_;
    std::filesystem::path oldFolder_;
};

TEST_F(ProgramStartTest, EveryEntryReachesTheProgramAsPlainText) {
#ifdef _WIN32
    GTEST_SKIP()
        << "the recorder here is a shell script; StartGameOnWindows starts a recorder program";
#else
    const auto gameFolder = folder_ / "Meine Spiele" / "ArmA Kampagne";
    const auto program = gameFolder / "arma start";
    const auto output = folder_ / "args.txt";
    writeRecorder(program, output.string());

    const std::vector<LauncherEntry> parameters = {{"-nosplash -world=empty", true},
                                                   {"-unbenutzt", false}};
    const std::vector<LauncherEntry> mods = {{"$(touch x)", true},
                                             {";touch x", true},
                                             {"`touch x`", true},
                                             {"@a|touch x&", true},
                                             {"@b>x", true}};
    const std::string command = buildStartCommand(program.string(), parameters, mods);
    ASSERT_EQ(command.rfind(program.string() + " ", 0), 0u); // the path goes unquoted

    Status started = startProgram(command, windowHidden);
    ASSERT_TRUE(started.ok()) << started.error;
    auto arguments = awaitFile(output);
    ASSERT_TRUE(arguments.has_value()) << "the program did not run";
    EXPECT_EQ(*arguments, "-nosplash\n-world=empty\n-mod=$(touch x)\n-mod=;touch x\n"
                          "-mod=`touch x`\n-mod=@a|touch x&\n-mod=@b>x\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x"));
    EXPECT_FALSE(std::filesystem::exists(gameFolder / "x"));

    // It runs in a session of its own, so it outlives the launcher.
    auto session = sessionOf(output);
    ASSERT_TRUE(session.has_value());
    EXPECT_NE(std::stol(*session), static_cast<long>(::getsid(0)));
    EXPECT_NE(std::stol(*session), 0);
#endif
}

TEST_F(ProgramStartTest, TheShortestPrefixNamingAFileIsTheProgram) {
#ifdef _WIN32
    GTEST_SKIP()
        << "the recorder here is a shell script; StartGameOnWindows starts a recorder program";
#else
    // Both "a" and "a b" exist; Windows takes "a" and so do we.
    writeRecorder(folder_ / "a", (folder_ / "from-a.txt").string());
    writeRecorder(folder_ / "a b", (folder_ / "from-ab.txt").string());
    // A folder named like a shorter prefix is no program.
    std::filesystem::create_directory(folder_ / "c");
    writeRecorder(folder_ / "c d", (folder_ / "from-cd.txt").string());

    ASSERT_TRUE(startProgram((folder_ / "a b c").string(), windowHidden).ok());
    EXPECT_EQ(awaitFile(folder_ / "from-a.txt"), "b\nc\n");

    ASSERT_TRUE(startProgram((folder_ / "c d -e").string(), windowHidden).ok());
    EXPECT_EQ(awaitFile(folder_ / "from-cd.txt"), "-e\n");

    // In double quotes the path is taken whole, without the quotes.
    ASSERT_TRUE(
        startProgram("\"" + (folder_ / "a b").string() + "\" \"x y\" z", windowHidden).ok());
    EXPECT_EQ(awaitFile(folder_ / "from-ab.txt"), "x y\nz\n");
#endif
}

TEST_F(ProgramStartTest, AFailureToStartIsReported) {
#ifdef _WIN32
    GTEST_SKIP() << "file modes and interpreter lines are POSIX's own";
#else
    writeBytes(folder_ / "kein Programm", "#!/bin/sh\ntouch x\n"); // not executable
    writeBytes(folder_ / "kaputt", "#!/nirgends/interpreter\n");
    ::chmod((folder_ / "kaputt").c_str(), 0755);
    struct Case {
        std::string command;
        std::string inMessage;
    };
    const Case cases[] = {
        {(folder_ / "gibt es nicht").string() + " -a", "nennt keine vorhandene Datei"},
        {"\"" + (folder_ / "gibt es nicht").string() + "\" -a", "wurde nicht gefunden"},
        {"", "nennt keine vorhandene Datei"},
        {(folder_ / "kein Programm").string(), "konnte nicht ausgeführt werden"},
        {(folder_ / "kaputt").string(), "konnte nicht ausgeführt werden"},
        {(folder_ / "kaputt").string() + std::string(1, '\0'), "Nullzeichen"},
        {folder_.path().string(), "nennt keine vorhandene Datei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Status started = startProgram(c.command, windowHidden);
        EXPECT_FALSE(started.ok());
        EXPECT_EQ(started.error.rfind("Das Spiel konnte nicht gestartet werden.", 0), 0u)
            << started.error;
        EXPECT_NE(started.error.find(c.inMessage), std::string::npos) << started.error;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x"));
#endif
}

#ifndef _WIN32
class SearchPath {
  public:
    explicit SearchPath(const std::string& value) {
        if (const char* old = std::getenv("PATH"))
            old_ = old;
        ::setenv("PATH", value.c_str(), 1);
    }
    ~SearchPath() { ::setenv("PATH", old_.c_str(), 1); }

  private:
    std::string old_;
};
#endif

TEST_F(ProgramStartTest, AWindowsProgramStartsThroughWineFromThePath) {
#ifdef _WIN32
    GTEST_SKIP() << "wine stands in for Windows on other systems";
#else
    const auto game = folder_ / "ArmA Spiel" / "ArmA.EXE";
    writeBytes(game, std::string("MZ\x90\0\x03", 5)); // a Windows program, not runnable here
    const auto bin = folder_ / "bin";
    writeRecorder(bin / "wine", (folder_ / "wine-args.txt").string());
    {
        SearchPath path("/nirgends:" + bin.string());
        Status started = startProgram(game.string() + " -nosplash -mod=@A", windowHidden);
        ASSERT_TRUE(started.ok()) << started.error;
        EXPECT_EQ(awaitFile(folder_ / "wine-args.txt"), game.string() + "\n-nosplash\n-mod=@A\n");
    }
    {
        SearchPath path((folder_ / "leer").string());
        Status started = startProgram(game.string() + " -nosplash", windowHidden);
        EXPECT_FALSE(started.ok());
        EXPECT_NE(started.error.find("wine"), std::string::npos) << started.error;
        EXPECT_NE(started.error.find("nicht gefunden"), std::string::npos) << started.error;
    }
#endif
}

TEST_F(ProgramStartTest, AnExeTheSystemCanRunStartsDirectly) {
#ifdef _WIN32
    GTEST_SKIP()
        << "the recorder here is a shell script; StartGameOnWindows starts a recorder program";
#else
    const auto game = folder_ / "spiel.exe";
    writeRecorder(game, (folder_ / "direct.txt").string());
    SearchPath path((folder_ / "leer").string()); // no wine anywhere
    ASSERT_TRUE(startProgram(game.string() + " -a", windowNormal).ok());
    EXPECT_EQ(awaitFile(folder_ / "direct.txt"), "-a\n");
#endif
}

// --- startGame ------------------------------------------------------------------

struct RecordedStart {
    std::vector<std::pair<std::string, int>> calls;
    Status answer;

    ProgramStart operation() {
        return [this](const std::string& command, int state) {
            calls.emplace_back(command, state);
            return answer;
        };
    }
};

LauncherSettings someSettings() {
    return {{{"-nosplash", true}, {"-x", false}}, {{"@ACE", true}, {"@B", false}}, {}};
}

TEST(StartGame, SavesReadsThePathAfreshAndStartsInTheNormalWindowState) {
    TempFolder folder;
    ASSERT_TRUE(writeGamePath(folder.path(), "/spiele/ArmA Neu/arma.exe").ok());
    RecordedStart start;
    StartOutcome outcome = startGame(folder.path(), someSettings(), start.operation());
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.failedStep, StartStep::None);
    ASSERT_EQ(start.calls.size(), 1u);
    EXPECT_EQ(start.calls[0].first, "/spiele/ArmA Neu/arma.exe -nosplash -mod=@ACE");
    // A hidden state would keep the game's window hidden on Windows.
    EXPECT_EQ(start.calls[0].second, windowNormal);
    EXPECT_EQ(outcome.commandLine, start.calls[0].first);
    auto loaded = loadSettings(folder.path());
    EXPECT_EQ(loaded.value, someSettings());
}

TEST(StartGame, SaysWhichStepFailed) {
    struct Case {
        const char* name;
        std::optional<std::string> pathFile; // none: no file
        bool saveFails;
        Status startAnswer;
        StartStep step;
        bool started;
        bool saved;
        const char* inMessage;
    };
    const Case cases[] = {
        {"NoPathFile", std::nullopt, false, {}, StartStep::GamePath, false, true, "kein Pfad"},
        {"EmptyPath", "\r\n", false, {}, StartStep::GamePath, false, true, "kein Pfad"},
        {"BlankPath", "   \r\n", false, {}, StartStep::GamePath, false, true, "kein Pfad"},
        {"StartFails",
         "/a/arma.exe\r\n",
         false,
         {"Das Spiel konnte nicht gestartet werden."},
         StartStep::Start,
         true,
         true,
         "nicht gestartet"},
        {"SaveFails",
         "/a/arma.exe\r\n",
         true,
         {},
         StartStep::Save,
         false,
         false,
         "nicht gespeichert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.pathFile)
            writeBytes(folder / "Pfad.log", *c.pathFile);
        if (c.saveFails)
            writeBytes(folder / "settingsmod.log" / "inside", "x");
        RecordedStart start;
        start.answer = c.startAnswer;
        StartOutcome outcome = startGame(folder.path(), someSettings(), start.operation());
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.failedStep, c.step);
        EXPECT_NE(outcome.error.find(c.inMessage), std::string::npos) << outcome.error;
        EXPECT_EQ(start.calls.size(), c.started ? 1u : 0u);
        // Saving comes first, whatever fails after it.
        EXPECT_EQ(std::filesystem::exists(folder / "settingsarmalog.log"), c.saved);
    }
}

TEST(StartGame, AGamePathNamingAFileStartsExactlyThatFile) {
#ifdef _WIN32
    GTEST_SKIP()
        << "the recorder here is a shell script; StartGameOnWindows starts a recorder program";
#else
    // Both "record" and "record game.sh" exist; the game path names the second.
    TempFolder folder;
    const auto gameFolder = folder / "game dir";
    writeRecorder(gameFolder / "record", (folder / "from-record.txt").string());
    writeRecorder(gameFolder / "record game.sh", (folder / "from-record-game.txt").string());
    ASSERT_TRUE(writeGamePath(folder.path(), (gameFolder / "record game.sh").string()).ok());
    StartOutcome outcome = startGame(folder.path(), someSettings());
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(awaitFile(folder / "from-record-game.txt"), "-nosplash\n-mod=@ACE\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "from-record.txt"));

    // A game path that is a program with its own arguments, as Steam's
    // "/usr/games/steam -applaunch 107410": the shortest existing prefix. A
    // stored line without "-noLauncher" and the line offered with it both
    // hand it to Steam once, right after the number; the file stays as stored.
    writeRecorder(folder / "steam", (folder / "from-steam.txt").string());
    for (const std::string tail : {" -applaunch 107410", " -applaunch 107410 -noLauncher"}) {
        SCOPED_TRACE(tail);
        std::filesystem::remove(folder / "from-steam.txt.done");
        const std::string stored = (folder / "steam").string() + tail;
        ASSERT_TRUE(writeGamePath(folder.path(), stored).ok());
        outcome = startGame(folder.path(), someSettings());
        ASSERT_TRUE(outcome.ok()) << outcome.error;
        EXPECT_EQ(awaitFile(folder / "from-steam.txt"),
                  "-applaunch\n107410\n-noLauncher\n-nosplash\n-mod=@ACE\n");
        EXPECT_EQ(readGamePath(folder.path()).value, stored);
    }
#endif
}

// Too long a line starts nothing, and the message gives the figures: here a
// limit of Windows' kind, the whole line at most 32,766 characters.
TEST(StartGame, ALineBeyondTheLimitStartsNothingAndSaysHowManyModsFit) {
    TempFolder folder;
    const std::string game = "C:\\Spiele\\Arma 3\\arma3_x64.exe";
    ASSERT_TRUE(writeGamePath(folder.path(), game).ok());
    LauncherSettings settings;
    settings.parameters = {{"-nosplash", true}};
    // 500 Workshop items of 75 characters each as "-mod=" arguments: with the
    // blank before each, 81 characters apiece.
    std::size_t ticked = 0;
    for (int i = 0; i < 520; ++i) {
        const std::string number = std::to_string(1000000000 + i);
        const bool tick = i % 13 != 5; // some unticked ones between
        settings.modFolders.push_back({"D:\\SteamLibrary\\steamapps\\workshop\\content\\107410\\" +
                                           number + "_abcdefghijklmn",
                                       tick});
        ticked += tick ? 1 : 0;
    }
    ASSERT_EQ(settings.modFolders[0].text.size(), 75u);
    const LineMeasure windows = [](const std::string& line) {
        return LineSize{line.size(), 32766, false};
    };
    // The model: game path and " -nosplash", then 81 characters per ticked mod.
    const std::size_t fixed = game.size() + 10;
    const std::size_t perMod = 1 + 5 + 75;
    const std::size_t fit = (32766 - fixed) / perMod;
    const std::size_t length = fixed + ticked * perMod;
    ASSERT_GT(length, 32766u);

    RecordedStart start;
    const StartOutcome outcome = startGame(folder.path(), settings, start.operation(), windows);
    EXPECT_EQ(outcome.failedStep, StartStep::TooLong);
    EXPECT_TRUE(start.calls.empty());
    auto grouped = [](std::size_t n) {
        std::string s = std::to_string(n);
        return s.size() > 3 ? s.substr(0, s.size() - 3) + "." + s.substr(s.size() - 3) : s;
    };
    for (const std::string& part :
         {grouped(length) + " Zeichen", std::string("32.766"),
          std::to_string(ticked) + " angehakten", "die ersten " + std::to_string(fit) + " hinein"})
        EXPECT_NE(outcome.error.find(part), std::string::npos) << part << "\n" << outcome.error;
    EXPECT_TRUE(loadSettings(folder.path()).ok()) << "the lists are saved all the same";

    // With exactly that many ticked, the game starts.
    std::size_t keep = fit;
    for (LauncherEntry& entry : settings.modFolders)
        if (entry.marked)
            entry.marked = keep > 0 ? (--keep, true) : false;
    const StartOutcome fits = launchGame(folder.path(), settings, start.operation(), windows);
    EXPECT_TRUE(fits.ok()) << fits.error;
    ASSERT_EQ(start.calls.size(), 1u);
    EXPECT_EQ(start.calls[0].first.size(), fixed + fit * perMod);
}

#ifndef _WIN32
// The system's own measure: one argument beyond Linux's limit for one
// argument, or all of them beyond ARG_MAX, does not fit; and a start that is
// tried all the same gets E2BIG's German reason.
TEST(StartGame, TheSystemsLimitsAreMeasuredAndE2bigHasAReason) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::string longArgument(page * 32, 'x');
    LineSize size = measureStartLine("/bin/true " + longArgument);
    EXPECT_FALSE(size.fits());
    EXPECT_TRUE(size.oneArgument);
    EXPECT_TRUE(size.inBytes) << "Linux counts bytes, and the message must say so";
    EXPECT_EQ(size.length, longArgument.size());
    EXPECT_EQ(size.limit, page * 32 - 1);
    EXPECT_TRUE(measureStartLine("/bin/true " + std::string(page * 32 - 1, 'x')).fits());

    const std::size_t argMax = static_cast<std::size_t>(::sysconf(_SC_ARG_MAX));
    std::string line = "/bin/true";
    while (line.size() < argMax + 1000)
        line += " " + std::string(1000, 'y');
    size = measureStartLine(line);
    EXPECT_FALSE(size.fits());
    EXPECT_FALSE(size.oneArgument);
    EXPECT_GT(size.length, argMax);
    EXPECT_EQ(size.limit, argMax - 2048);
    EXPECT_TRUE(measureStartLine("/bin/true -a -b").fits());

    const Status started = startProgram("/bin/true " + longArgument, windowNormal);
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error.find("länger, als das System"), std::string::npos) << started.error;
    EXPECT_EQ(started.error.find("Systemfehler"), std::string::npos) << started.error;
}
#endif

// How many ticked mods fit, in German singular and plural: the measure
// here takes lines of at most `limit` characters; each mod is " -mod=@M" and
// a digit, 9 characters, after the game path "G" (1 character).
TEST(StartGame, TheCountOfFittingModsIsSaidInSingularAndPlural) {
    struct Case {
        const char* name;
        std::size_t ticked;
        std::size_t limit;
        const char* sentence;
    };
    const Case cases[] = {
        {"OneTickedNoneFits", 1, 5,
         "Der eine angehakte Modordner passt nicht hinein; bitte seinen Haken entfernen."},
        {"TwoTickedOneFits", 2, 10,
         "Von den 2 angehakten Modordnern passt nur der erste hinein; bitte Haken entfernen, bis "
         "höchstens 1 übrig ist."},
        {"ThreeTickedNoneFits", 3, 5,
         "Von den 3 angehakten Modordnern passt keiner hinein; bitte alle Haken entfernen."},
        {"ThreeTickedTwoFit", 3, 19,
         "Von den 3 angehakten Modordnern passen die ersten 2 hinein; bitte Haken entfernen, bis "
         "höchstens 2 übrig sind."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_TRUE(writeGamePath(folder.path(), "G").ok());
        LauncherSettings settings;
        for (std::size_t i = 0; i < c.ticked; ++i)
            settings.modFolders.push_back({"@M" + std::to_string(i), true});
        const LineMeasure measure = [&](const std::string& line) {
            return LineSize{line.size(), c.limit};
        };
        RecordedStart start;
        const StartOutcome outcome =
            launchGame(folder.path(), settings, start.operation(), measure);
        EXPECT_EQ(outcome.failedStep, StartStep::TooLong);
        EXPECT_NE(outcome.error.find(c.sentence), std::string::npos) << outcome.error;
        EXPECT_TRUE(start.calls.empty());
    }
}

#ifndef _WIN32
// A Windows game started here through wine gets Windows' command line: 80
// characters a mod ("-mod=" and a 75-character Workshop path, a blank
// before), 380 fit and 381 do not (381 x 86 = 32,766 alone). The limit is
// met to the character: a parameter fills the line to exactly 32,766
// characters as Windows builds it, and one character more starts nothing.
TEST(StartGame, AWindowsGameThroughWineIsMeasuredAgainstWindowsLimit) {
    TempFolder folder;
    const std::filesystem::path game = folder / "Arma 3" / "arma3_x64.exe";
    writeBytes(game, "MZ nicht für Linux");
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    writeRecorder(folder / "bin" / "wine", (folder / "from-wine.txt").string());
    const char* oldPath = std::getenv("PATH");
    const std::string keptPath = oldPath ? oldPath : "";
    ASSERT_EQ(::setenv("PATH", (folder / "bin").c_str(), 1), 0);
    ASSERT_TRUE(writeGamePath(folder.path(), game.string()).ok());

    // The model: the game as Wine names it ("Z:" and backslashes), in quotes
    // for its blank; then 86 characters per ticked mod.
    const std::size_t programInLine = 2 + game.string().size() + 2;
    const auto mods = [](std::size_t count) {
        std::vector<LauncherEntry> list;
        for (std::size_t i = 0; i < count; ++i)
            list.push_back({"/srv/steam/steamapps/workshop/content/107410/" +
                                std::to_string(1000000000 + i) + "_abcdefghijklmnopqrstuvwx",
                            true});
        return list;
    };
    ASSERT_EQ(mods(1)[0].text.size(), 80u);
    struct Case {
        const char* name;
        std::size_t mods;
        std::size_t filler; // a parameter of this many characters, 0: none
        bool starts;
    };
    const std::size_t exact = 32766 - programInLine - 380 * 86 - 1; // " " and the parameter
    const Case cases[] = {
        {"380Mods", 380, 0, true},
        {"381Mods", 381, 0, false},
        {"ExactlyTheLimit", 380, exact, true},
        {"OneCharacterMore", 380, exact + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "from-wine.txt.done");
        LauncherSettings settings;
        if (c.filler)
            settings.parameters = {{"-" + std::string(c.filler - 1, 'p'), true}};
        settings.modFolders = mods(c.mods);
        const StartOutcome outcome = startGame(folder.path(), settings);
        if (c.starts) {
            EXPECT_TRUE(outcome.ok()) << outcome.error;
            const std::optional<std::string> got = awaitFile(folder / "from-wine.txt");
            ASSERT_TRUE(got) << "wine did not run";
            EXPECT_EQ(got->substr(0, game.string().size() + 1), game.string() + "\n");
            EXPECT_NE(got->find("-mod=" + settings.modFolders.back().text + "\n"),
                      std::string::npos);
            continue;
        }
        EXPECT_EQ(outcome.failedStep, StartStep::TooLong);
        const std::string length =
            c.mods == 381 ? std::to_string(programInLine + 381 * 86) : std::string("32767");
        for (const std::string& part :
             {std::string("Windows"), std::string("32.766 Zeichen"),
              length.substr(0, length.size() - 3) + "." + length.substr(length.size() - 3) +
                  " Zeichen",
              std::string("Von den ") + (c.mods == 381 ? "381" : "380") + " angehakten",
              std::string(c.mods == 381 ? "die ersten 380 hinein" : "die ersten 379 hinein")})
            EXPECT_NE(outcome.error.find(part), std::string::npos) << part << "\n" << outcome.error;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(std::filesystem::exists(folder / "from-wine.txt.done")) << "nothing started";
    }
    ::setenv("PATH", keptPath.c_str(), 1);
}

// A game path that names wine or Proton with the game after it: the game's
// line, from its ".exe" on, meets Windows' limit to the character.
TEST(StartGame, WineOrProtonNamedInTheGamePathMeasureTheGamesLine) {
    TempFolder folder;
    for (const char* runner : {"wine", "wine64", "proton"})
        writeRecorder(folder / "bin" / runner, (folder / "ran.txt").string());
    const std::string game = "/spiele/Arma 3/arma3_x64.exe"; // "Z:" and quotes: 32 in the line
    struct Case {
        const char* runner;
        const char* between; // words between the runner and the game
        std::size_t extra;   // characters beyond the limit
    };
    const Case cases[] = {
        {"wine", "", 0},
        {"wine", "", 1},
        {"wine64", "", 1},
        {"proton", " run", 0},
        {"proton", " waitforexitandrun", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.runner) + c.between + " +" + std::to_string(c.extra));
        const std::string filler(32766 + c.extra - 32 - 1, 'x');
        const std::string line =
            (folder / "bin" / c.runner).string() + c.between + " \"" + game + "\" " + filler;
        const LineSize size = measureGameLine(line, {});
        EXPECT_EQ(size.fits(), c.extra == 0);
        if (c.extra == 0)
            continue;
        EXPECT_TRUE(size.windowsLine);
        EXPECT_EQ(size.length, 32767u);
    }
}

// The Steam start: Steam hands the arguments after the number to the game
// (under Proton, a Wine), whose own line holds the game's path and is
// measured against Windows' limit; a fake steam records the start.
TEST(StartGame, SteamsStartIsMeasuredAsTheLineTheGameGets) {
    TempFolder folder;
    writeRecorder(folder / "steam", (folder / "from-steam.txt").string());
    ASSERT_TRUE(
        writeGamePath(folder.path(), (folder / "steam").string() + " -applaunch 107410").ok());
    const std::string gameProgram =
        "/home/spieler/.local/share/Steam/steamapps/common/Arma 3/arma3_x64.exe";
    int asked = 0;
    const LineMeasure measure = [&](const std::string& line) {
        return measureGameLine(line, [&] {
            ++asked;
            return gameProgram;
        });
    };
    // The game's line: its path on drive Z: in quotes, " -noLauncher", then
    // 86 characters per mod: 380 fit beside this path, 381 do not.
    const std::size_t gameLine = 2 + gameProgram.size() + 2 + 12;
    ASSERT_LE(gameLine + 380 * 86, 32766u);
    ASSERT_GT(gameLine + 381 * 86, 32766u);
    for (const std::size_t count : {std::size_t{380}, std::size_t{381}}) {
        SCOPED_TRACE(count);
        LauncherSettings settings;
        for (std::size_t i = 0; i < count; ++i)
            settings.modFolders.push_back({"/srv/steam/steamapps/workshop/content/107410/" +
                                               std::to_string(1000000000 + i) +
                                               "_abcdefghijklmnopqrstuvwx",
                                           true});
        const StartOutcome outcome = startGame(folder.path(), settings, startProgram, measure);
        if (count == 380) {
            ASSERT_TRUE(outcome.ok()) << outcome.error;
            const std::optional<std::string> got = awaitFile(folder / "from-steam.txt");
            ASSERT_TRUE(got);
            EXPECT_EQ(got->substr(0, 30), "-applaunch\n107410\n-noLauncher\n");
            continue;
        }
        EXPECT_EQ(outcome.failedStep, StartStep::TooLong);
        const std::string length = std::to_string(gameLine + 381 * 86);
        EXPECT_NE(outcome.error.find(length.substr(0, 2) + "." + length.substr(2) + " Zeichen"),
                  std::string::npos)
            << outcome.error;
        EXPECT_NE(outcome.error.find("die ersten 380 hinein"), std::string::npos) << outcome.error;
    }
    EXPECT_GT(asked, 0);
    // A line that is no Steam start never asks where Steam keeps the game.
    asked = 0;
    measureGameLine("/bin/true -applaunch 4000 -x", [&] {
        ++asked;
        return gameProgram;
    });
    EXPECT_EQ(asked, 0);
}

// A game that ends with an error at once (Wine refusing its line, a missing
// library) is reported in German, never as a start.
TEST(StartGame, AGameThatEndsAtOnceWithAnErrorIsReported) {
    TempFolder folder;
    const std::filesystem::path game = folder / "arma3";
    writeBytes(game, "#!/bin/sh\necho 'command line too long' >&2\nexit 5\n");
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    ASSERT_TRUE(writeGamePath(folder.path(), game.string()).ok());
    const StartOutcome outcome = startGame(folder.path(), someSettings());
    EXPECT_EQ(outcome.failedStep, StartStep::Start);
    EXPECT_NE(outcome.error.find("gleich nach dem Start mit einem Fehler beendet (Rückgabewert 5)"),
              std::string::npos)
        << outcome.error;
}
#endif

TEST(StartGame, WithTheRealStartTheGameRuns) {
#ifdef _WIN32
    GTEST_SKIP()
        << "the recorder here is a shell script; StartGameOnWindows starts a recorder program";
#else
    TempFolder folder;
    const auto game = folder / "Spiel Ordner" / "arma";
    writeRecorder(game, (folder / "args.txt").string());
    ASSERT_TRUE(writeGamePath(folder.path(), game.string()).ok());
    StartOutcome outcome = startGame(folder.path(), someSettings());
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(awaitFile(folder / "args.txt"), "-nosplash\n-mod=@ACE\n");
#endif
}

// The foundation's recorder program stands in for the game on every system and
// writes the arguments it received, one per line, to the file named by
// RECORDER_OUT: a mod folder with blanks (a Workshop item below "Program Files
// (x86)") reaches it as one argument, a parameter entry with two parameters as two.
TEST(StartGame, ModFoldersWithBlanksReachTheGameAsOneArgumentEach) {
    TempFolder folder;
#ifdef _WIN32
    const std::filesystem::path game = folder / "Spiel Ordner" / "arma3_x64.exe";
#else
    const std::filesystem::path game = folder / "Spiel Ordner" / "arma3";
#endif
    std::filesystem::create_directories(game.parent_path());
    std::filesystem::copy_file(std::filesystem::absolute(RECORDER_PATH), game);
    const std::filesystem::path record = folder / "args.txt";
#ifdef _WIN32
    ASSERT_EQ(::_putenv_s("RECORDER_OUT", record.string().c_str()), 0);
#else
    ASSERT_EQ(::setenv("RECORDER_OUT", record.c_str(), 1), 0);
#endif
    ASSERT_TRUE(writeGamePath(folder.path(), platform::utf8FromPath(game)).ok());
    const std::string workshop =
        "C:\\Program Files (x86)\\Steam\\steamapps\\workshop\\content\\107410\\450814997";
    const LauncherSettings settings{
        {{"-nosplash -skipIntro", true}, {"-world=empty", true}},
        {{workshop, true},
         {"@ACE", true},
         {"/home/spieler/Steam Bibliothek/steamapps/workshop/content/107410/463939057", true},
         {"D:\\Mods mit Blank\\", true},
         {"@Unbenutzt mit Blank", false},
         {"@Sagt \"Hallo\"", true}},
        {}};

    const StartOutcome outcome = startGame(folder.path(), settings);
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    std::optional<std::string> got;
    for (int i = 0; i < 500 && !got; ++i) {
        if (std::filesystem::exists(record))
            got = readBytes(record);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(got) << "the game did not run";
    const std::string expected =
        "-nosplash\n-skipIntro\n-world=empty\n-mod=" + workshop +
        "\n-mod=@ACE\n"
        "-mod=/home/spieler/Steam Bibliothek/steamapps/workshop/content/107410/463939057\n"
        "-mod=D:\\Mods mit Blank\\\n-mod=@Sagt \"Hallo\"\n";
    // On POSIX systems the recorder adds what it inherited after the arguments.
    EXPECT_EQ(got->substr(0, expected.size()), expected);
}

// The game starts in its own folder, wherever the launcher runs: the folder
// of the program the game path names, also where the path is relative to the
// launcher's folder. Relative mod folders ("@ace", a DLC's "vn") reach the
// game as they were entered and name the folders beside it.
TEST(StartGame, TheGameStartsInItsOwnFolderWhereItsRelativeModsAre) {
    TempFolder folder;
    const std::filesystem::path gameFolder = folder / "Spiele" / "Arma 3";
#ifdef _WIN32
    const std::filesystem::path game = gameFolder / "arma3_x64.exe";
#else
    const std::filesystem::path game = gameFolder / "arma3";
#endif
    std::filesystem::create_directories(gameFolder / "@ace");
    std::filesystem::create_directories(gameFolder / "vn");
    std::filesystem::create_directories(folder / "Launcher");
    std::filesystem::copy_file(std::filesystem::absolute(RECORDER_PATH), game);
    const std::filesystem::path record = folder / "args.txt";
    const std::filesystem::path startedIn = folder / "folder.txt";
#ifdef _WIN32
    ASSERT_EQ(::_putenv_s("RECORDER_OUT", record.string().c_str()), 0);
    ASSERT_EQ(::_putenv_s("RECORDER_FOLDER", startedIn.string().c_str()), 0);
#else
    ASSERT_EQ(::setenv("RECORDER_OUT", record.c_str(), 1), 0);
    ASSERT_EQ(::setenv("RECORDER_FOLDER", startedIn.c_str(), 1), 0);
#endif
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder / "Launcher");
    const LauncherSettings settings{{{"-nosplash", true}}, {{"vn", true}, {"@ace", true}}, {}};
    const std::string relative = platform::utf8FromPath(
        std::filesystem::path("..") / "Spiele" / "Arma 3" / game.filename());
    for (const std::string& gamePath : {platform::utf8FromPath(game), relative}) {
        SCOPED_TRACE(gamePath);
        std::filesystem::remove(record);
        ASSERT_TRUE(writeGamePath(folder.path(), gamePath).ok());
        const StartOutcome outcome = startGame(folder.path(), settings);
        ASSERT_TRUE(outcome.ok()) << outcome.error;
        std::optional<std::string> got;
        for (int i = 0; i < 500 && !got; ++i) {
            if (std::filesystem::exists(record))
                got = readBytes(record);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(got) << "the game did not run";
        const std::string expected = "-nosplash\n-mod=vn\n-mod=@ace\n";
        EXPECT_EQ(got->substr(0, expected.size()), expected);
        const std::filesystem::path where = platform::pathFromUtf8(readBytes(startedIn));
        EXPECT_TRUE(std::filesystem::equivalent(where, gameFolder))
            << readBytes(startedIn) << " instead of " << platform::utf8FromPath(gameFolder);
        EXPECT_TRUE(std::filesystem::is_directory(where / "@ace"));
        EXPECT_TRUE(std::filesystem::is_directory(where / "vn"));
        EXPECT_TRUE(std::filesystem::equivalent(startFolder(gamePath), gameFolder));
    }
    std::filesystem::current_path(before);
#ifdef _WIN32
    ::_putenv_s("RECORDER_FOLDER", "");
#else
    ::unsetenv("RECORDER_FOLDER");
#endif
}

// The game start on Windows: the foundation's recorder program stands in
// for the game and writes the arguments it received, as the C runtime splits
// the command line, to the file named by RECORDER_OUT.
TEST(StartGameOnWindows, HostileNamesArriveAsPlainArgumentsOfTheGame) {
#ifndef _WIN32
    GTEST_SKIP() << "the recorder program is built for Windows";
#else
    TempFolder folder;
    const std::filesystem::path game = folder / "Spiel Ordner" / "arma.exe";
    std::filesystem::create_directories(game.parent_path());
    std::filesystem::copy_file(std::filesystem::absolute(RECORDER_PATH), game);
    const std::filesystem::path record = folder / "args.txt";
    ASSERT_EQ(::_putenv_s("RECORDER_OUT", record.string().c_str()), 0);
    const std::string gamePath = platform::utf8FromPath(game);
    ASSERT_TRUE(writeGamePath(folder.path(), gamePath).ok());
    const LauncherSettings settings{{{"-nosplash -world=empty", true}, {"-unbenutzt", false}},
                                    {{"$(touch x)", true},
                                     {";del x", true},
                                     {"@a|b&c>d", true},
                                     {"`id`", true},
                                     {"@Gr\u00F6\u00DFe", true}},
                                    {}};

    const StartOutcome outcome = startGame(folder.path(), settings);
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    // The game path holds a blank and names the file: it goes in quotes, so
    // Windows starts exactly that file; the rest goes as built.
    EXPECT_EQ(outcome.commandLine,
              "\"" + gamePath +
                  "\" -nosplash -world=empty \"-mod=$(touch x)\" \"-mod=;del x\" "
                  "-mod=@a|b&c>d -mod=`id` -mod=@Gr\u00F6\u00DFe");
    std::optional<std::string> got;
    for (int i = 0; i < 500 && !got; ++i) {
        if (std::filesystem::exists(record))
            got = readBytes(record);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(got) << "the game did not run";
    EXPECT_EQ(*got, "-nosplash\n-world=empty\n-mod=$(touch x)\n-mod=;del x\n-mod=@a|b&c>d\n"
                    "-mod=`id`\n-mod=@Gr\u00F6\u00DFe\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
#endif
}

// On Windows: the game starts without an imposed window state, and the
// command line is measured as CreateProcessW takes it (32,766 characters and
// the ending NUL): 500 Workshop entries start nothing and the message gives
// the figures; as many as fit reach the game whole.
TEST(StartGameOnWindows, NoImposedWindowStateAndTheLineWithinWindowsLimit) {
#ifndef _WIN32
    GTEST_SKIP() << "the recorder program is built for Windows";
#else
    TempFolder folder;
    const std::filesystem::path game = folder / "Spiel" / "arma3_x64.exe";
    std::filesystem::create_directories(game.parent_path());
    std::filesystem::copy_file(std::filesystem::absolute(RECORDER_PATH), game);
    const std::filesystem::path record = folder / "args.txt";
    const std::filesystem::path startup = folder / "startup.txt";
    ASSERT_EQ(::_putenv_s("RECORDER_OUT", record.string().c_str()), 0);
    ASSERT_EQ(::_putenv_s("RECORDER_STARTUP", startup.string().c_str()), 0);
    const std::string gamePath = platform::utf8FromPath(game);
    ASSERT_TRUE(writeGamePath(folder.path(), gamePath).ok());

    LauncherSettings settings;
    settings.parameters = {{"-nosplash", true}};
    for (int i = 0; i < 500; ++i)
        settings.modFolders.push_back(
            {"C:\\Program Files (x86)\\Steam\\steamapps\\workshop\\content\\107410\\" +
                 std::to_string(1000000000 + i),
             true});
    // Each: a blank, then "-mod=" and the path in double quotes.
    const std::size_t perMod = 1 + 2 + 5 + settings.modFolders[0].text.size();
    const std::size_t fixed = gamePath.size() + 10;
    const std::size_t fit = (32766 - fixed) / perMod;

    StartOutcome outcome = launchGame(folder.path(), settings);
    EXPECT_EQ(outcome.failedStep, StartStep::TooLong) << outcome.error;
    EXPECT_NE(outcome.error.find("32.766"), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find("die ersten " + std::to_string(fit) + " hinein"),
              std::string::npos)
        << outcome.error;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(record)) << "nothing started";

    std::size_t keep = fit;
    for (LauncherEntry& entry : settings.modFolders)
        entry.marked = keep > 0 ? (--keep, true) : false;
    outcome = launchGame(folder.path(), settings);
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    std::optional<std::string> got;
    for (int i = 0; i < 1000 && !got; ++i) {
        if (std::filesystem::exists(record))
            got = readBytes(record);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(got) << "the game did not run";
    std::string expected = "-nosplash\n";
    for (std::size_t i = 0; i < fit; ++i)
        expected += "-mod=" + settings.modFolders[i].text + "\n";
    EXPECT_EQ(*got, expected);
    EXPECT_EQ(readBytes(startup), "none") << "no window state imposed on the game";
    ::_putenv_s("RECORDER_STARTUP", "");
#endif
}

} // namespace
} // namespace launcher

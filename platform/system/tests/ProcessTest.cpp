// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a program for real: a small recorder stands in for the game.

#include "platform/system/ProcessStart.h"
#include "platform/system/WindowsCommandLine.h"

#include "platform/system/Paths.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#ifndef _WIN32
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// With its drive on Windows, so it still names the recorder where a test
// moves to a folder on another drive.
const fs::path recorder = fs::absolute(RECORDER_PATH);

// What the recorder wrote to `file`, once it has; nothing after 5 seconds.
std::optional<std::string> awaitRecord(const fs::path& file) {
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(file))
            return testing::readBytes(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

class ProcessStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        record = folder / "record.txt";
#ifdef _WIN32
        _putenv_s("RECORDER_OUT", record.string().c_str());
#else
        ::setenv("RECORDER_OUT", record.c_str(), 1);
        ::setenv("RECORDER_SESSION", std::to_string(::getsid(0)).c_str(), 1);
#endif
    }
    ProcessStartRequest request(std::vector<std::string> arguments) const {
        ProcessStartRequest r;
        r.program = recorder;
        r.arguments = std::move(arguments);
        r.commandLine = "\"" + recorder.string() + "\"";
        for (const std::string& argument : r.arguments)
            r.commandLine += " " + argument;
        r.windowState = startHidden;
        return r;
    }

    TempFolder folder;
    fs::path record;
};

TEST_F(ProcessStartTest, EveryArgumentArrivesAsPlainText) {
    // Nothing here may reach a shell: each text arrives as it is.
    const std::vector<std::string> arguments{"-nosplash",  "-mod=@Grüße", "$(touch pwned)",
                                             "; rm -rf x", "`id`",        "a|b&c>d"};
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    const ProcessStartResult result = startProcess(request(arguments));
    ASSERT_TRUE(result.ok()) << germanReason(result.error);
    const std::optional<std::string> got = awaitRecord(record);
    fs::current_path(before);
    ASSERT_TRUE(got);
    std::string expected;
    for (const std::string& argument : arguments)
        expected += argument + "\n";
#ifdef _WIN32
    // Windows hands over the command line: the program's C runtime splits it
    // at blanks, so a text with blanks arrives as several plain arguments.
    std::replace(expected.begin(), expected.end(), ' ', '\n');
#endif
    EXPECT_EQ(got->substr(0, expected.size()), expected);
    EXPECT_FALSE(fs::exists(folder / "pwned"));
}

TEST_F(ProcessStartTest, WindowsFindsTheProgramAtTheFrontOfAnUnquotedCommandLine) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows' own search along the command line";
#else
    // Unquoted: Windows tries "...\Meine", then "...\Meine Spiele\arma.exe",
    // and hands the whole command line, as built, to the program it found.
    const fs::path game = folder / "Meine Spiele" / "arma.exe";
    fs::create_directories(game.parent_path());
    fs::copy_file(recorder, game);
    ProcessStartRequest r;
    r.commandLine = game.string() + " -nosplash -mod=@A $(touch pwned) ;id";
    r.windowState = startHidden;
    const ProcessStartResult result = startProcess(r);
    ASSERT_TRUE(result.ok()) << germanReason(result.error);
    // Everything after the path arrives word by word. (Whether the C runtime
    // splits the unquoted path itself differs between Windows and Wine.)
    const std::optional<std::string> got = awaitRecord(record);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ends_with("\n-nosplash\n-mod=@A\n$(touch\npwned)\n;id\n") ||
                *got == "-nosplash\n-mod=@A\n$(touch\npwned)\n;id\n")
        << *got;
    EXPECT_FALSE(fs::exists(folder / "pwned"));
#endif
}

TEST_F(ProcessStartTest, AProgramThatCannotRunIsReportedWithItsReason) {
    testing::writeBytes(folder / "kein-programm", "nur Text");
    struct Case {
        const char* name;
        fs::path program;
        ErrorKind kind;
    };
    const Case cases[] = {
        {"missing", folder / "fehlt", ErrorKind::Missing},
#ifndef _WIN32
        {"not executable", folder / "kein-programm", ErrorKind::NoPermission},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessStartRequest r = request({"-x"});
        r.program = c.program;
        r.commandLine = "\"" + c.program.string() + "\" -x";
        const ProcessStartResult result = startProcess(r);
        EXPECT_EQ(result.failure, StartFailure::Program);
        EXPECT_EQ(result.error.kind, c.kind);
    }
}

// The program starts in the folder asked for (blanks and an umlaut in its
// name), or in the caller's own when none is asked for; a folder that is not
// there, or a file in its place, starts nothing and says which step failed.
TEST_F(ProcessStartTest, TheProgramStartsInTheWorkingFolderAskedFor) {
    const fs::path gameFolder = folder.path() / pathFromUtf8("Spiel Ordner \xC3\x84");
    fs::create_directories(gameFolder);
    testing::writeBytes(folder / "datei", "kein Ordner");
    const fs::path reported = folder / "folder.txt";
#ifdef _WIN32
    _putenv_s("RECORDER_FOLDER", reported.string().c_str());
#else
    ::setenv("RECORDER_FOLDER", reported.c_str(), 1);
#endif
    const fs::path callers = fs::current_path();
    struct Case {
        const char* name;
        fs::path workingFolder;
        std::optional<fs::path> startsIn; // none: nothing starts
    };
    const Case cases[] = {
        {"none asked for", {}, callers},
        {"the game's folder", gameFolder, gameFolder},
        {"a missing folder", folder / "fehlt", std::nullopt},
        {"a file", folder / "datei", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(record);
        fs::remove(reported);
        ProcessStartRequest r = request({"-a"});
        r.workingFolder = c.workingFolder;
        const ProcessStartResult result = startProcess(r);
        if (!c.startsIn) {
            EXPECT_EQ(result.failure, StartFailure::WorkingFolder);
            if (c.workingFolder.filename() == "fehlt") {
                EXPECT_EQ(result.error.kind, ErrorKind::Missing);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_FALSE(fs::exists(record)) << "nothing started";
            continue;
        }
        ASSERT_TRUE(result.ok()) << germanReason(result.error);
        ASSERT_TRUE(awaitRecord(record)) << "the program did not run";
        const fs::path startedIn = pathFromUtf8(testing::readBytes(reported));
        EXPECT_TRUE(fs::equivalent(startedIn, *c.startsIn))
            << utf8FromPath(startedIn) << " instead of " << utf8FromPath(*c.startsIn);
    }

#ifndef _WIN32
    // A program named relative to the caller's folder is still found when
    // it starts in another.
    fs::create_directory(folder / "bin");
    fs::copy_file(recorder, folder / "bin" / "spiel");
    fs::remove(record);
    fs::current_path(folder.path());
    ProcessStartRequest r = request({"-b"});
    r.program = fs::path("bin") / "spiel";
    r.workingFolder = gameFolder;
    const ProcessStartResult result = startProcess(r);
    fs::current_path(callers);
    ASSERT_TRUE(result.ok()) << germanReason(result.error);
    EXPECT_EQ(awaitRecord(record), "-b\nfds:\nsession: own\n");
    EXPECT_TRUE(fs::equivalent(pathFromUtf8(testing::readBytes(reported)), gameFolder));
    ::unsetenv("RECORDER_FOLDER");
#else
    _putenv_s("RECORDER_FOLDER", "");
#endif
}

TEST_F(ProcessStartTest, TheProgramRunsInASessionOfItsOwnWithoutTheCallersFiles) {
    POSIX_ONLY("sessions and inherited descriptors");
#ifndef _WIN32
    // A descriptor the caller left open for its children by mistake.
    const int leaked = ::open(recorder.c_str(), O_RDONLY);
    ASSERT_GE(leaked, 3);
    const ProcessStartResult result = startProcess(request({"-a"}));
    ::close(leaked);
    ASSERT_TRUE(result.ok()) << germanReason(result.error);
    EXPECT_EQ(awaitRecord(record), "-a\nfds:\nsession: own\n");
#endif
}

TEST_F(ProcessStartTest, WithoutTheCallToCloseAllFilesTheyAreClosedOneByOne) {
    POSIX_ONLY("seccomp, to take away close_range as Linux before 5.11 lacks it");
#ifndef _WIN32
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // From here on close_range fails as on a kernel without it.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(77);
        if (::syscall(__NR_close_range, 1000, 1000, 0) == 0 || errno != ENOSYS)
            ::_exit(78);
        const int leaked = ::open(recorder.c_str(), O_RDONLY);
        const int leakedHigh = ::fcntl(leaked, F_DUPFD, 200);
        if (leaked < 3 || leakedHigh < 200)
            ::_exit(79);
        ::_exit(startProcess(request({"-b"})).ok() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "this system allows no seccomp filter";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(awaitRecord(record), "-b\nfds:\nsession: own\n");
#endif
}

TEST_F(ProcessStartTest, AWindowsProgramStartsThroughWineFromThePath) {
    POSIX_ONLY("wine stands in for Windows on other systems");
#ifndef _WIN32
    // A ".exe" this system cannot run itself, and a wine that is the recorder.
    const fs::path game = folder / "Spiel Ordner" / "ArmA.exe";
    testing::writeBytes(game, "MZ nicht für Linux");
    fs::permissions(game, fs::perms::owner_all);
    fs::create_directory(folder / "bin");
    fs::create_symlink(recorder, folder / "bin" / "wine");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    ProcessStartRequest r = request({"-nosplash", "-mod=@A"});
    r.program = game;
    ::setenv("PATH", (folder / "bin").c_str(), 1);
    ProcessStartResult result = startProcess(r);
    EXPECT_TRUE(result.ok()) << germanReason(result.error);
    EXPECT_EQ(awaitRecord(record), game.string() + "\n-nosplash\n-mod=@A\nfds:\nsession: own\n");

    ::setenv("PATH", (folder / "leer").c_str(), 1);
    result = startProcess(r);
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(result.failure, StartFailure::NoInterpreter);
#endif
}

// Each argument as the Windows C runtime reads it back: the model is the
// rule of CommandLineToArgvW, written out by hand for each case.
TEST(WindowsCommandLine, ArgumentsAreQuotedAsTheCRuntimeReadsThemBack) {
    struct Case {
        const char* name;
        std::string argument, expected;
    };
    const Case cases[] = {
        {"Plain", "-mod=@ACE", "-mod=@ACE"},
        {"Empty", "", "\"\""},
        {"Blank", "-mod=@A B", "\"-mod=@A B\""},
        {"Tab", "a\tb", "\"a\tb\""},
        {"QuoteWithoutBlank", "a\"b", "a\\\"b"},
        {"QuoteWithBlank", "a \"b\"", "\"a \\\"b\\\"\""},
        {"BackslashesBeforeAQuote", "a\\\\\"b", "a\\\\\\\\\\\"b"},
        {"BackslashesAtTheEndInQuotes", "C:\\Mods mit Blank\\", "\"C:\\Mods mit Blank\\\\\""},
        {"BackslashesAtTheEndPlain", "C:\\Mods\\", "C:\\Mods\\"},
        {"BackslashesInside", "C:\\a b\\c", "\"C:\\a b\\c\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(windowsArgument(c.argument), c.expected);
    }
    EXPECT_EQ(wineDosPath("/home/spieler/Arma 3/arma3_x64.exe"),
              "Z:\\home\\spieler\\Arma 3\\arma3_x64.exe");
    EXPECT_EQ(wineDosPath("C:\\Spiele\\arma3.exe"), "C:\\Spiele\\arma3.exe");
    // UTF-16 code units: "ö" is one, a character beyond the BMP two; the
    // blanks between the arguments and the quotes count.
    EXPECT_EQ(windowsCommandLineLength({"a.exe", "\u00F6", "\U0001F600", "x y"}),
              5u + 1 + 1 + 1 + 2 + 1 + 5);
    EXPECT_EQ(windowsCommandLineLength({}), 0u);
}

// Windows takes 32,767 characters with the ending NUL: a line of exactly
// 32,766 fits, one more does not. A Windows program that this system runs
// through wine gets the same line (the program named on drive Z:) and so
// the same limit, whatever the system's own limit in bytes allows.
TEST_F(ProcessStartTest, AWindowsLineFitsToItsLastCharacterAndNotOneMore) {
    struct Case {
        const char* name;
        const char* program;       // as the start names it
        std::size_t programInLine; // its length in the line Windows builds
    };
#ifdef _WIN32
    const Case cases[] = {{"Plain", "C:\\Spiele\\arma3_x64.exe", 23},
                          {"Blank", "C:\\Spiele\\Arma 3\\arma3_x64.exe", 2 + 30}};
#else
    const Case cases[] = {{"Plain", "/spiele/arma3_x64.exe", 23},
                          {"Blank", "/spiele/Arma 3/arma3_x64.exe", 2 + 28 + 2}};
#endif
    for (const Case& c : cases) {
        for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
            SCOPED_TRACE(std::string(c.name) + (extra ? " one more" : " exactly"));
            // The program, a blank, then "-x " and a filler of the rest.
            const std::size_t total = windowsCommandLineLimit + extra;
            ProcessStartRequest r;
            r.program = c.program;
            r.arguments = {"-x", std::string(total - c.programInLine - 4, 'm')};
            const bool blank = std::string(c.program).find(' ') != std::string::npos;
            r.commandLine = (blank ? "\"" + std::string(c.program) + "\"" : c.program) + " -x " +
                            r.arguments[1];
#ifdef _WIN32
            ASSERT_EQ(r.commandLine.size(), total) << "the fixture";
#endif
            const CommandLineSize size = measureCommandLine(r);
            EXPECT_EQ(size.fits(), extra == 0);
            if (extra == 0)
                continue;
            EXPECT_TRUE(size.windowsLine);
            EXPECT_FALSE(size.inBytes);
            EXPECT_EQ(size.length, total);
            EXPECT_EQ(size.limit, 32766u);
        }
    }
}

// A program that ends with an error within its first second has refused the
// start (Wine does so with a line too long for Windows): reported, with its
// exit code; one that ends well, or runs on, is started.
TEST_F(ProcessStartTest, AProgramThatEndsAtOnceWithAnErrorIsReported) {
    ProcessStartRequest r = request({"-a"});
    ProcessStartResult result = startProcess(r);
    EXPECT_TRUE(result.ok()) << germanReason(result.error);
    EXPECT_TRUE(awaitRecord(record));

    // Without RECORDER_OUT the recorder ends at once with exit code 2.
#ifdef _WIN32
    _putenv_s("RECORDER_OUT", "");
#else
    ::unsetenv("RECORDER_OUT");
#endif
    result = startProcess(r);
    EXPECT_EQ(result.failure, StartFailure::EndedAtOnce);
    EXPECT_EQ(result.exitCode, 2);
#ifndef _WIN32
    // Ended by a signal.
    ProcessStartRequest killed;
    killed.program = "/bin/sh";
    killed.arguments = {"-c", "kill -9 $$"};
    result = startProcess(killed);
    EXPECT_EQ(result.failure, StartFailure::EndedAtOnce);
    EXPECT_EQ(result.signal, 9);
    // Running past the first second: started, and the start waited no longer.
    ProcessStartRequest slow;
    slow.program = "/bin/sh";
    slow.arguments = {"-c", "sleep 2; exit 1"};
    result = startProcess(slow);
    EXPECT_TRUE(result.ok());
#endif
}

} // namespace
} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock between processes and between threads.

#include "platform/system/FolderLock.h"

#include "platform/system/FileReplace.h"
#include "platform/system/FolderLockSteps_p.h"
#include "platform/system/ProcessStart.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <cstdlib>
#include <random>
#include <thread>

#ifndef _WIN32
#include "platform/system/tests/PosixSupport.h"
#include "platform/system/tests/Racers.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

bool waitFor(const fs::path& file, std::chrono::seconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Another program holds the lock: a taker waits, then gives up naming it;
// once that program ends without letting go, the lock is free at once.
TEST(FolderLock, AnotherProgramKeepsOthersOutUntilItEndsHoweverItEnds) {
    TempFolder folder, control;
    const fs::path held = control / "held", go = control / "go";
    const fs::path locker = fs::absolute(LOCKER_PATH);
    ProcessStartRequest request;
    request.program = locker;
    request.arguments = {folder.path().string(), held.string(), go.string()};
    request.commandLine = "\"" + locker.string() + "\" \"" + folder.path().string() + "\" \"" +
                          held.string() + "\" \"" + go.string() + "\"";
    request.windowState = startHidden;
    ASSERT_TRUE(startProcess(request).ok());
    ASSERT_TRUE(waitFor(held, std::chrono::seconds(20)));

    const auto start = std::chrono::steady_clock::now();
    const FolderLock refused(folder.path(), std::chrono::milliseconds(300));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    ASSERT_EQ(refused.state(), LockState::Busy);
    EXPECT_NE(refused.holder().find("Prozess "), std::string::npos) << refused.holder();
    EXPECT_NE(refused.holder().find("locker"), std::string::npos) << refused.holder();
    EXPECT_NE(germanBusyReason(refused.holder()).find(refused.holder()), std::string::npos);

    testing::writeBytes(go, "");
    const FolderLock taken(folder.path(), std::chrono::seconds(10));
    EXPECT_EQ(taken.state(), LockState::Held);
}

// Threads of one process take turns as processes do; the thread that holds
// the lock may take it again, and the last to let go removes the lock file.
TEST(FolderLock, ThreadsTakeTurnsAndTheHolderMayTakeItAgain) {
    TempFolder folder;
    const fs::path lockFile = folder / std::string(folderLockName);
    {
        FolderLock outer(folder.path());
        ASSERT_EQ(outer.state(), LockState::Held);
        EXPECT_TRUE(fs::exists(lockFile));
        {
            const FolderLock inner(folder.path(), std::chrono::milliseconds(0));
            EXPECT_EQ(inner.state(), LockState::Held);
        }
        auto other = std::async(std::launch::async, [&] {
            return FolderLock(folder.path(), std::chrono::milliseconds(100)).state();
        });
        EXPECT_EQ(other.get(), LockState::Busy);
        // The files a thread replaces while it holds the lock are its own.
        EXPECT_TRUE(replaceFile(folder / "datei", "neu").ok());
    }
    EXPECT_FALSE(fs::exists(lockFile));
    auto other = std::async(std::launch::async, [&] {
        return FolderLock(folder.path(), std::chrono::milliseconds(100)).state();
    });
    EXPECT_EQ(other.get(), LockState::Held);
    EXPECT_EQ(testing::folderNames(folder.path()), "datei");
}

// A folder that does not exist has no lock to take: nobody is kept out.
TEST(FolderLock, AMissingFolderIsUnavailableAtOnce) {
    TempFolder folder;
    const FolderLock lock(folder / "fehlt", std::chrono::seconds(5));
    EXPECT_EQ(lock.state(), LockState::Unavailable);
    EXPECT_EQ(lock.error().kind, ErrorKind::Missing);
}

// Whole seconds in the busy message, one second in the singular, a part
// of a second counting as a whole one.
TEST(FolderLock, TheBusyReasonCountsWholeSecondsInGoodGerman) {
    const struct {
        std::chrono::milliseconds patience;
        const char* said;
    } cases[] = {
        {std::chrono::milliseconds(4000), "nach 4 Sekunden noch"},
        {std::chrono::milliseconds(1000), "nach 1 Sekunde noch"},
        {std::chrono::milliseconds(300), "nach 1 Sekunde noch"},
        {std::chrono::milliseconds(1500), "nach 2 Sekunden noch"},
    };
    for (const auto& c : cases) {
        const std::string reason = germanBusyReason("sarnhold, Prozess 7", c.patience);
        EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
        EXPECT_EQ(reason.rfind("Ein anderes Programm (sarnhold, Prozess 7) schreibt", 0), 0u)
            << reason;
    }
}

// The number of a process that has certainly ended.
std::uint64_t endedProcess() {
#ifdef _WIN32
    return 0xFFFFFFF0u; // never a process number Windows hands out
#else
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<std::uint64_t>(child);
#endif
}

// Where no lock can be had at all (here: a folder stands in the lock file's
// place), recovery removes only what a process of this machine left that
// has ended; what may belong to a program at work, and what an earlier
// version or another machine left, stays.
TEST(FolderLock, WithoutALockRecoveryTouchesOnlyWhatAnEndedProcessLeft) {
    TempFolder folder;
    fs::create_directory(folder / std::string(folderLockName));
    const std::string machine = detail::thisMachine();
    const std::string gone = std::to_string(endedProcess()) + "@" + machine;
    const std::string living = detail::writerTag();
    const struct {
        std::string name;
        bool stays;
    } leftovers[] = {
        {".~replace." + gone + ".3", false},
        {".~replace.record." + gone + ".4", false},
        {".~replace." + living + ".5", true},
        {".~replace.record." + living + ".6", true},
        {".~replace." + std::to_string(endedProcess()) + "@anderer-rechner.7", true},
        {".~replace.12345.8", true},
        {".~replace.record", true},
        {".~replace.record.12345.9", true},
    };
    for (const auto& leftover : leftovers)
        testing::writeBytes(folder / leftover.name, "unfertig");
    const FolderLock lock(folder.path(), std::chrono::milliseconds(200));
    ASSERT_EQ(lock.state(), LockState::Unavailable);

    EXPECT_FALSE(finishReplacements(folder.path(), std::chrono::milliseconds(200)).failed());
    for (const auto& leftover : leftovers)
        EXPECT_EQ(fs::exists(folder / leftover.name), leftover.stays) << leftover.name;

    // A replacement there leaves them as they are too.
    EXPECT_TRUE(replaceFiles(std::vector<FileReplacement>{{folder / "a", "1"}, {folder / "b", "2"}})
                    .ok());
    for (const auto& leftover : leftovers) {
        if (leftover.stays) {
            EXPECT_TRUE(fs::exists(folder / leftover.name)) << leftover.name;
        }
    }
    EXPECT_EQ(testing::readBytes(folder / "a"), "1");
}

} // namespace
} // namespace platform

namespace platform {
namespace {

// The first copy claims the name; a later one asks it to show itself and is
// told to end; once the first is gone, the next start is first again.
TEST(SingleInstance, OneCopyRunsAndALaterStartAsksItToShowItself) {
    const std::string name = "de.kelvoran_gruppe.test." + std::to_string(std::random_device{}());
    {
        SingleInstance first(name);
        ASSERT_EQ(first.role(), SingleInstance::Role::First);
        EXPECT_FALSE(first.takeRequests());
        {
            const SingleInstance second(name);
            EXPECT_EQ(second.role(), SingleInstance::Role::Second);
        }
        EXPECT_TRUE(first.takeRequests());
        EXPECT_FALSE(first.takeRequests());
    }
    const SingleInstance again(name);
    EXPECT_EQ(again.role(), SingleInstance::Role::First);
}

// Sets an environment variable for as long as it lives (unset: nullptr).
class EnvironmentValue {
  public:
    EnvironmentValue(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        set(value);
    }
    ~EnvironmentValue() { set(m_old ? m_old->c_str() : nullptr); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

  private:
    void set(const char* value) {
#ifdef _WIN32
        ::_putenv_s(m_name, value ? value : "");
#else
        if (value)
            ::setenv(m_name, value, 1);
        else
            ::unsetenv(m_name);
#endif
    }
    const char* m_name;
    std::optional<std::string> m_old;
};

// A start on another desktop (X display, Wayland display) or with another
// settings folder is a first copy of its own; the same desktop and folder,
// however written, is the running copy.
TEST(SingleInstance, EachDesktopAndSettingsFolderHasItsOwnCopy) {
    const std::string name = "de.kelvoran_gruppe.test." + std::to_string(std::random_device{}());
    TempFolder folders;
    const fs::path a = folders / "a", b = folders / "b";
    const EnvironmentValue platformName("QT_QPA_PLATFORM", nullptr);
    const EnvironmentValue noWayland("WAYLAND_DISPLAY", nullptr);
    const EnvironmentValue display("DISPLAY", ":91");
    SingleInstance first(name, a);
    ASSERT_EQ(first.role(), SingleInstance::Role::First);

    using Role = SingleInstance::Role;
    const struct {
        const char* display;
        const char* wayland;
        fs::path folder;
        Role role;
        bool everywhere; // also on Windows, where the session is the desktop
    } cases[] = {
        {":91", nullptr, a, Role::Second, true},
        {":91", nullptr, a / "", Role::Second, true},
        {":91", nullptr, folders / "b" / ".." / "a", Role::Second, true},
        {":91.0", nullptr, a, Role::Second, false},
        {"unix:91", nullptr, a, Role::Second, false},
        {":91", nullptr, b, Role::First, true},
        {":92", nullptr, a, Role::First, false},
        {":91", "wayland-7", a, Role::First, false},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        if (!c.everywhere)
            continue;
#endif
        SCOPED_TRACE(std::string(c.display) + " " + (c.wayland ? c.wayland : "-") + " " +
                     c.folder.string());
        const EnvironmentValue x("DISPLAY", c.display);
        const EnvironmentValue wayland("WAYLAND_DISPLAY", c.wayland);
        const SingleInstance later(name, c.folder);
        EXPECT_EQ(later.role(), c.role);
    }
    EXPECT_TRUE(first.takeRequests());
}

} // namespace
} // namespace platform

#ifndef _WIN32

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The races are about who holds the lock when, not about the drive: a folder
// in memory, where the system has one, keeps the many flushes short.
fs::path raceBase() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return fs::temp_directory_path();
}

// A file system with locks, and one that refuses every lock (flock fails
// with ENOLCK, as on a network share without a lock service).
enum class Locks { Work, Refused };

std::string locksName(const ::testing::TestParamInfo<Locks>& info) {
    return info.param == Locks::Work ? "MitSperren" : "OhneSperren";
}

// Another program of the test's helper, with the file system's answer to
// locks as `locks` says; its first answer tells whether that holds.
std::unique_ptr<testing::Racer> startRacer(Locks locks, const std::vector<std::string>& arguments) {
    const char* const oldAsan = std::getenv("ASAN_OPTIONS");
    const std::string keptAsan = oldAsan ? oldAsan : "";
    if (locks == Locks::Refused) {
        ::setenv("LD_PRELOAD", NO_LOCKS_PATH, 1);
        // The sanitizers' run-time would refuse to come second after it.
        ::setenv("ASAN_OPTIONS", (keptAsan + ":verify_asan_link_order=0").c_str(), 1);
    }
    auto racer = std::make_unique<testing::Racer>(LOCK_RACER_PATH, arguments);
    ::unsetenv("LD_PRELOAD");
    if (oldAsan)
        ::setenv("ASAN_OPTIONS", keptAsan.c_str(), 1);
    else
        ::unsetenv("ASAN_OPTIONS");
    return racer;
}

std::string expectedLocks(Locks locks) {
    return locks == Locks::Work ? "flock ok" : "flock refused " + std::to_string(ENOLCK);
}

class FolderLockBetweenPrograms : public ::testing::TestWithParam<Locks> {};

// Three programs take the lock 300 times each: whoever holds it is alone in
// the folder, nobody waits in vain, and no lock file, turn or claim stays.
// (A lock taken on a lock file whose name another holder has just removed,
// or a name removed after its holder let go, lets two in at once.)
TEST_P(FolderLockBetweenPrograms, EveryHolderIsAloneAndNoTraceStays) {
    TempFolder folder(raceBase());
    std::vector<std::unique_ptr<testing::Racer>> racers;
    for (int i = 0; i < 3; ++i)
        racers.push_back(startRacer(GetParam(), {"take", folder.path().string(), "300"}));
    for (auto& racer : racers) {
        ASSERT_TRUE(racer->started());
        ASSERT_EQ(racer->answer(), expectedLocks(GetParam()));
    }
    for (auto& racer : racers)
        EXPECT_EQ(racer->answer(), "300 0 0") << "gehalten, vergeblich gewartet, zugleich drin";
    EXPECT_EQ(testing::folderNames(folder.path()), "");
}

// Two programs save a set of three files in turn with a third loading it,
// 500 rounds: every save succeeds, every load finds one whole set, and the
// folder keeps nothing but the set. Without locks the claim keeps them
// apart, and nothing of a live program is taken for a dead one's.
TEST_P(FolderLockBetweenPrograms, TwoSaversAndALoaderNeverMix) {
    TempFolder folder(raceBase());
    const std::string path = folder.path().string();
    auto first = startRacer(GetParam(), {"save", path, "eins"});
    auto second = startRacer(GetParam(), {"save", path, "zwei"});
    auto loader = startRacer(GetParam(), {"load", path});
    for (auto* racer : {first.get(), second.get(), loader.get()}) {
        ASSERT_TRUE(racer->started());
        ASSERT_EQ(racer->answer(), expectedLocks(GetParam()));
    }
    int failed = 0;
    for (int round = 1; round <= 500 && failed < 5; ++round) {
        for (auto* racer : {first.get(), second.get(), loader.get()})
            racer->order(std::to_string(round));
        for (auto* racer : {first.get(), second.get(), loader.get()}) {
            const std::string answer = racer->answer();
            if (answer != std::to_string(round) + " 1") {
                ++failed;
                ADD_FAILURE() << "Runde " << round << ": " << answer;
            }
        }
    }
    EXPECT_EQ(failed, 0);
    first->finish();
    second->finish();
    loader->finish();
    EXPECT_EQ(testing::folderNames(folder.path()), "a/b/c");
    const std::string a = testing::readBytes(folder / "a");
    EXPECT_TRUE(a == "eins 500" || a == "zwei 500") << a;
    EXPECT_EQ(testing::readBytes(folder / "b"), a);
    EXPECT_EQ(testing::readBytes(folder / "c"), a);
}

INSTANTIATE_TEST_SUITE_P(Locks, FolderLockBetweenPrograms,
                         ::testing::Values(Locks::Work, Locks::Refused), locksName);

// A program that saves back to back, each save holding the lock about a
// millisecond: one who waits beside it gets its turn every time, well
// within its patience, instead of losing the race for the free lock again
// and again.
TEST(FolderLockTurns, AWaiterBesideABackToBackSaverGetsItsTurnEveryTime) {
    TempFolder folder(raceBase());
    testing::Racer saver(LOCK_RACER_PATH, {"churn", folder.path().string()});
    ASSERT_TRUE(saver.started());
    ASSERT_EQ(saver.answer(), "flock ok");
    while (!fs::exists(folder / "datei"))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::mt19937 random(35);
    std::uniform_int_distribution<int> pause(0, 1500);
    int held = 0;
    for (int i = 0; i < 1000; ++i) {
        {
            const FolderLock lock(folder.path(), std::chrono::milliseconds(500));
            ASSERT_EQ(lock.state(), LockState::Held) << "Versuch " << i;
            ++held;
        } // let go at once: the saver's turn comes next
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    }
    EXPECT_EQ(held, 1000);
    saver.order("ende");
    const int saves = std::stoi("0" + saver.answer());
    // The saver did not stand still meanwhile: it saved between the turns.
    EXPECT_GE(saves, 500);
    saver.finish();
    EXPECT_EQ(testing::folderNames(folder.path()), "datei");
}

// While another program holds the lock, recovery does not run: the
// leftovers of a dead process stay until the lock is free, and then go.
TEST(FolderLockTurns, RecoveryWaitsForTheHolderOfAnotherProgram) {
    TempFolder folder, control;
    const fs::path held = control / "held", go = control / "go";
    pid_t locker = ::fork();
    if (locker == 0) {
        ::execl(LOCKER_PATH, LOCKER_PATH, folder.path().c_str(), held.c_str(), go.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_TRUE(waitFor(held, std::chrono::seconds(20)));
    const std::string gone = std::to_string(endedProcess()) + "@" + detail::thisMachine();
    const fs::path temporary = folder / (".~replace." + gone + ".1"),
                   record = folder / (".~replace.record." + gone + ".2");
    testing::writeBytes(temporary, "neu");
    testing::writeBytes(record, "replace-record 2\nabgerissen");

    EXPECT_EQ(finishReplacements(folder.path(), std::chrono::milliseconds(200)).kind,
              ErrorKind::Busy);
    EXPECT_TRUE(fs::exists(temporary));
    EXPECT_TRUE(fs::exists(record));

    testing::writeBytes(go, "");
    ::waitpid(locker, nullptr, 0);
    EXPECT_FALSE(finishReplacements(folder.path()).failed());
    EXPECT_EQ(testing::folderNames(folder.path()), "");
}

// The busy message names the program that holds the lock, also when it
// runs as another user, whose program the system hides.
TEST(FolderLockTurns, TheHolderIsNamedAlsoAsAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "braucht einen zweiten Benutzer";
    TempFolder folder, control;
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(control.path(), fs::perms::all);
    const fs::path held = control / "held", go = control / "go";
    pid_t locker = ::fork();
    if (locker == 0) {
        ::execl(LOCKER_PATH, LOCKER_PATH, folder.path().c_str(), held.c_str(), go.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_TRUE(waitFor(held, std::chrono::seconds(20)));
    const std::string holder = testing::runUnprivileged([&] {
        return FolderLock(folder.path(), std::chrono::milliseconds(100)).holder();
    });
    testing::writeBytes(go, "");
    ::waitpid(locker, nullptr, 0);
    // The short name the system shows every user: the first 15 characters.
    EXPECT_EQ(holder, "platform_system, Prozess " + std::to_string(locker));
}

// Without locks: a claim left by a process of this machine that has ended
// is taken over; one of a live process, or of another machine, is waited
// for and named; nothing is made in the folder beside it.
TEST(FolderLockTurns, WithoutLocksALeftClaimIsTakenOverOnlyWhenItsProcessEnded) {
    const std::string machine = detail::thisMachine();
    const struct {
        std::string claim;
        std::string answer;
    } cases[] = {
        {std::to_string(endedProcess()) + " " + machine + " sarnhold", "gehalten"},
        {std::to_string(::getpid()) + " " + machine + " sarnhold",
         "belegt sarnhold, Prozess " + std::to_string(::getpid())},
        {"77 anderer-rechner sarnhold",
         "belegt sarnhold, Prozess 77 auf dem Rechner anderer-rechner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claim);
        TempFolder folder(raceBase());
        testing::writeBytes(folder / std::string(folderClaimName), c.claim);
        auto racer = startRacer(Locks::Refused, {"lock", folder.path().string(), "300"});
        ASSERT_TRUE(racer->started());
        ASSERT_EQ(racer->answer(), expectedLocks(Locks::Refused));
        EXPECT_EQ(racer->answer(), c.answer);
        racer->finish();
        EXPECT_EQ(testing::folderNames(folder.path()),
                  c.answer == "gehalten" ? "" : std::string(folderClaimName));
    }
}

} // namespace
} // namespace platform

#endif

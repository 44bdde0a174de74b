// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock between processes and between threads.

#include "platform/system/FolderLock.h"

#include "platform/system/FileReplace.h"
#include "platform/system/ProcessStart.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <random>
#include <thread>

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

} // namespace
} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
// Another program working in a folder beside a test, POSIX systems only:
//   lockracer save FOLDER NAME   for each order "ROUND" replaces the set of
//                                 files a, b, c with "NAME ROUND" each and
//                                 answers "ROUND 1" or "ROUND 0 <reason>"
//   lockracer load FOLDER        for each order "ROUND" loads a, b, c under
//                                 the folder's lock and answers "ROUND 1" or
//                                 "ROUND 0 <what it found>"
//   lockracer take FOLDER N       takes the folder's lock N times, holding it
//                                 a moment each time, and answers
//                                 "<held> <busy> <overlaps>": an overlap is a
//                                 time another holder was in at once
//   lockracer churn FOLDER        saves back to back until its orders end,
//                                 each save holding the lock a millisecond,
//                                 then answers "<saves>"
//   lockracer lock FOLDER MS      takes the folder's lock, waiting at most
//                                 MS milliseconds, and answers "gehalten",
//                                 "belegt <holder>" or "nicht zu haben"
// Before its first order each answers whether the system's lock works here:
// "flock ok" or "flock refused <errno>".

#include "platform/system/FileRead.h"
#include "platform/system/FileReplace.h"
#include "platform/system/FolderLock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void answer(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string flockWorks(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return "flock refused " + std::to_string(errno);
    const int result = ::flock(fd, LOCK_SH | LOCK_NB);
    const int error = errno;
    ::close(fd);
    return result == 0 ? "flock ok" : "flock refused " + std::to_string(error);
}

bool ordersEnded() {
    pollfd in{0, POLLIN, 0};
    return ::poll(&in, 1, 0) > 0;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const fs::path folder = argv[2];
    answer(flockWorks(folder));

    if (mode == "save" && argc == 4) {
        const std::string name = argv[3];
        for (int round; std::scanf("%d", &round) == 1;) {
            const std::string bytes = name + " " + std::to_string(round);
            const platform::FileReplacement files[] = {
                {folder / "a", bytes}, {folder / "b", bytes}, {folder / "c", bytes}};
            const platform::ReplaceResult result = platform::replaceFiles(files);
            answer(std::to_string(round) +
                   (result.ok() ? " 1" : " 0 " + oneLine(platform::germanReason(result))));
        }
        return 0;
    }
    if (mode == "load") {
        for (int round; std::scanf("%d", &round) == 1;) {
            const platform::FolderLock lock(folder);
            std::string found;
            if (lock.busy()) {
                found = platform::germanBusyReason(lock.holder());
            } else if (const platform::SystemError error = platform::finishReplacements(folder);
                       error.failed()) {
                found = platform::germanReason(error);
            } else {
                const platform::FileContent a = platform::readWholeFile(folder / "a"),
                                            b = platform::readWholeFile(folder / "b"),
                                            c = platform::readWholeFile(folder / "c");
                if (a.state != b.state || a.state != c.state || a.bytes != b.bytes ||
                    a.bytes != c.bytes)
                    found = "gemischt: " + a.bytes + " / " + b.bytes + " / " + c.bytes;
            }
            answer(std::to_string(round) + (found.empty() ? " 1" : " 0 " + oneLine(found)));
        }
        return 0;
    }
    if (mode == "take" && argc == 4) {
        const int times = std::stoi(argv[3]);
        const fs::path inside = folder / "drinnen";
        int held = 0, busy = 0, overlaps = 0;
        for (int i = 0; i < times; ++i) {
            const platform::FolderLock lock(folder);
            if (lock.state() != platform::LockState::Held) {
                ++busy;
                continue;
            }
            ++held;
            // Whoever holds the lock is alone in the folder: the mark of
            // another holder would be there already.
            const int fd = ::open(inside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                ++overlaps;
                continue;
            }
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::microseconds(50 + i % 200));
            ::unlink(inside.c_str());
        }
        answer(std::to_string(held) + " " + std::to_string(busy) + " " + std::to_string(overlaps));
        return 0;
    }
    if (mode == "lock" && argc == 4) {
        const platform::FolderLock lock(folder, std::chrono::milliseconds(std::stoi(argv[3])));
        answer(lock.state() == platform::LockState::Held   ? "gehalten"
               : lock.state() == platform::LockState::Busy ? "belegt " + lock.holder()
                                                           : "nicht zu haben");
        return 0;
    }
    if (mode == "churn") {
        int saves = 0;
        while (!ordersEnded()) {
            const platform::FolderLock lock(folder);
            const std::string bytes = std::to_string(saves);
            if (platform::replaceFile(folder / "datei", bytes).ok())
                ++saves;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        answer(std::to_string(saves));
        return 0;
    }
    return 2;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Another program holding a folder's lock: `locker FOLDER HELD GO` takes the
// lock of FOLDER, makes the file HELD, waits until the file GO exists and
// then ends on the spot, without letting go, as a killed program would.

#include "platform/system/FolderLock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const platform::FolderLock lock(argv[1]);
    if (lock.state() != platform::LockState::Held)
        return 3;
    if (std::FILE* held = std::fopen(argv[2], "wb"))
        std::fclose(held);
    for (int i = 0; i < 3000 && !std::filesystem::exists(argv[3]); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::_Exit(0);
}

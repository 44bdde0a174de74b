// SPDX-License-Identifier: GPL-3.0-or-later
// The other program of the race tests. `save FOLDER N`: for each order
// "ROUND DELAY" (microseconds) it waits, saves the set of program N for that
// round and answers "ROUND OK START END" (the system's steady clock around
// the save, in nanoseconds). `load FOLDER STOPFILE`: loads again and again
// until STOPFILE exists, then answers "LOADS MIXED". `hold FOLDER`: takes
// the folder's lock, answers "held" and keeps it until it is killed.

#include "SettingsRace.h"

#include "platform/system/FolderLock.h"
#include "platform/system/tests/Racers.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    using namespace launcher;
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const std::filesystem::path folder = argv[2];
    if (mode == "save" && argc == 4) {
        const int program = std::stoi(argv[3]);
        platform::testing::answerRounds([&](int round) {
            const Status saved = saveSettings(folder, testing::raceSet(program, round));
            return saved.ok() ? std::string() : saved.error;
        });
        return 0;
    }
    if (mode == "load" && argc == 4) {
        long loads = 0, mixed = 0;
        while (!std::filesystem::exists(argv[3])) {
            const Result<LauncherSettings> loaded = loadSettings(folder);
            ++loads;
            if (!loaded.ok() || !testing::wholeRaceSet(loaded.value)) {
                ++mixed;
                std::cerr << "Gemischt oder Fehler: " << loaded.error << '\n';
            }
        }
        std::printf("%ld %ld\n", loads, mixed);
        return 0;
    }
    if (mode == "hold") {
        const platform::FolderLock lock(folder);
        std::printf("%s\n", lock.state() == platform::LockState::Held ? "held" : "not held");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return 2;
}

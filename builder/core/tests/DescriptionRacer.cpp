// SPDX-License-Identifier: GPL-3.0-or-later
// The other program of the description race test. `write FOLDER N`: for each
// order "ROUND DELAY" (microseconds) it waits, writes the description.ext of
// program N for that round and answers "ROUND OK START END" (the system's
// steady clock around the write, in nanoseconds). `read FOLDER STOPFILE`:
// reads the file again and again until STOPFILE exists, then answers
// "READS TORN". `edit FOLDER TAG`: for each order it edits the file in place,
// adding the line "TAG ROUND", and answers as `write` does. `editset FOLDER
// TAG`: the same for the two files "description.ext" and "Rsc/Header.hpp",
// changed together as one edit of a mission.

#include "DescriptionRace.h"

#include "builder/core/MissionFiles.h"

#include "platform/system/FileRead.h"
#include "platform/system/tests/Racers.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    using namespace builder;
    if (argc != 4)
        return 2;
    const std::string mode = argv[1];
    const std::filesystem::path folder = argv[2];
    if (mode == "write") {
        const int program = std::stoi(argv[3]);
        platform::testing::answerRounds([&](int round) {
            const Status written = writeDescriptionFile(testing::raceSettings(program, round),
                                                        testing::raceKind(program), folder);
            return written.ok() ? std::string() : written.error().message;
        });
        return 0;
    }
    if (mode == "edit") {
        // An edit in place of its own each round: the file as read now, with
        // one line of this racer's added, written only over what was read.
        const std::string tag = argv[3];
        const std::filesystem::path file = folder / "description.ext";
        platform::testing::answerRounds([&](int round) {
            const platform::FileContent opened = platform::readWholeFile(file);
            if (opened.state != platform::FileState::Read)
                return std::string("unlesbar");
            const Status written = replaceDescriptionFile(
                file, opened.bytes, opened.bytes + tag + " " + std::to_string(round) + "\r\n");
            return written.ok() ? std::string() : written.error().message;
        });
        return 0;
    }
    if (mode == "editset") {
        const std::string tag = argv[3];
        const std::filesystem::path files[] = {folder / "description.ext",
                                               folder / "Rsc" / "Header.hpp"};
        platform::testing::answerRounds([&](int round) {
            platform::FileContent opened[2];
            std::string edited[2];
            MissionFileChange changes[2];
            for (int i = 0; i < 2; ++i) {
                opened[i] = platform::readWholeFile(files[i]);
                if (opened[i].state != platform::FileState::Read)
                    return std::string("unlesbar");
                edited[i] = opened[i].bytes + tag + " " + std::to_string(round) + "\r\n";
                changes[i] = {files[i], opened[i].bytes, edited[i]};
            }
            const Status written = replaceMissionFiles(changes);
            return written.ok() ? std::string() : written.error().message;
        });
        return 0;
    }
    if (mode == "read") {
        long reads = 0, torn = 0;
        while (!std::filesystem::exists(argv[3])) {
            const platform::FileContent content =
                platform::readWholeFile(folder / "description.ext");
            ++reads;
            if (content.state != platform::FileState::Read ||
                !testing::wholeRaceFile(content.bytes)) {
                ++torn;
                std::cerr << "Zerrissen oder unlesbar\n";
            }
        }
        std::printf("%ld %ld\n", reads, torn);
        return 0;
    }
    return 2;
}

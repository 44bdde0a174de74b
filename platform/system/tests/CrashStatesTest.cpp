// SPDX-License-Identifier: GPL-3.0-or-later
// Every state a crash or a power cut can leave while a set of four files is
// replaced, and what the next run's recovery makes of each.
//
// The replacement is modelled as the steps it takes: each new file written,
// the record written, everything flushed, each new file renamed over its
// target, the folder flushed, the record removed. A process that dies stops
// after any step, or in the middle of a write. A power cut also loses any
// part of what was done since the last flush, each step on its own (as in
// "All File Systems Are Not Created Equal", OSDI 2014): a new file or the
// record may be missing, empty, cut short or of the right length but zeroed,
// a rename may or may not have reached the drive. The bytes and names are
// those of a real replacement stopped just before its first rename. Recovery
// must leave the old set or the new one, never a mix, and nothing beside.

#include "platform/system/FileReplace.h"

#include "platform/system/tests/ReplaceSteps.h"
#include "platform/system/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

constexpr std::size_t setSize = 4;
constexpr std::size_t recordIndex = setSize; // the record is written like a fifth file

// What of one written file is on the drive.
enum class Kept { Missing, Empty, Short, Zeroed, Whole };

struct CrashState {
    std::array<Kept, setSize + 1> written{}; // the new files, then the record
    std::array<bool, setSize> renamed{};
    auto key() const { return std::tuple(written, renamed); }
    bool operator<(const CrashState& other) const { return key() < other.key(); }
};

enum class Step { Write, Flush, Rename, RemoveRecord };
struct ModelStep {
    Step step;
    std::size_t file = 0;
};

std::vector<ModelStep> replacementSteps() {
    std::vector<ModelStep> steps;
    for (std::size_t i = 0; i <= setSize; ++i)
        steps.push_back({Step::Write, i});
    steps.push_back({Step::Flush});
    for (std::size_t i = 0; i < setSize; ++i)
        steps.push_back({Step::Rename, i});
    steps.push_back({Step::Flush});
    steps.push_back({Step::RemoveRecord});
    return steps;
}

// How a step done is left on the drive: 0 not at all ... each of its forms.
int formsOf(const ModelStep& step, bool whole) {
    if (whole)
        return 1;
    return step.step == Step::Write ? 5 : 2;
}

void apply(CrashState& state, const ModelStep& step, int form, bool whole) {
    switch (step.step) {
    case Step::Write:
        state.written[step.file] = whole ? Kept::Whole : static_cast<Kept>(form);
        break;
    case Step::Rename:
        if (whole || form == 1) {
            state.renamed[step.file] = true;
            state.written[step.file] = Kept::Missing;
        }
        break;
    case Step::RemoveRecord:
        if (whole || form == 1)
            state.written[recordIndex] = Kept::Missing;
        break;
    case Step::Flush:
        break;
    }
}

// Every state: for each number of steps done, a process that died there (the
// next write perhaps begun) and a power cut there (what came after the last
// flush kept in any form, step by step).
std::set<CrashState> crashStates() {
    const std::vector<ModelStep> steps = replacementSteps();
    std::set<CrashState> states;
    for (std::size_t done = 0; done <= steps.size(); ++done) {
        std::size_t flushed = 0; // steps up to here are on the drive
        for (std::size_t i = 0; i < done; ++i)
            if (steps[i].step == Step::Flush)
                flushed = i + 1;
        for (const bool powerCut : {false, true}) {
            // The choices: one form for each step done, and for a write begun.
            std::vector<int> counts;
            for (std::size_t i = 0; i < done; ++i)
                counts.push_back(formsOf(steps[i], !powerCut || i < flushed));
            const bool begun = done < steps.size() && steps[done].step == Step::Write;
            if (begun)
                counts.push_back(powerCut ? 5 : 3); // missing, empty, short (and the rest)
            std::vector<int> choice(counts.size(), 0);
            for (;;) {
                CrashState state;
                for (std::size_t i = 0; i < done; ++i)
                    apply(state, steps[i], choice[i], counts[i] == 1);
                if (begun)
                    apply(state, steps[done], choice.back(), false);
                states.insert(state);
                std::size_t at = 0;
                while (at < choice.size() && ++choice[at] == counts[at])
                    choice[at++] = 0;
                if (at == choice.size())
                    break;
            }
        }
    }
    return states;
}

std::string keptBytes(const std::string& whole, Kept kept) {
    switch (kept) {
    case Kept::Missing:
    case Kept::Empty:
        return {};
    case Kept::Short:
        return whole.substr(0, whole.size() / 2);
    case Kept::Zeroed:
        return std::string(whole.size(), '\0');
    case Kept::Whole:
        return whole;
    }
    return {};
}

fs::path memoryBase() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

TEST(CrashStates, RecoveryLeavesTheOldSetOrTheNewOneAndNothingBeside) {
    TempFolder folder(memoryBase());
    const std::array<std::string, setSize> names = {"settingsmod.log", "settingsmodlog.log",
                                                    "settingsarma.log", "settingsarmalog.log"};
    std::array<std::string, setSize> before, after;
    for (std::size_t i = 0; i < setSize; ++i) {
        before[i] = "alt " + std::to_string(i) + "\r\n" + std::string(10 + i, 'a');
        after[i] = "neu " + std::to_string(i) + "\r\n" + std::string(40 + 7 * i, 'n') + "\r\n";
    }
    const auto target = [&](std::size_t i) { return folder / names[i]; };

    // A real replacement, stopped after the record reached the drive: its
    // new files and its record, as they lie there.
    for (std::size_t i = 0; i < setSize; ++i)
        writeBytes(target(i), before[i]);
    std::vector<FileReplacement> files;
    for (std::size_t i = 0; i < setSize; ++i)
        files.push_back({target(i), after[i]});
    ASSERT_TRUE(testing::dieAtStep(setSize + 1, testing::Death::Abandon,
                                   [&] { (void)replaceFiles(files); }));
    std::array<std::string, setSize + 1> writtenNames, writtenBytes;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(replaceTemporaryPrefix))
            continue;
        const std::string bytes = readBytes(entry.path());
        std::size_t index = recordIndex;
        for (std::size_t i = 0; i < setSize; ++i)
            if (bytes == after[i])
                index = i;
        ASSERT_TRUE(writtenNames[index].empty()) << name;
        writtenNames[index] = name;
        writtenBytes[index] = bytes;
    }
    for (const std::string& name : writtenNames)
        ASSERT_FALSE(name.empty());
    ASSERT_TRUE(writtenNames[recordIndex].starts_with(replaceRecordPrefix));

    const auto start = std::chrono::steady_clock::now();
    const std::set<CrashState> states = crashStates();
    std::size_t checked = 0;
    for (const CrashState& state : states) {
        // A record under its own name, and under the one name of an earlier version.
        for (const bool earlierName : {false, true}) {
            if (earlierName && state.written[recordIndex] == Kept::Missing)
                continue;
            ++checked;
            for (const auto& entry : fs::directory_iterator(folder.path()))
                fs::remove(entry.path());
            for (std::size_t i = 0; i < setSize; ++i)
                writeBytes(target(i), state.renamed[i] ? after[i] : before[i]);
            for (std::size_t i = 0; i <= setSize; ++i) {
                if (state.written[i] == Kept::Missing)
                    continue;
                const std::string name = i == recordIndex && earlierName
                                             ? std::string(replaceRecordName)
                                             : writtenNames[i];
                writeBytes(folder / name, keptBytes(writtenBytes[i], state.written[i]));
            }

            std::string shown = "neue Dateien und Eintrag:";
            for (const Kept kept : state.written)
                shown += " " + std::to_string(static_cast<int>(kept));
            shown += "; umbenannt:";
            for (const bool renamed : state.renamed)
                shown += renamed ? " ja" : " nein";
            shown += earlierName ? "; Eintrag mit dem alten Namen" : "";
            SCOPED_TRACE(shown);

            ASSERT_FALSE(finishReplacements(folder.path()).failed());
            std::size_t old = 0, fresh = 0;
            for (std::size_t i = 0; i < setSize; ++i) {
                const std::string now = readBytes(target(i));
                old += now == before[i];
                fresh += now == after[i];
            }
            ASSERT_TRUE(old == setSize || fresh == setSize)
                << old << " alte und " << fresh << " neue Dateien";
            std::set<std::string> left;
            for (const auto& entry : fs::directory_iterator(folder.path()))
                left.insert(entry.path().filename().string());
            ASSERT_EQ(left, std::set<std::string>(names.begin(), names.end()));
        }
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::cout << checked << " Zustände (" << states.size() << " ohne Namensvarianten) in "
              << took.count() << " ms\n";
    // Every form of every file before the first flush, and every subset of
    // renames after it, were among them.
    EXPECT_GE(states.size(), 5u * 5 * 5 * 5 * 4);
}

} // namespace
} // namespace platform

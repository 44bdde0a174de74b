// SPDX-License-Identifier: GPL-3.0-or-later
// The utility modules: filling drop-downs and waiting with the windows alive.
#include "builder/window/Pause.h"
#include "builder/window/ValueLists.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellmark {
namespace {

// Checks that the two drop-down fillers append a numbered series after what a combo box already
// holds and select a given entry, and that Pause::waitSeconds returns within the asked time while
// still running queued and timer events, without keeping the processor busy. The fill cases come
// from a parameter table; the pause tests count events from a zero-delay single shot and a 20 ms
// timer, and measure processor time with a helper that reads process times on Windows.
struct FillCase {
    const char* name;
    bool fromStep;
    int step, count, selected;
    QStringList entries;
};

class ValueListsFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(ValueListsFillTest, AppendsTheSeriesAndSelectsTheEntry) {
    const FillCase& c = GetParam();
    QComboBox box;
    box.setEditable(true);
    box.addItem(QStringLiteral("schon da"));
    if (c.fromStep) {
        ValueLists::fillFromStep(&box, c.step, c.count, c.selected);
    } else {
        ValueLists::fillFromZero(&box, c.step, c.count, c.selected);
    }
    QStringList got;
    // Starts at 1 to skip the pre-existing "schon da" item, so got holds only the appended series.
    for (int i = 1; i < box.count(); ++i) {
        got.append(box.itemText(i));
    }
    EXPECT_EQ(got, c.entries);
    EXPECT_EQ(box.itemText(0), QStringLiteral("schon da")); // appended, not replaced
    // selected counts from the box's first item, the pre-existing one included: in
    // FromStepStepTen, 0 selects "schon da", not "10".
    EXPECT_EQ(box.currentIndex(), c.selected);
    EXPECT_EQ(box.lineEdit()->text(), box.itemText(c.selected));
}

INSTANTIATE_TEST_SUITE_P(
    , ValueListsFillTest,
    ::testing::Values(FillCase{"FromZero", false, 1, 6, 1, {"0", "1", "2", "3", "4", "5"}},
                      FillCase{"FromStep", true, 1, 4, 2, {"1", "2", "3", "4"}},
                      FillCase{"FromZeroStepFive", false, 5, 3, 3, {"0", "5", "10"}},
                      FillCase{"FromStepStepTen", true, 10, 3, 0, {"10", "20", "30"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With step 1, 99 entries from the step run from "1" to "99" at index 98, and 601 from zero run
// from "0" to "600".
TEST(ValueListsFill, ListsOfTheWindowHaveTheirLengthAndEnds) {
    QComboBox players;
    ValueLists::fillFromStep(&players, 1, 99, 0);
    EXPECT_EQ(players.count(), 99);
    EXPECT_EQ(players.currentText(), QStringLiteral("1"));
    EXPECT_EQ(players.itemText(98), QStringLiteral("99"));
    QComboBox delays;
    ValueLists::fillFromZero(&delays, 1, 601, 0);
    EXPECT_EQ(delays.count(), 601);
    EXPECT_EQ(delays.itemText(600), QStringLiteral("600"));
}

TEST(PauseWait, ReturnsAfterTheTimeAskedAndHandlesEventsMeanwhile) {
    for (double seconds : {0.0, 0.05, 0.3}) {
        SCOPED_TRACE(seconds);
        int handled = 0;
        QTimer::singleShot(0, [&] { ++handled; });
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++handled; });
        tick.start(20);
        QElapsedTimer clock;
        clock.start();
        Pause::waitSeconds(seconds);
        const qint64 took = clock.nsecsElapsed();
        EXPECT_GE(took, static_cast<qint64>(seconds * 1e9));
        // Allows 200 ms beyond the asked time for scheduling and event handling.
        EXPECT_LT(took, static_cast<qint64>(seconds * 1e9) + 200'000'000);
        // For 0.3 s this needs 1 + 6 = 7 events; for 0.0 the zero-delay single shot alone must
        // still run.
        EXPECT_GE(handled, 1 + static_cast<int>(seconds / 0.05)); // pending and timer events ran
    }
}

// The processor time this process has used so far, in seconds. (On Windows
// std::clock() counts the time on the wall instead.)
double processorSeconds() {
#ifdef _WIN32
    FILETIME created, ended, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user);
    // FILETIME holds a count of 100 ns units in two 32-bit halves; dividing the sum by 1e7 gives
    // seconds.
    const auto hundredNs = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
    };
    return (hundredNs(kernel) + hundredNs(user)) / 1e7;
#else
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
#endif
}

TEST(PauseWait, DoesNotKeepAProcessorBusy) {
    const double cpuBefore = processorSeconds();
    Pause::waitSeconds(0.4);
    // A wait that spun for its 0.4 s would use about that much processor time, far above the 0.1 s
    // allowed.
    EXPECT_LT(processorSeconds() - cpuBefore, 0.1);
}

} // namespace
} // namespace vellmark

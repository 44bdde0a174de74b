// SPDX-License-Identifier: GPL-3.0-or-later
// A later start of the program, a process of its own, shows the running
// copy's window again: restored when minimised, each time it is started.
#include "platform/window/LaterStarts.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Starts the program a second time, as the user would; its exit code says
// what it found (0: the running copy, asked to show itself).
int startAgain(const std::string& name) {
    QProcess later;
    later.start(QFileInfo(QStringLiteral(LATER_START_PATH)).absoluteFilePath(),
                {QString::fromStdString(name)});
    if (!later.waitForFinished(60000))
        return -1;
    return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
}

TEST(LaterStarts, EachLaterStartShowsTheRunningWindowAgain) {
    const std::string name =
        "de.kelvoran_gruppe.test.later." + std::to_string(std::random_device{}());
    platform::SingleInstance first(name);
    ASSERT_EQ(first.role(), platform::SingleInstance::Role::First);
    QWidget window;
    window.resize(300, 200);
    window.show();
    platform::showOnLaterStarts(first, &window);

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        window.showMinimized();
        QApplication::processEvents();
        ASSERT_TRUE(window.isMinimized());
        ASSERT_EQ(startAgain(name), 0) << "the later start did not find the running copy";
        // The request is there until the window has taken it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 20000))
            << "the window stayed minimised";
        EXPECT_TRUE(window.isVisible());
    }

    // Taken: without another start the window stays as the user leaves it.
    window.showMinimized();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(first.takeRequests());
}

} // namespace

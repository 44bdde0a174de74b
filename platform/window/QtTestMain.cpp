// SPDX-License-Identifier: GPL-3.0-or-later
// main() for the window tests: one QApplication for the whole run, on the
// offscreen platform unless the caller chose another, so tests need no display.
// With KELVORAN_TEST_PROGRAM_PLATFORM set, on the window system the programs
// choose for themselves (chooseWindowSystem), which needs a display.
#include "platform/window/ProgramOptions.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("KELVORAN_TEST_PROGRAM_PLATFORM")) {
        platform::chooseWindowSystem();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

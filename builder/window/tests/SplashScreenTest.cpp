// SPDX-License-Identifier: GPL-3.0-or-later
// The splash window and the start-up sequence it runs.
#include "builder/window/SplashScreen.h"

#include "WindowTestSupport.h"
#include "platform/window/Desktop.h"

#include "builder/window/TabControl.h"
#include <QApplication>
#include <QLabel>

namespace vellmark {
namespace {

using testing::control;

// Finds the main window among the top-level widgets, or null while none exists yet.
MainWindow* loadedMainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<MainWindow*>(top)) {
            return found;
        }
    }
    return nullptr;
}

// What one call of the wait callback saw: its length and the state of both windows at that moment.
struct WaitSeen {
    double seconds;
    bool splashVisible;
    bool greeting;
    bool mainLoaded;
    bool mainVisible;
    bool labelsVisible;
};

TEST(SplashScreen, StartUpShowsTheSplashGreetsLoadsTheMainWindowThenSwaps) {
    platform::DesktopRecorder desktop;
    std::vector<WaitSeen> waits;
    SplashScreen* splash = nullptr;
    // The callback records state instead of pausing; splash is set right after construction,
    // before load() makes the first call.
    SplashScreen form([&](double seconds) {
        MainWindow* main = loadedMainWindow();
        waits.push_back({seconds, splash->isVisible(), splash->greetingDrawn(), main != nullptr,
                         main != nullptr && main->isVisible(),
                         splash->findChild<QLabel*>(QStringLiteral("Label1")) != nullptr &&
                             splash->findChild<QLabel*>(QStringLiteral("Label1"))->isVisible()});
    });
    splash = &form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("&H000000FF&"));
    EXPECT_EQ(form.size(), QSize(593, 333));
    EXPECT_EQ(control(form, "Image1")->geometry(), QRect(-24, -48, 800, 600));

    // load() calls the callback three times, waiting 1 and 1 and 2.5 seconds: the greeting appears
    // after the first wait, and the main window exists but stays hidden before the last;
    // afterwards the splash is hidden and the main window shown.
    std::unique_ptr<MainWindow> main = form.load();
    EXPECT_EQ(control<QLabel>(form, "Label1")->text(), QStringLiteral("Vellmark"));
    EXPECT_EQ(control<QLabel>(form, "Label1")->pos(), QPoint(168, 64));
    EXPECT_EQ(control<QLabel>(form, "Label2")->text(), QStringLiteral("v1.4"));
    EXPECT_EQ(control<QLabel>(form, "Label2")->pos(), QPoint(280, 120));

    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[0].seconds, 1.0);
    EXPECT_TRUE(waits[0].splashVisible);
    EXPECT_TRUE(waits[0].labelsVisible);
    EXPECT_FALSE(waits[0].greeting);
    EXPECT_FALSE(waits[0].mainLoaded);
    EXPECT_EQ(waits[1].seconds, 1.0);
    EXPECT_TRUE(waits[1].greeting);
    EXPECT_FALSE(waits[1].mainLoaded);
    EXPECT_EQ(waits[2].seconds, 2.5);
    EXPECT_TRUE(waits[2].splashVisible);
    EXPECT_TRUE(waits[2].mainLoaded);
    EXPECT_FALSE(waits[2].mainVisible); // loaded unseen

    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(control<TabControl>(*main, "SSTab1")->currentIndex(), 0);
    // The main window comes back fully built, with its first tab on top and 201 entries in combo
    // 95.
    EXPECT_EQ(testing::combo(*main, 95)->count(), 201);
}

TEST(SplashScreen, GreetingIsDrawnOntoTheSplash) {
    SplashScreen form([](double) {});
    form.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Comparing every pixel of a grab before and after the greeting shows where it was drawn.
    const QImage before = form.grab().toImage();
    form.drawGreeting();
    const QImage after = form.grab().toImage();
    // The line stands right of and below (247, 167) and nowhere else.
    int changedInside = 0;
    int changedOutside = 0;
    const QRect line(247, 167, 200, 20);
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++(line.contains(x, y) ? changedInside : changedOutside);
            }
        }
    }
    // More than 50 pixels must change inside the 200 × 20 box and none outside it.
    EXPECT_GT(changedInside, 50);
    EXPECT_EQ(changedOutside, 0);
}

} // namespace
} // namespace vellmark

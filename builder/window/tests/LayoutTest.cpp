// SPDX-License-Identifier: GPL-3.0-or-later
// Where the controls stand: at their places measured from the tab control's
// top left corner (as with one row of tabs), every one below the tabs and
// inside its tab, none covering another, for each mission type.
#include "WindowTestSupport.h"

#include "builder/window/chooseMissionKind.h"
#include "platform/window/Desktop.h"

#include "builder/window/TabControl.h"
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellmark {
namespace {

// Wine draws with its own stand-in for MS Sans Serif, larger than the real
// font, so label boxes reach past the places measured for the real one.
bool runsUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

using builder::MissionKind;
using testing::control;

class LayoutTest : public ::testing::TestWithParam<MissionKind> {
  protected:
    void SetUp() override {
        if (runsUnderWine()) {
            GTEST_SKIP() << "Wine's stand-in for MS Sans Serif is larger than the real font";
        }
        if (GetParam() != MissionKind::Unset) {
            chooseMissionKind(window, GetParam());
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    platform::DesktopRecorder desktop;
    MainWindow window;
};

TEST_P(LayoutTest, ControlsStayInsideTheirTabBelowTheTabRowAndApart) {
    auto* tabs = control<TabControl>(window, "SSTab1");
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        QWidget* page = tabs->widget(t);
        SCOPED_TRACE(tabs->tabText(t).toStdString());
        EXPECT_GE(page->mapTo(tabs, QPoint(0, 0)).y(), tabs->tabBar()->geometry().bottom());
        QList<QWidget*> shown;
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden()) {
                shown.append(child);
            }
        }
        for (QWidget* child : shown) {
            EXPECT_TRUE(page->rect().contains(child->geometry()))
                << child->objectName().toStdString() << " is cut at the tab's edge";
            if (qobject_cast<QLabel*>(child)) { // labels show their whole text
                EXPECT_GE(child->width(), child->sizeHint().width())
                    << child->objectName().toStdString();
                EXPECT_GE(child->height(), child->sizeHint().height())
                    << child->objectName().toStdString();
            }
        }
        for (qsizetype a = 0; a < shown.size(); ++a) {
            for (qsizetype b = a + 1; b < shown.size(); ++b) {
                EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                    << shown[a]->objectName().toStdString() << " and "
                    << shown[b]->objectName().toStdString() << " overlap";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, LayoutTest,
                         ::testing::Values(MissionKind::Unset, MissionKind::Singleplayer,
                                           MissionKind::Multiplayer),
                         [](const auto& info) {
                             return info.param == MissionKind::Unset ? std::string("NoneChosen")
                                    : info.param == MissionKind::Singleplayer
                                        ? std::string("Singleplayer")
                                        : std::string("Multiplayer");
                         });

TEST(WindowGeometry, ControlsStandAtTheirPlacesOnTheTabControl) {
    platform::DesktopRecorder desktop;
    MainWindow window;
    chooseMissionKind(window, MissionKind::Multiplayer);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* tabs = control<TabControl>(window, "SSTab1");
    // Places are given as with one row of tabs 35 pixels high; the two rows
    // as they are move the pages, and change the height of the tab control
    // and the window, by the difference.
    const int kSecondRow = 2 * tabs->rowHeight() - TabControl::kPlacedRowHeight;
    EXPECT_EQ(tabs->rowsBeyondPlaced(), kSecondRow);
    EXPECT_EQ(window.centralWidget()->size(), QSize(833, 649 + kSecondRow));
    EXPECT_EQ(tabs->geometry(), QRect(8, 8, 817, 633 + kSecondRow));
    // Every page starts right below the rows.
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        const int pageTop = tabs->widget(t)->mapTo(tabs, QPoint(0, 0)).y();
        EXPECT_GE(pageTop, 2 * tabs->rowHeight());
        EXPECT_LE(pageTop, 2 * tabs->rowHeight() + 4);
    }

    struct Place {
        const char* name;
        int x, y, width, height; // width 0: sized to its text
    };
    const Place places[] = {
        {"Command2", 136, 64, 249, 313},  {"Command4", 280, 432, 249, 81},
        {"Combo11", 152, 72, 57, 21},     {"Label27(0)", 48, 80, 0, 0},
        {"Label28(10)", 416, 400, 0, 0},  {"Combo52", 664, 312, 57, 21},
        {"Combo95", 504, 552, 57, 21},    {"Label30(17)", 216, 464, 0, 0},
        {"Command1", 672, 584, 105, 33},  {"Label31(2)", 56, 520, 713, 73},
        {"Label31(0)", 48, 496, 713, 73}, {"Combo1", 432, 136, 65, 21},
        {"Check1", 432, 424, 17, 17},     {"Check8", 392, 472, 17, 17},
        {"Text2", 368, 432, 137, 19},     {"Combo5", 432, 128, 57, 21},
        {"Label25", 368, 128, 0, 0},      {"Label1", 312, 56, 0, 0},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        QWidget* w = control(window, QString::fromLatin1(p.name));
        EXPECT_EQ(w->mapTo(tabs, QPoint(0, 0)), QPoint(p.x, p.y + kSecondRow));
        if (p.width > 0) {
            EXPECT_EQ(w->size(), QSize(p.width, p.height));
        }
    }
}

// A 1366 x 768 screen with a 40-pixel task bar leaves 728 pixels; the
// window's frame and title bar take about 39 of them on Windows 10 at 96 dpi
// (31 above, 8 below), the menu bar its own height.
TEST(WindowGeometry, TheWholeWindowFitsA768PixelScreenWithItsTaskBar) {
    platform::DesktopRecorder desktop;
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    constexpr int kWorkArea = 768 - 40;
    constexpr int kTitleAndFrame = 31 + 8;
    EXPECT_LE(window.centralWidget()->height(), 665);
    EXPECT_EQ(window.height(), window.menuBar()->height() + window.centralWidget()->height());
    EXPECT_LE(window.height() + kTitleAndFrame, kWorkArea);
    EXPECT_EQ(control<TabControl>(window, "SSTab1")->rowCount(), 2);
}

TEST(WindowGeometry, CheckBoxesDrawTheirTickBoxAcrossAllSeventeenPixels) {
    platform::DesktopRecorder desktop;
    MainWindow window;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        auto* box = control<QCheckBox>(window, QStringLiteral("Check%1").arg(n));
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect tick = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        EXPECT_EQ(tick.size(), QSize(17, 17));
        EXPECT_TRUE(box->rect().contains(tick));
    }
}

} // namespace
} // namespace vellmark

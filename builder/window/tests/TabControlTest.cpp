// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's tabs: two rows of three, as high as their captions need, across the whole
// tab control; the row of the selected tab next to the page; selected by a
// click, by Alt and the marked letter, by Ctrl+Tab and Ctrl+Shift+Tab and by
// the arrow keys; a page tab list for screen readers.
#include "builder/window/TabControl.h"

#include "WindowTestSupport.h"
#include "platform/window/Desktop.h"

#include <QAccessible>
#include <QPushButton>

namespace vellmark {
namespace {

using testing::control;

class TabControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        tabs = control<TabControl>(window, "SSTab1");
        ASSERT_NE(tabs, nullptr);
    }

    // The index of the row, counted from the top, in which tab `index` stands.
    int rowOf(int index) const { return tabs->tabRect(index).top() / tabs->rowHeight(); }

    platform::DesktopRecorder desktop;
    MainWindow window;
    TabControl* tabs = nullptr;
};

TEST_F(TabControlTest, SixTabsStandInTwoRowsOfThreeAcrossTheWholeControl) {
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->rowCount(), 2);
    for (int selected : {0, 4}) {
        SCOPED_TRACE(selected);
        tabs->setCurrentIndex(selected);
        for (int row = 0; row < 2; ++row) {
            const QRect first = tabs->tabRect(3 * row);
            const QRect last = tabs->tabRect(3 * row + 2);
            EXPECT_EQ(first.left(), 0);
            EXPECT_EQ(last.right(), tabs->width() - 1);
            for (int column = 0; column < 3; ++column) {
                const QRect tab = tabs->tabRect(3 * row + column);
                EXPECT_EQ(tab.height(), tabs->rowHeight());
                EXPECT_EQ(tab.top(), first.top());
                EXPECT_NEAR(tab.width(), tabs->width() / 3, 1);
                if (column > 0) {
                    EXPECT_EQ(tab.left(), tabs->tabRect(3 * row + column - 1).right() + 1);
                }
            }
        }
        // Each row holds its caption's line with room for the focus frame,
        // and is no taller than the system's own rows (20 to 24 pixels).
        EXPECT_GE(tabs->rowHeight(), tabs->tabBar()->fontMetrics().height() + 6);
        EXPECT_GE(tabs->rowHeight(), 20);
        EXPECT_LE(tabs->rowHeight(), 26);
        // The selected tab's row lies next to the page, the other above it.
        EXPECT_EQ(rowOf(selected), 1);
        EXPECT_EQ(rowOf(selected < 3 ? 3 : 0), 0);
        const int pageTop = tabs->widget(selected)->mapTo(tabs, QPoint(0, 0)).y();
        EXPECT_GE(pageTop, tabs->tabRect(selected).bottom());
        EXPECT_LE(pageTop - tabs->tabRect(selected).bottom(), 4);
        EXPECT_TRUE(tabs->widget(selected)->isVisible());
    }
}

TEST_F(TabControlTest, AClickOnATabShowsItsPage) {
    for (int index : {4, 1, 5, 0, 3, 2}) {
        SCOPED_TRACE(index);
        const QRect tab = tabs->tabRect(index);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->mapFrom(tabs, tab.center()));
        EXPECT_EQ(tabs->currentIndex(), index);
        EXPECT_TRUE(tabs->widget(index)->isVisible());
    }
}

TEST_F(TabControlTest, AltAndTheMarkedLetterSelectTheTab) {
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_W, 1}, {Qt::Key_S, 3}, {Qt::Key_A, 4}, {Qt::Key_R, 5}};
    QWidget* focus = control(window, "Command2");
    focus->setFocus();
    for (const auto& [key, index] : keys) {
        SCOPED_TRACE(index);
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(tabs->currentIndex(), index);
    }
    // "&Missions Typ" and "&Munition" share their letter: Alt+M takes turns.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    const int first = tabs->currentIndex();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    const int second = tabs->currentIndex();
    EXPECT_EQ(QSet<int>({first, second}), QSet<int>({0, 2}));
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(TabControlTest, CtrlTabStepsForwardAndCtrlShiftTabBackRoundTheTabs) {
    auto* button = control<QPushButton>(window, "Command2");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
    // Also with the focus in a drop-down's edit field.
    QComboBox* count = testing::combo(window, 11);
    count->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 2);
    tabs->setCurrentIndex(5);
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    QTest::keyClick(tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 5);
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 4);
}

TEST_F(TabControlTest, TheTabRowsTakeTheFocusAndFollowTheArrowKeys) {
    QWidget* bar = tabs->tabBar();
    EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus);
    bar->setFocus();
    ASSERT_TRUE(bar->hasFocus());
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2},
        {Qt::Key_End, 5},   {Qt::Key_Right, 5}, {Qt::Key_Home, 0},  {Qt::Key_Left, 0}};
    for (const auto& [key, index] : keys) {
        QTest::keyClick(bar, key);
        EXPECT_EQ(tabs->currentIndex(), index);
    }
}

TEST_F(TabControlTest, AScreenReaderMeetsAPageTabListOfPageTabs) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tabs->tabBar());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    ASSERT_EQ(list->childCount(), 6);
    const char* names[] = {"Missions Typ", "Waffen",     "Munition",
                           "Settings",     "Ausrüstung", "Respawn"};
    tabs->setCurrentIndex(3);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* tab = list->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), QString::fromUtf8(names[i]));
        EXPECT_FALSE(tab->text(QAccessible::Accelerator).isEmpty());
        EXPECT_EQ(bool(tab->state().selected), i == 3);
        EXPECT_TRUE(tab->state().selectable);
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), i);
        EXPECT_EQ(list->child(i), tab); // asked again, the same tab
        const QRect onScreen = tab->rect();
        EXPECT_EQ(onScreen.size(), tabs->tabRect(i).size());
        EXPECT_EQ(list->childAt(onScreen.center().x(), onScreen.center().y()), tab);
    }
    QAccessibleActionInterface* press = list->child(4)->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs->currentIndex(), 4);
    EXPECT_TRUE(list->child(4)->state().selected);
    EXPECT_FALSE(list->child(3)->state().selected);
    tabs->tabBar()->setFocus();
    EXPECT_TRUE(list->child(4)->state().focused);
    EXPECT_EQ(list->focusChild(), list->child(4));
}

} // namespace
} // namespace vellmark

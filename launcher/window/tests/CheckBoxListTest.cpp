// SPDX-License-Identifier: GPL-3.0-or-later
// The check-box list on its own: whole lines only, long names readable, and
// what a screen reader is told about its lines. Qt passes on no change events
// without a screen reader, so whether one hears a tick is checked through
// AT-SPI (tests/accessibility).
#include "launcher/window/CheckBoxList.h"
#include "WindowTestSupport.h"
#include "launcher/window/EntryListModel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace sarnhold;

namespace {

// Longer than a line of the 200-pixel-wide list in the tooltip test can show, so that line counts
// as cut and its tooltip and accessible name must carry the whole text.
const QString kLongName =
    QStringLiteral("@Sehr_langer_Modordnername_der_nicht_mehr_in_die_Liste_passt_und_weiter");

// The members are declared in this order so that the list is destroyed before its model and the
// model before `entries`. The tests read ticks and moves straight back from `entries`, so changes
// made through the list are expected to land in this vector.
class CheckBoxListTest : public ::testing::Test {
  protected:
    // Every third entry starts ticked (0, 3, 6, …). With five entries, @Mod_0 and @Mod_3 are
    // ticked, which is the starting state the moving tests trace from.
    void fill(int count) {
        entries.clear();
        for (int i = 0; i < count; ++i)
            entries.push_back({"@Mod_" + std::to_string(i), i % 3 == 0});
        model = std::make_unique<EntryListModel>(entries);
        list = std::make_unique<CheckBoxList>(model.get());
    }

    std::vector<launcher::LauncherEntry> entries;
    std::unique_ptr<EntryListModel> model;
    std::unique_ptr<CheckBoxList> list;
};

// The rooms the main window gives its lists, and some odd ones.
class WholeLines : public CheckBoxListTest, public ::testing::WithParamInterface<int> {};

// If a row were 20 pixels and the frame 2 on each side, a room of 169 would allow a viewport of at
// most 165, cut to 160, giving a list 164 high. 164 is at most 169, and 164 + 20 exceeds it, so as
// many whole lines fit as possible and visibleRows is (164 - 4) / 20 = 8.
TEST_P(WholeLines, TheListIsCutDownToWholeLinesAndScrollsByLines) {
    fill(30);
    // The 10, 20 offset checks that placeIn keeps the room's position and not only its size.
    const QRect area(10, 20, 289, GetParam());
    list->placeIn(area);
    list->show();
    // Geometry, the viewport height and the row rectangles are only settled once the window is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));

    const int row = list->rowHeight();
    const int frame = 2 * list->frameWidth();
    EXPECT_EQ(list->geometry().topLeft(), area.topLeft());
    EXPECT_EQ(list->width(), area.width());
    EXPECT_LE(list->height(), area.height()) << "never taller than its room";
    EXPECT_GT(list->height() + row, area.height()) << "as many lines as fit";
    EXPECT_EQ(list->viewport()->height() % row, 0) << "no line shows only in part";
    EXPECT_EQ(list->visibleRows(), (list->height() - frame) / row);

    // Wheel, scroll bar and keys all stop on a whole line, the last included.
    QWheelEvent wheel(QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)), {},
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // An angle delta of -120 on y is one wheel notch downwards. The list must then have moved past
    // row 0 and put the new first row's top exactly at the viewport's top.
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_GT(list->firstVisibleRow(), 0);
    EXPECT_EQ(list->rowRect(list->firstVisibleRow()).top(), 0);
    // At the scroll bar's maximum the last of the 30 rows must end on the viewport's last pixel,
    // so the scroll range itself is counted in whole lines.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(list->rowRect(29).bottom(), list->viewport()->height() - 1);
    list->setFocus();
    // Home first, so that End has to scroll the whole way and must still stop with row 29 flush at
    // the bottom.
    QTest::keyClick(list.get(), Qt::Key_Home);
    QTest::keyClick(list.get(), Qt::Key_End);
    EXPECT_EQ(list->currentRow(), 29);
    EXPECT_EQ(list->rowRect(29).bottom(), list->viewport()->height() - 1);
}

// 169 and 100 are heights the tests below also use; 61 and 30 are odd rooms. The name generator
// turns a value such as 169 into the test name "height169".
INSTANTIATE_TEST_SUITE_P(Rooms, WholeLines, ::testing::Values(169, 100, 61, 30),
                         [](const auto& info) { return "height" + std::to_string(info.param); });

// The text is changed after fill() has built the model, and the expectations rely on the list
// reading the changed entry.
TEST_F(CheckBoxListTest, ATooLongNameShowsWholeInItsToolTipAndToScreenReaders) {
    fill(3);
    entries[1].text = kLongName.toStdString();
    list->placeIn(QRect(0, 0, 200, 120));
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    EXPECT_TRUE(list->isCut(1));
    EXPECT_FALSE(list->isCut(0));

    // Sends the same ToolTip help event that hovering would, then waits up to 300 ms. This variant
    // does not hide the tooltip afterwards, which is why the test hides it itself after the last
    // call.
    const auto toolTipAt = [&](int row) {
        const QPoint at = list->rowRect(row).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QTest::qWaitFor([] { return QToolTip::isVisible(); }, 300) ? QToolTip::text()
                                                                          : QString();
    };
    EXPECT_EQ(toolTipAt(0), QString()) << "a name that fits needs no tooltip";
    EXPECT_EQ(toolTipAt(1), kLongName);
    QToolTip::hideText();

    // The accessible name is the whole name, not the text the cut line paints.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(list.get())->child(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QAccessible::Name), kLongName);
}

// In a 100-pixel room twelve lines do not all fit, so some are offscreen. Nothing is scrolled, so
// exactly the rows from visibleRows on must report offscreen.
TEST_F(CheckBoxListTest, ScreenReadersSeeTheLinesTheirTextsAndTicks) {
    fill(12);
    list->setAccessibleName("Modordnerliste");
    list->placeIn(QRect(0, 0, 200, 100));
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name), "Modordnerliste");
    ASSERT_EQ(iface->childCount(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* row = iface->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::CheckBox);
        EXPECT_EQ(row->text(QAccessible::Name), QString("@Mod_%1").arg(i));
        EXPECT_TRUE(row->state().checkable);
        EXPECT_EQ(bool(row->state().checked), i % 3 == 0);
        EXPECT_EQ(row->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(row), i);
        EXPECT_EQ(bool(row->state().offscreen), i >= list->visibleRows());
    }
    // One past the last line gives no object.
    EXPECT_EQ(iface->child(12), nullptr);
    // Pointer equality only holds if the list hands out the same interface for a line each time.
    EXPECT_EQ(iface->child(3), iface->child(3)) << "one object per line";
    const QRect second = iface->child(1)->rect();
    EXPECT_EQ(iface->childAt(second.center().x(), second.center().y()), iface->child(1));
}

TEST_F(CheckBoxListTest, SpaceAndTheToggleActionTickALineAsScreenReadersSeeIt) {
    fill(5);
    list->placeIn(QRect(0, 0, 200, 100));
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    list->setFocus();

    // Two Down presses must reach row 1: from no current line the first Down lands on row 0.
    QTest::keyClick(list.get(), Qt::Key_Down);
    QTest::keyClick(list.get(), Qt::Key_Down);
    ASSERT_EQ(list->currentRow(), 1);
    QAccessibleInterface* row = iface->child(1);
    EXPECT_TRUE(row->state().selected);
    EXPECT_TRUE(row->state().focused);
    EXPECT_EQ(iface->focusChild(), row);

    // @Mod_1 starts unticked (1 % 3 is not 0), so Space must tick it, both in the entry and in the
    // accessible state.
    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_TRUE(entries[1].marked);
    EXPECT_TRUE(row->state().checked);

    // A screen reader's "Toggle" does what Space does.
    QAccessibleActionInterface* actions = iface->child(2)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    // Besides ticking the unticked @Mod_2, the action must also make that line current, as a press
    // on it would.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(entries[2].marked);
    EXPECT_EQ(list->currentRow(), 2);

    // After a removal the objects name the entries now at their places.
    model->remove(0);
    EXPECT_EQ(iface->childCount(), 4);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), "@Mod_1");
}

// Moving a line, tick and all, by each of the ways a player has. Five lines
// "@Mod_0" to "@Mod_4", the first and the fourth ticked.
struct MoveWay {
    // The name becomes the suffix of each instantiated test's name.
    const char* name;
    // Moves the line at `row` one up (-1) or down (+1), as the player would.
    void (*move)(CheckBoxList& list, int row, int by);
};

// Sends a mouse event of `type` to the list's lines at `at`.
void mouse(CheckBoxList& list, QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
    // Qt's move events carry NoButton as their own button and report held buttons separately;
    // press and release carry the left button.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
}

// Drags the line at `from` onto the line at `to`, through a few points on the way.
void drag(CheckBoxList& list, int from, int to) {
    // Four intermediate moves take the pointer well past the drag start distance, so the list sees
    // a drag and not a click.
    const QPoint start = list.rowRect(from).center();
    const QPoint end = list.rowRect(to).center();
    mouse(list, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        mouse(list, QEvent::MouseMove, start + (end - start) * step / 4, Qt::LeftButton);
    mouse(list, QEvent::MouseButtonRelease, end, Qt::NoButton);
}

// Opens the context menu as `open` does, and clicks `entry` in it. What
// the menu's entries were (text and whether enabled) goes to `seen`.
void chooseInMenu(CheckBoxList& list, const std::function<void()>& open, const QString& entry,
                  QStringList* seen = nullptr) {
    // `shown` and the captured references are only valid while this function runs. The zero-delay
    // timer fires in time only if open() runs the menu in a nested event loop; if it does not,
    // `shown` is still false when checked below.
    bool shown = false;
    QTimer::singleShot(0, &list, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (seen)
                *seen << action->text() + (action->isEnabled() ? "" : " (aus)");
            if (action->text() == entry)
                chosen = action;
        }
        // A click on a disabled entry does nothing and leaves the menu open.
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        // A disabled or unmatched entry leaves the menu open, and it must close so that open() can
        // return. An empty `entry` is used for menus that are only looked at.
        if (menu->isVisible())
            menu->close();
    });
    open();
    EXPECT_TRUE(shown) << "no context menu opened";
    // The offscreen platform leaves no window active after a popup, where a
    // desktop gives the activation and the focus back (the AT-SPI test sees
    // that on X11).
    list.window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(list.window()));
    list.setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.hasFocus(); }, 2000));
}

// What the window system makes of the menu key (the offscreen platform of
// these tests makes nothing of it; on X11 the AT-SPI test presses the key).
void menuKey(CheckBoxList& list) {
    // A Keyboard-reason event at the list's own corner, not at a line, so the list has to act on
    // its current line.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                            list.mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&list, &event);
}

void moveInMenu(CheckBoxList& list, int row, int by, bool byKeyboard) {
    const QString entry = by < 0 ? "Nach oben" : "Nach unten";
    if (byKeyboard) {
        list.setCurrentRow(row);
        chooseInMenu(
            list, [&] { menuKey(list); }, entry);
        return;
    }
    // The right-click path leaves the current line alone and relies on the line under the pointer
    // being the one the menu moves.
    const QPoint at = list.rowRect(row).center();
    chooseInMenu(
        list,
        [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
            QApplication::sendEvent(list.viewport(), &event);
        },
        entry);
}

// Each way runs through the same steps of MovingLines, so all of them must give identical orders,
// ticks and current lines.
const MoveWay kMoveWays[] = {
    {"CtrlArrows",
     [](CheckBoxList& list, int row, int by) {
         list.setCurrentRow(row);
         // Ctrl with an arrow moves the line; a plain arrow would only move the current line.
         QTest::keyClick(&list, by < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
     }},
    {"ContextMenuByRightClick",
     [](CheckBoxList& list, int row, int by) { moveInMenu(list, row, by, false); }},
    {"ContextMenuByMenuKey",
     [](CheckBoxList& list, int row, int by) { moveInMenu(list, row, by, true); }},
    {"Drag", [](CheckBoxList& list, int row, int by) { drag(list, row, row + by); }},
};

class MovingLines : public CheckBoxListTest, public ::testing::WithParamInterface<MoveWay> {
  protected:
    // An active window is needed here because the menu ways check activation and focus after each
    // popup.
    void SetUp() override {
        fill(5);
        list->placeIn(QRect(0, 0, 200, 120));
        list->show();
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        list->setFocus();
    }
    // A trailing "+" marks a ticked entry, so one comparison checks both order and ticks.
    QStringList order() const {
        QStringList names;
        for (const launcher::LauncherEntry& entry : entries)
            names << QString::fromStdString(entry.text) + (entry.marked ? "+" : "");
        return names;
    }
};

TEST_P(MovingLines, TheLineMovesWithItsTickAndStaysCurrentAsScreenReadersSee) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_NE(iface, nullptr);
    // Each step: the line moved, which way, then the lines and the current one after it.
    struct Step {
        int row, by;
        QStringList after;
        int current;
    };
    // The steps run in sequence on the same list, each starting from the order the previous one
    // left. The first step swaps @Mod_1 and @Mod_2 and follows @Mod_1 to row 2. In {4, 1} nothing
    // can move, but row 4 still becomes current because the way sets it before trying.
    const Step steps[] = {
        {1, 1, {"@Mod_0+", "@Mod_2", "@Mod_1", "@Mod_3+", "@Mod_4"}, 2},
        {2, 1, {"@Mod_0+", "@Mod_2", "@Mod_3+", "@Mod_1", "@Mod_4"}, 3},
        {2, -1, {"@Mod_0+", "@Mod_3+", "@Mod_2", "@Mod_1", "@Mod_4"}, 1},
        {1, -1, {"@Mod_3+", "@Mod_0+", "@Mod_2", "@Mod_1", "@Mod_4"}, 0},
        // Nowhere to go: nothing changes.
        {0, -1, {"@Mod_3+", "@Mod_0+", "@Mod_2", "@Mod_1", "@Mod_4"}, 0},
        {4, 1, {"@Mod_3+", "@Mod_0+", "@Mod_2", "@Mod_1", "@Mod_4"}, 4},
        {3, 1, {"@Mod_3+", "@Mod_0+", "@Mod_2", "@Mod_4", "@Mod_1"}, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QString("row %1 by %2").arg(step.row).arg(step.by).toStdString());
        GetParam().move(*list, step.row, step.by);
        EXPECT_EQ(order(), step.after);
        EXPECT_EQ(list->currentRow(), step.current);
        for (int row = 0; row < 5; ++row) {
            QAccessibleInterface* line = iface->child(row);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text(QAccessible::Name) + (line->state().checked ? "+" : ""),
                      step.after[row]);
            // Only the current line is selected, before and after each move.
            EXPECT_EQ(bool(line->state().selected), row == step.current);
        }
        EXPECT_EQ(iface->focusChild(), iface->child(step.current));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, MovingLines, ::testing::ValuesIn(kMoveWays),
                         [](const auto& info) { return std::string(info.param.name); });

// {} clicks no entry: the menu is only read and then closed, and the current line must stay where
// it was set.
TEST_F(CheckBoxListTest, TheContextMenuOffersOnlyTheMovesThereAreRoom) {
    fill(3);
    list->placeIn(QRect(0, 0, 200, 120));
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->setFocus();
    const QStringList expected[] = {
        {"Nach oben (aus)", "Nach unten"},
        {"Nach oben", "Nach unten"},
        {"Nach oben", "Nach unten (aus)"},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        QStringList seen;
        list->setCurrentRow(row);
        chooseInMenu(
            *list, [&] { menuKey(*list); }, {}, &seen);
        EXPECT_EQ(seen, expected[row]);
        EXPECT_EQ(list->currentRow(), row);
    }
    // Without a current line there is nothing to move.
    list->setCurrentRow(-1);
    QStringList seen;
    chooseInMenu(
        *list, [&] { menuKey(*list); }, {}, &seen);
    EXPECT_EQ(seen, QStringList({"Nach oben (aus)", "Nach unten (aus)"}));
    // With both entries disabled, @Mod_0 is still first, which shows nothing moved.
    EXPECT_EQ(entries[0].text, "@Mod_0");
}

TEST_F(CheckBoxListTest, ADragGoesAnyDistanceScrollsAtTheEdgeAndStopsShortOrOnEscape) {
    fill(30);
    list->placeIn(QRect(0, 0, 200, 100));
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    const auto names = [&] {
        QStringList out;
        for (const auto& entry : entries)
            out << QString::fromStdString(entry.text);
        return out;
    };
    QStringList expected = names();

    // Onto the last line in sight: the entry takes its place.
    const int last = list->visibleRows() - 1;
    drag(*list, 0, last);
    // QStringList::move removes at the first index and inserts at the second, matching a drop onto
    // the last line in sight. @Mod_0 started ticked because 0 % 3 is 0.
    expected.move(0, last);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(list->currentRow(), last);
    EXPECT_TRUE(entries[static_cast<std::size_t>(last)].marked) << "@Mod_0 keeps its tick";

    // Held below the list, it scrolls on line by line; let go there, the line
    // lands on the last line in sight.
    const QPoint start = list->rowRect(1).center();
    const QPoint below(start.x(), list->viewport()->height() + 5);
    // Each move below the viewport scrolls one line, so three moves leave row 3 first. The drop
    // row is the last line in sight, 3 + last; with four lines in sight it would be 6.
    mouse(*list, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        mouse(*list, QEvent::MouseMove, below, Qt::LeftButton);
    EXPECT_EQ(list->firstVisibleRow(), 3);
    EXPECT_EQ(list->dropRow(), 3 + last);
    mouse(*list, QEvent::MouseButtonRelease, below, Qt::NoButton);
    expected.move(1, 3 + last);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(list->currentRow(), 3 + last);

    // A press that hardly moves is a click; Escape drops nothing.
    list->verticalScrollBar()->setValue(0);
    const QPoint at = list->rowRect(2).center();
    mouse(*list, QEvent::MouseButtonPress, at, Qt::LeftButton);
    // A one-pixel move stays below the drag distance, so no drop row is set and the release
    // changes nothing.
    mouse(*list, QEvent::MouseMove, at + QPoint(0, 1), Qt::LeftButton);
    EXPECT_EQ(list->dropRow(), -1);
    mouse(*list, QEvent::MouseButtonRelease, at + QPoint(0, 1), Qt::NoButton);
    EXPECT_EQ(names(), expected);
    mouse(*list, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(*list, QEvent::MouseMove, list->rowRect(4).center(), Qt::LeftButton);
    EXPECT_EQ(list->dropRow(), 4);
    // Escape clears the pending drop, so the release onto row 4 moves nothing, and row 2, where
    // the press was, stays current.
    QTest::keyClick(list.get(), Qt::Key_Escape);
    EXPECT_EQ(list->dropRow(), -1);
    mouse(*list, QEvent::MouseButtonRelease, list->rowRect(4).center(), Qt::NoButton);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(list->currentRow(), 2);

    // A press on the check box ticks and drags nothing.
    const bool ticked = entries[5].marked;
    const QPoint box = list->tickRect(5).center();
    mouse(*list, QEvent::MouseButtonPress, box, Qt::LeftButton);
    mouse(*list, QEvent::MouseMove, list->rowRect(0).center(), Qt::LeftButton);
    mouse(*list, QEvent::MouseButtonRelease, list->rowRect(0).center(), Qt::NoButton);
    EXPECT_EQ(names(), expected);
    EXPECT_NE(entries[5].marked, ticked);
}

// The mod list shows a Workshop item by its name, its path in the tooltip and
// for screen readers; the entry itself stays the path that the files keep.
class WorkshopLines : public CheckBoxListTest {
  protected:
    // setNamesWorkshopItems is set before the list is built, so the list measures and shows names
    // from the start. The 289 by 169 room matches one WholeLines case.
    void show(const std::vector<QString>& texts) {
        entries.clear();
        for (const QString& text : texts)
            entries.push_back({text.toStdString(), false});
        model = std::make_unique<EntryListModel>(entries);
        model->setNamesWorkshopItems(true);
        list = std::make_unique<CheckBoxList>(model.get());
        list->placeIn(QRect(0, 0, 289, 169));
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    // This variant hides the tooltip each time. Otherwise the next call would find a tooltip
    // already visible and could return the previous line's text.
    QString toolTipAt(int row) {
        const QPoint at = list->rowRect(row).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        const QString text = QTest::qWaitFor([] { return QToolTip::isVisible(); }, 300)
                                 ? QToolTip::text()
                                 : QString();
        QToolTip::hideText();
        return text;
    }

    sarnhold::testing::FakeSteamHome steam;
};

TEST_F(WorkshopLines, AnItemShowsItsNameWithThePathInTooltipAndDescription) {
    // The expectations below show which text wins: a name in the second text is shown over one in
    // the third. With only the third text, its name shows. With no name at all, the item's number
    // shows.
    const QString ace = steam.addWorkshopItem("450814997",
                                              "publishedid = 450814997;\r\n"
                                              "name = \"ace\";\r\n",
                                              "name = \"Advanced Combat Environment\";");
    const QString cba = steam.addWorkshopItem("463939057", {}, "name = \"CBA_A3\";");
    const QString nameless = steam.addWorkshopItem("1779063631", "publishedid = 1779063631;");
    // A folder under the fake library that the list does not take for an item: it shows as the
    // path itself, with no tooltip or description.
    const QString otherGame = steam.library() + "/steamapps/workshop/content/107411/1779063631";
    struct Line {
        QString text;
        QString shown;
        QString path; // tooltip and description; empty for a plain entry
    };
    const Line lines[] = {
        {ace, "ace", QDir::toNativeSeparators(ace)},
        {cba, "CBA_A3", QDir::toNativeSeparators(cba)},
        {nameless, "1779063631", QDir::toNativeSeparators(nameless)},
        {"@ACE", "@ACE", {}},
        {otherGame, otherGame, {}},
    };
    std::vector<QString> texts;
    for (const Line& line : lines)
        texts.push_back(line.text);
    show(texts);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_NE(iface, nullptr);
    for (int row = 0; row < static_cast<int>(std::size(lines)); ++row) {
        const Line& line = lines[row];
        SCOPED_TRACE(line.text.toStdString());
        EXPECT_EQ(list->text(row), line.text) << "the entry keeps the path";
        EXPECT_EQ(list->shownText(row), line.shown);
        EXPECT_EQ(model->data(model->index(row), Qt::DisplayRole).toString(), line.shown);
        QAccessibleInterface* item = iface->child(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name), line.shown);
        EXPECT_EQ(item->text(QAccessible::Description), line.path);
        if (!line.path.isEmpty()) {
            EXPECT_EQ(toolTipAt(row), line.path);
        }
    }
    EXPECT_FALSE(list->isCut(0)) << "measured by the name, not by the long path";
}

// The timing covers building the list plus one repaint per page, so each item's files are read
// while painting. The last item's name is built from 1000000 + 499.
TEST_F(WorkshopLines, FiveHundredItemsOpenWithoutAVisibleWait) {
    std::vector<QString> texts;
    for (int i = 0; i < 500; ++i)
        texts.push_back(steam.addWorkshopItem(
            QString::number(1000000 + i),
            QStringLiteral("protocol = 1;\npublishedid = %1;\nname = \"Mod Nummer %1\";\n")
                .arg(1000000 + i)
                .toUtf8()));
    QElapsedTimer timer;
    timer.start();
    show(texts);
    // Scrolling through all of them reads each item's files once.
    for (int row = 0; row < 500; row += list->visibleRows()) {
        list->setCurrentRow(row);
        list->viewport()->repaint();
    }
    const qint64 elapsed = timer.elapsed();
    // RecordProperty stores the time in the test's result output, and the printf line shows it in
    // the log.
    RecordProperty("milliseconds", static_cast<int>(elapsed));
    std::printf("500 Workshop items shown and scrolled through in %lld ms\n",
                static_cast<long long>(elapsed));
    EXPECT_EQ(list->shownText(499), "Mod Nummer 1000499");
    EXPECT_LT(elapsed, 1500);
}

} // namespace

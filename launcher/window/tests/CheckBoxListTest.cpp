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
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace sarnhold;

namespace {

const QString kLongName =
    QStringLiteral("@Sehr_langer_Modordnername_der_nicht_mehr_in_die_Liste_passt_und_weiter");

class CheckBoxListTest : public ::testing::Test {
  protected:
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

TEST_P(WholeLines, TheListIsCutDownToWholeLinesAndScrollsByLines) {
    fill(30);
    const QRect area(10, 20, 289, GetParam());
    list->placeIn(area);
    list->show();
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
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_GT(list->firstVisibleRow(), 0);
    EXPECT_EQ(list->rowRect(list->firstVisibleRow()).top(), 0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(list->rowRect(29).bottom(), list->viewport()->height() - 1);
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_Home);
    QTest::keyClick(list.get(), Qt::Key_End);
    EXPECT_EQ(list->currentRow(), 29);
    EXPECT_EQ(list->rowRect(29).bottom(), list->viewport()->height() - 1);
}

INSTANTIATE_TEST_SUITE_P(Rooms, WholeLines, ::testing::Values(169, 100, 61, 30),
                         [](const auto& info) { return "height" + std::to_string(info.param); });

TEST_F(CheckBoxListTest, ATooLongNameShowsWholeInItsToolTipAndToScreenReaders) {
    fill(3);
    entries[1].text = kLongName.toStdString();
    list->placeIn(QRect(0, 0, 200, 120));
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    EXPECT_TRUE(list->isCut(1));
    EXPECT_FALSE(list->isCut(0));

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

    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(list.get())->child(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QAccessible::Name), kLongName);
}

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
    EXPECT_EQ(iface->child(12), nullptr);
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

    QTest::keyClick(list.get(), Qt::Key_Down);
    QTest::keyClick(list.get(), Qt::Key_Down);
    ASSERT_EQ(list->currentRow(), 1);
    QAccessibleInterface* row = iface->child(1);
    EXPECT_TRUE(row->state().selected);
    EXPECT_TRUE(row->state().focused);
    EXPECT_EQ(iface->focusChild(), row);

    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_TRUE(entries[1].marked);
    EXPECT_TRUE(row->state().checked);

    // A screen reader's "Toggle" does what Space does.
    QAccessibleActionInterface* actions = iface->child(2)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(entries[2].marked);
    EXPECT_EQ(list->currentRow(), 2);

    // After a removal the objects name the entries now at their places.
    model->remove(0);
    EXPECT_EQ(iface->childCount(), 4);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), "@Mod_1");
}

// The mod list shows a Workshop item by its name, its path in the tooltip and
// for screen readers; the entry itself stays the path that the files keep.
class WorkshopLines : public CheckBoxListTest {
  protected:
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
    const QString ace = steam.addWorkshopItem("450814997",
                                              "publishedid = 450814997;\r\n"
                                              "name = \"ace\";\r\n",
                                              "name = \"Advanced Combat Environment\";");
    const QString cba = steam.addWorkshopItem("463939057", {}, "name = \"CBA_A3\";");
    const QString nameless = steam.addWorkshopItem("1779063631", "publishedid = 1779063631;");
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
    RecordProperty("milliseconds", static_cast<int>(elapsed));
    std::printf("500 Workshop items shown and scrolled through in %lld ms\n",
                static_cast<long long>(elapsed));
    EXPECT_EQ(list->shownText(499), "Mod Nummer 1000499");
    EXPECT_LT(elapsed, 1500);
}

} // namespace

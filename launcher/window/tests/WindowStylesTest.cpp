// SPDX-License-Identifier: GPL-3.0-or-later
// The main window in every look a user may see it in: Fusion and the plain
// Windows style everywhere, and on Windows the native Vista style from the
// styles plugin shipped beside the program. Each look must show every line's
// own tick.
#include "WindowTestSupport.h"
#include "launcher/window/CheckBoxList.h"
#include "launcher/window/MainWindow.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace sarnhold;
using sarnhold::testing::SettingsFolder;

namespace {

#ifdef Q_OS_WIN
constexpr bool kNativeStyleExpected = true;
#else
constexpr bool kNativeStyleExpected = false;
#endif

// Runs one test with the whole program in the style `name`, and puts the
// program's own style back afterwards.
class InStyle : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        before_ = QApplication::style()->name();
        QStyle* style = QStyleFactory::create(QString::fromLatin1(GetParam()));
        if (!style) {
            ASSERT_FALSE(kNativeStyleExpected && std::string(GetParam()) == "windowsvista")
                << "the Vista style plugin was not found (QT_PLUGIN_PATH)";
            GTEST_SKIP() << GetParam() << " is a Windows style";
        }
        QApplication::setStyle(style);
        folder.copyFixture("lists");
        window = std::make_unique<MainWindow>(folder.path());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        if (QApplication::style()->name() != before_)
            QApplication::setStyle(QStyleFactory::create(before_));
    }

    CheckBoxList* list(const char* name) const {
        auto* found = window->findChild<CheckBoxList*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    SettingsFolder folder;
    std::unique_ptr<MainWindow> window;

  private:
    QString before_;
};

std::string styleName(const ::testing::TestParamInfo<const char*>& info) {
    return info.param;
}

// The picture of one line's check box, as the screen shows it.
QImage tickPicture(CheckBoxList* list, int row) {
    return list->viewport()
        ->grab(list->tickRect(row))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int differentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += a.pixel(x, y) != b.pixel(x, y);
    return different;
}

class TicksInStyle : public InStyle {
  protected:
    // Every ticked line of both lists shows the same picture, every unticked
    // one another, and the two differ clearly.
    void expectTicksShownAsHeld(const char* when) {
        SCOPED_TRACE(when);
        QImage ticked, unticked;
        for (const char* name : {"List1", "List2"}) {
            CheckBoxList* view = list(name);
            view->setCurrentRow(-1); // the current line's highlight shows around its box
            for (int row = 0; row < view->count(); ++row) {
                SCOPED_TRACE(std::string(name) + " line " + std::to_string(row));
                const QImage shown = tickPicture(view, row);
                QImage& same = view->isTicked(row) ? ticked : unticked;
                if (same.isNull())
                    same = shown;
                else
                    EXPECT_EQ(differentPixels(shown, same), 0) << "lines of one state look alike";
            }
        }
        ASSERT_FALSE(ticked.isNull());
        ASSERT_FALSE(unticked.isNull());
        EXPECT_GE(differentPixels(ticked, unticked), 4) << "a tick must be seen";
    }
};

TEST_P(TicksInStyle, EveryLineShowsItsOwnTickAtStartAndAfterClicks) {
    expectTicksShownAsHeld("as loaded");
    // Flip every line, then flip one back: the pictures follow each change.
    for (const char* name : {"List1", "List2"}) {
        CheckBoxList* view = list(name);
        for (int row = 0; row < view->count(); ++row)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->tickRect(row).center());
    }
    expectTicksShownAsHeld("after flipping all");
    QTest::mouseClick(list("List1")->viewport(), Qt::LeftButton, {},
                      list("List1")->tickRect(1).center());
    expectTicksShownAsHeld("after flipping one back");
}

INSTANTIATE_TEST_SUITE_P(Styles, TicksInStyle,
                         ::testing::Values("Fusion", "Windows", "windowsvista"), styleName);

// Each button's caption must fit inside what the style leaves of the button
// for text; a caption that does not is cut at both ends, the first letter
// included.
class CaptionsInStyle : public InStyle {};

TEST_P(CaptionsInStyle, EveryButtonCaptionFitsItsButton) {
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    if (QFontInfo(buttons.front()->font()).family().isEmpty())
        GTEST_SKIP() << "this system has no fonts (a Wine without its fonts)";
    for (QPushButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString() + " " + button->text().toStdString());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        const QSize needed =
            button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button);
        // Qt adds its own margin around the text inside the style's frame.
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(text.width(), room.width())
            << "needs " << needed.width() << " of " << button->width();
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, CaptionsInStyle,
                         ::testing::Values("Fusion", "Windows", "windowsvista"), styleName);

} // namespace

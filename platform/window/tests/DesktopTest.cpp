#include "platform/window/Desktop.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct CaptionCase {
    const char* name;
    const char* given;
    const char* label;  // what a label without buddy shows
    const char* button; // what a button gets (Qt handles its "&")
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTest, LinesAndAccessKeys) {
    const CaptionCase& c = GetParam();
    QLabel label;
    platform::setCaption(&label, QString::fromUtf8(c.given));
    EXPECT_EQ(label.text(), QString::fromUtf8(c.label));
    QPushButton button;
    platform::setCaption(&button, QString::fromUtf8(c.given));
    EXPECT_EQ(button.text(), QString::fromUtf8(c.button));
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionTest,
                         ::testing::Values(CaptionCase{"Plain", "Respawn", "Respawn", "Respawn"},
                                           CaptionCase{"CrLfLines", "Min\r\nMittel\r\nMax",
                                                       "Min\nMittel\nMax", "Min\nMittel\nMax"},
                                           CaptionCase{"AccessKey", "&Hilfe", "Hilfe", "&Hilfe"},
                                           CaptionCase{"DoubleAmpersand", "speichern && beenden",
                                                       "speichern & beenden",
                                                       "speichern && beenden"},
                                           CaptionCase{"Umlaut", "Ausr\xC3\xBCstung w\xC3\xA4hlen.",
                                                       "Ausr\xC3\xBCstung w\xC3\xA4hlen.",
                                                       "Ausr\xC3\xBCstung w\xC3\xA4hlen."},
                                           CaptionCase{"TrailingAmpersand", "C&", "C&", "C&"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Desktop, ArrayNamesCarryTheIndexInParentheses) {
    EXPECT_EQ(platform::arrayName("Label27", 3), QStringLiteral("Label27(3)"));
    EXPECT_EQ(platform::arrayName("Label31", 0), QStringLiteral("Label31(0)"));
}

TEST(Desktop, FontSizesArePointsAt96Dpi) {
    const QFont standard = platform::sansSerif();
    EXPECT_EQ(standard.pixelSize(), 11); // 8 point
    const QFont heading = platform::sansSerif(24, true, true);
    EXPECT_EQ(heading.pixelSize(), 32);
    EXPECT_TRUE(heading.bold());
    EXPECT_TRUE(heading.italic());
    EXPECT_EQ(platform::sansSerif(13.5).pixelSize(), 18);
    EXPECT_FALSE(standard.family().isEmpty());
}

TEST(Desktop, RecorderTakesMessagesAndWebPagesAndRestoresTheRealOnes) {
    {
        platform::DesktopRecorder recorder;
        int seenWhileShowing = 0;
        recorder.onMessage = [&](const platform::ShownMessage&) { ++seenWhileShowing; };
        platform::messageBox(nullptr, QStringLiteral("Zeile 1\r\nZeile 2"),
                             QStringLiteral("Fehler"), platform::kMessageError);
        platform::openWebPage(nullptr, QStringLiteral("https://example.org/hilfe"));
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].title, QStringLiteral("Fehler"));
        EXPECT_EQ(recorder.messages[0].text, QStringLiteral("Zeile 1\nZeile 2"));
        EXPECT_EQ(recorder.messages[0].style, platform::kMessageError);
        EXPECT_EQ(seenWhileShowing, 1);
        ASSERT_EQ(recorder.openedAddresses.size(), 1u);
        EXPECT_EQ(recorder.openedAddresses[0], QStringLiteral("https://example.org/hilfe"));
        // The hourglass is back to normal once the shell has the address.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // With the recorder gone the real box shows again: close it from a timer.
    QString shownTitle;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownTitle = box->windowTitle();
        shownIcon = box->icon();
        box->accept();
    });
    platform::messageBox(nullptr, QStringLiteral("Text"), QStringLiteral("Info"),
                         platform::kMessageOk);
    EXPECT_EQ(shownTitle, QStringLiteral("Info"));
    EXPECT_EQ(shownIcon, QMessageBox::NoIcon);
}

TEST(Desktop, RealMessageBoxShowsTheErrorIconForStyle16) {
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QString shownText;
    Qt::TextFormat shownFormat = Qt::AutoText;
    QString textFace;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownIcon = box->icon();
        shownText = box->text();
        shownFormat = box->textFormat();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            textFace = QFontInfo(label->font()).family();
        }
        box->accept();
    });
    // A message that echoes typed text is shown as typed, never as markup.
    platform::messageBox(nullptr, QStringLiteral("<b>5\r\nb"), QStringLiteral("Fehler"),
                         platform::kMessageError);
    EXPECT_EQ(shownIcon, QMessageBox::Critical);
    EXPECT_EQ(shownText, QStringLiteral("<b>5\nb"));
    EXPECT_EQ(shownFormat, Qt::PlainText);
    // In the face of the controls, not the system's default.
    EXPECT_EQ(textFace, QFontInfo(platform::sansSerif()).family());
}

// Texts of any length give a box within the screen; what does not fit is in
// the scrollable details, whole.
TEST(Desktop, ALongTextKeepsTheBoxWithinTheScreen) {
    QStringList names;
    for (int i = 0; i < 5001; ++i)
        names << QStringLiteral("@Mod%1").arg(i);
    const std::vector<std::pair<const char*, QString>> texts = {
        {"5001 lines", QStringLiteral("Nicht aufgenommen:\n") + names.join(u'\n')},
        {"one long line", names.join(u' ')},
        {"short", QStringLiteral("kurz\nund gut")},
    };
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        int height = -1;
        QString shown, details;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            height = box->frameGeometry().height();
            shown = box->text();
            details = box->detailedText();
            box->accept();
        });
        platform::messageBox(nullptr, text, QStringLiteral("Fehler"), platform::kMessageError);
        EXPECT_GT(height, 0);
        EXPECT_LE(height, QGuiApplication::primaryScreen()->availableGeometry().height());
        if (text.size() < platform::kShownMessageChars) {
            EXPECT_EQ(shown, text);
            EXPECT_TRUE(details.isEmpty());
        } else {
            EXPECT_EQ(details, text);
            EXPECT_LE(shown.count(u'\n'), platform::kShownMessageLines + 2);
        }
    }
}

TEST(Desktop, AQuestionOffersJaAndNeinWithNeinPreselected) {
    const std::vector<std::pair<const char*, bool>> ways = {{"Nein", false}, {"Escape", false},
                                                            {"Ja", true}};
    for (const auto& [way, expected] : ways) {
        SCOPED_TRACE(way);
        QString preselected;
        QTimer::singleShot(0, [&, way = std::string(way)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            preselected = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (way == "Escape") {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QString::fromStdString("&" + way))
                    button->click();
        });
        EXPECT_EQ(platform::askYesNo(nullptr, QStringLiteral("Trotzdem?"), QStringLiteral("Fehler")),
                  expected);
        EXPECT_EQ(preselected, QStringLiteral("&Nein"));
    }
    platform::DesktopRecorder recorder;
    EXPECT_FALSE(platform::askYesNo(nullptr, QStringLiteral("Frage"), QStringLiteral("Fehler")));
    recorder.answer = [](const platform::ShownMessage&) { return true; };
    EXPECT_TRUE(platform::askYesNo(nullptr, QStringLiteral("Frage"), QStringLiteral("Fehler")));
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].style, platform::kMessageQuestion);
}

TEST(Desktop, HourglassIsOneStateForTheWholeProgram) {
    platform::setHourglass(true);
    platform::setHourglass(true); // a second call does not stack
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    platform::setHourglass(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Desktop, PendingEventsAreHandled) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    platform::handlePendingEvents();
    EXPECT_TRUE(ran);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// One caption as given to setCaption, with the text a label and a button must then show. name
// becomes the test's suffix through the name generator below.
struct CaptionCase {
    const char* name;
    const char* given;
    const char* label;  // what a label without buddy shows
    const char* button; // what a button gets (Qt handles its "&")
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// The same caption goes to a label and to a button because they differ on "&". A label without
// buddy has no access key to mark, so a single "&" is dropped and "&&" becomes "&". A button keeps
// both for Qt to interpret. Both turn CR LF into LF.
TEST_P(CaptionTest, LinesAndAccessKeys) {
    const CaptionCase& c = GetParam();
    QLabel label;
    platform::setCaption(&label, QString::fromUtf8(c.given));
    EXPECT_EQ(label.text(), QString::fromUtf8(c.label));
    QPushButton button;
    platform::setCaption(&button, QString::fromUtf8(c.given));
    EXPECT_EQ(button.text(), QString::fromUtf8(c.button));
}

// In TrailingAmpersand, an "&" with no letter after it stays as it is in both. The umlaut case
// checks only that its UTF-8 bytes come through unchanged.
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

// Points become pixels at 96 per inch, that is times 4/3, then rounded. 8 pt gives 10.67 and so 11
// px, 24 pt gives exactly 32 px, 13.5 pt exactly 18 px. Pixel sizes are checked, so the result
// does not depend on the screen's DPI.
TEST(Desktop, FontSizesArePointsAt96Dpi) {
    const QFont standard = platform::sansSerif();
    EXPECT_EQ(standard.pixelSize(), 11); // 8 point
    const QFont heading = platform::sansSerif(24, true, true);
    EXPECT_EQ(heading.pixelSize(), 32);
    EXPECT_TRUE(heading.bold());
    EXPECT_TRUE(heading.italic());
    EXPECT_EQ(platform::sansSerif(13.5).pixelSize(), 18);
    // The family is checked only for being set; which face matches it depends on the fonts
    // installed.
    EXPECT_FALSE(standard.family().isEmpty());
}

// While a DesktopRecorder lives, messageBox and openWebPage reach neither the screen nor the
// shell. Each message is appended to messages with CR LF turned into LF, and onMessage is called
// once per message. Each address lands in openedAddresses.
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
    // Once the recorder's block has ended, messageBox shows a real modal box and does not return
    // until it closes. This zero-time timer fires inside the box's event loop, reads the box and
    // accepts it; without it the test would hang.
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
    // kMessageOk gives a box with no icon, unlike kMessageError below.
    EXPECT_EQ(shownIcon, QMessageBox::NoIcon);
}

TEST(Desktop, RealMessageBoxShowsTheErrorIconForStyle16) {
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QString shownText;
    Qt::TextFormat shownFormat = Qt::AutoText;
    QString textFace;
    // The text label is found by the object name QMessageBox gives it. If it were not found,
    // textFace would stay empty and the face check below would fail.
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
    // Plain text is required so that "<b>" shows as typed and does not start bold text.
    EXPECT_EQ(shownFormat, Qt::PlainText);
    // In the face of the controls, not the system's default.
    EXPECT_EQ(textFace, QFontInfo(platform::sansSerif()).family());
}

// Texts of any length give a box within the screen; what does not fit is in
// the scrollable details, whole.
TEST(Desktop, ALongTextKeepsTheBoxWithinTheScreen) {
    // 5001 names give a text far taller or wider than any screen: one name per line in the first
    // case, and all on one wrapped line in the second. The third case is short enough to be shown
    // whole.
    QStringList names;
    for (int i = 0; i < 5001; ++i)
        names << QStringLiteral("@Mod%1").arg(i);
    const std::vector<std::pair<const char*, QString>> texts = {
        {"5001 lines", QStringLiteral("Nicht aufgenommen:\n") + names.join(u'\n')},
        {"one long line", names.join(u' ')},
        {"short", QStringLiteral("kurz\nund gut")},
    };
    // On a platform without fonts every text has no height and the box's size says nothing, so the
    // test is skipped rather than failed.
    if (QFontInfo(platform::sansSerif()).family().isEmpty())
        GTEST_SKIP() << "no fonts on the platform " << QGuiApplication::platformName().toStdString()
                     << ": no text has a height there";
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        // height starts at -1, so a box that never showed fails the EXPECT_GT below.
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
        // The split depends on length alone. Below kShownMessageChars the box shows the text as
        // given and has no details. From that length on, the details hold the whole text and the
        // shown part has at most kShownMessageLines plus two line breaks.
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
    // Each way of answering is tried on a real box. The Nein button and Escape both give false,
    // and Ja gives true. In every case Nein is the default button, so Enter alone answers no.
    const std::vector<std::pair<const char*, bool>> ways = {
        {"Nein", false}, {"Escape", false}, {"Ja", true}};
    for (const auto& [way, expected] : ways) {
        SCOPED_TRACE(way);
        QString preselected;
        // way is copied into a std::string so that == below compares text; on the const char* it
        // would compare pointers.
        QTimer::singleShot(0, [&, way = std::string(way)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            preselected = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (way == "Escape") {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // The buttons' texts carry the access-key "&", hence the match against "&Ja" and
            // "&Nein".
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QString::fromStdString("&" + way))
                    button->click();
        });
        EXPECT_EQ(
            platform::askYesNo(nullptr, QStringLiteral("Trotzdem?"), QStringLiteral("Fehler")),
            expected);
        EXPECT_EQ(preselected, QStringLiteral("&Nein"));
    }
    // With a recorder and no answer set, a question is answered no without any box. Setting answer
    // decides it instead. Both questions are recorded with the question style.
    platform::DesktopRecorder recorder;
    EXPECT_FALSE(platform::askYesNo(nullptr, QStringLiteral("Frage"), QStringLiteral("Fehler")));
    recorder.answer = [](const platform::ShownMessage&) { return true; };
    EXPECT_TRUE(platform::askYesNo(nullptr, QStringLiteral("Frage"), QStringLiteral("Fehler")));
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].style, platform::kMessageQuestion);
}

// setHourglass is a switch, not a counter: two calls with true are undone by one with false, which
// leaves no override cursor at all.
TEST(Desktop, HourglassIsOneStateForTheWholeProgram) {
    platform::setHourglass(true);
    platform::setHourglass(true); // a second call does not stack
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    platform::setHourglass(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A zero-time timer runs only when queued events are processed, so ran is true only if
// handlePendingEvents handled them before returning.
TEST(Desktop, PendingEventsAreHandled) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    platform::handlePendingEvents();
    EXPECT_TRUE(ran);
}

} // namespace

namespace {

// Captions that hold the letters a bitmap face lost at small sizes.
struct InkCase {
    const char* name;
    const char* caption;
    double points;
    bool bold, italic;
};

class GlyphInk : public ::testing::TestWithParam<InkCase> {};

// The columns of `image` that hold any ink between `from` and `to`.
bool hasInk(const QImage& image, int from, int to) {
    // The range is clamped to the image, so a letter at the right margin is still checked. A pixel
    // counts as ink when its grey is below 160 of 255, darker than a faint anti-aliased fringe.
    for (int x = std::max(0, from); x < std::min(image.width(), to); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    // No dark pixel in any column gives false, as does an empty range where from is not below to.
    return false;
}

// The caption is drawn once, black on white. Then each non-space letter's column span is checked
// for ink, so a letter the face leaves blank at this size fails on its own, with its index in the
// trace.
TEST_P(GlyphInk, EveryLetterOfACaptionLeavesInkWhereItStands) {
    const InkCase& c = GetParam();
    const QFont font = platform::sansSerif(c.points, c.bold, c.italic);
    if (QFontInfo(font).family().isEmpty())
        GTEST_SKIP() << "no fonts on the platform " << QGuiApplication::platformName().toStdString()
                     << " (" << QFontDatabase::families().size() << " faces)";
    // A face that is not smoothly scalable is reported, but the ink check still runs.
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(QFontInfo(font).family()))
        << QFontInfo(font).family().toStdString() << " is a bitmap face";
    const QString text = QString::fromUtf8(c.caption);
    const QFontMetrics metrics(font);
    // The image is 8 px wider and 4 px taller than the text. This matches the origin at x = 4 and
    // a 2 px top margin, so no letter is clipped at an edge.
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, 2 + metrics.ascent()), text);
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace())
            continue;
        SCOPED_TRACE(QStringLiteral("\"%1\" at %2").arg(text[i]).arg(i).toStdString());
        // A letter's span runs from the advance of the text before it to the advance that includes
        // it, both shifted by the 4 px margin. For "Info" at i = 1 that is 4 plus the width of "I"
        // up to 4 plus the width of "In". The span is at least 1 px, so a zero-width advance still
        // tests a column.
        const int left = 4 + metrics.horizontalAdvance(text.left(i));
        const int right = 4 + metrics.horizontalAdvance(text.left(i + 1));
        EXPECT_TRUE(hasInk(image, left, std::max(right, left + 1)))
            << "no ink where the letter stands, in " << QFontInfo(font).family().toStdString()
            << " " << QFontInfo(font).pixelSize() << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Captions, GlyphInk,
    ::testing::Values(InkCase{"Info", "Info", 0, false, false},
                      InkCase{"Intro", "Intro", 0, false, false},
                      InkCase{"Readme", "READMEFILE", 0, false, false},
                      InkCase{"BoldStart", "ArmA starten!", 0, true, false},
                      InkCase{"Small", "Vellmark für ArmA!", 8.25, true, false},
                      InkCase{"SmallHeading", "Info I!", 9.75, true, false},
                      InkCase{"Label", "Info I!", 12, true, false},
                      InkCase{"Heading", "Vellmark für ArmA!", 24, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The translation must be found on the first call, and a second call must still return true. All
// checks below run with it installed.
TEST(Desktop, QtsOwnTextsSpeakGerman) {
    ASSERT_TRUE(platform::installQtTranslation()) << "qtbase_de.qm not found";
    EXPECT_TRUE(platform::installQtTranslation()) << "a second call keeps the first";

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0).remove(u'&');
    EXPECT_TRUE(texts.contains(QStringLiteral("Rückgängig"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Einfügen"))) << texts.join(" | ").toStdString();

    // No text is given to the Cancel button, so what it shows comes from Qt's translation alone.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'),
              QStringLiteral("Abbrechen"));
}

namespace {

// A frame geometry and the available area; expected is the top-left corner placeWithin must
// return.
struct PlaceCase {
    const char* name;
    QRect frame;
    QRect available;
    QPoint expected;
};

class OnScreenPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(OnScreenPlace, TheFrameEndsUpWithinTheAvailableArea) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(platform::placeWithin(c.frame, c.available), c.expected);
}

// Each edge past the area is pulled in by its overflow. Where the frame is larger than the area,
// its top or left edge is kept inside. BelowTheBottom: 121 + 731 = 852 lies 84 px past 768, so y
// becomes 768 - 731 = 37. IntoTheTaskbar: 900 + 300 = 1200 against 1040 gives 740.
// TallerThanTheScreen keeps x = 100 and gets y = 0.
INSTANTIATE_TEST_SUITE_P(
    Frames, OnScreenPlace,
    ::testing::Values(
        // vellmark's 841 x 700 window with a Vista frame, placed at y = 121
        // on a 1366 x 768 desktop: 53 px and the frame below the screen.
        PlaceCase{"BelowTheBottom", QRect(262, 121, 849, 731), QRect(0, 0, 1366, 768),
                  QPoint(262, 37)},
        PlaceCase{"AlreadyInside", QRect(10, 20, 300, 200), QRect(0, 0, 1366, 768), QPoint(10, 20)},
        PlaceCase{"RightOfTheEdge", QRect(1200, 100, 300, 200), QRect(0, 0, 1366, 768),
                  QPoint(1066, 100)},
        PlaceCase{"AboveAndLeft", QRect(-40, -10, 300, 200), QRect(0, 0, 1366, 768), QPoint(0, 0)},
        // A taskbar at the bottom and a second screen to the right.
        PlaceCase{"AboveTheTaskbar", QRect(1500, 600, 400, 300), QRect(1366, 0, 1920, 1040),
                  QPoint(1500, 600)},
        PlaceCase{"IntoTheTaskbar", QRect(1500, 900, 400, 300), QRect(1366, 0, 1920, 1040),
                  QPoint(1500, 740)},
        PlaceCase{"TallerThanTheScreen", QRect(100, 50, 500, 900), QRect(0, 0, 1366, 768),
                  QPoint(100, 0)},
        PlaceCase{"WiderAndTallerThanTheScreen", QRect(30, 30, 1400, 800), QRect(0, 0, 1366, 768),
                  QPoint(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows of every kind placed partly off the screen open within it.
TEST(OnScreen, WindowsDialogsAndMessageBoxesOpenWithinTheScreen) {
    // keepWindowsOnScreen is installed before any of the windows shows.
    platform::keepWindowsOnScreen();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(420, 300);
    QDialog dialog;
    dialog.resize(300, 200);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehler"), QStringLiteral("Text"));
    const std::vector<std::pair<const char*, QWidget*>> windows = {
        {"window", &window}, {"dialog", &dialog}, {"message box", &box}};
    for (const auto& [name, shown] : windows) {
        SCOPED_TRACE(name);
        // Moved so that only about 100 x 50 px of each window lies within the area before it
        // shows.
        shown->move(available.right() - 100, available.bottom() - 50);
        shown->show();
        QApplication::processEvents();
        QTest::qWait(50); // the window manager's frame, where there is one
        // Events are handled before and after the wait, so the move and any frame the window
        // manager adds are both in place when the frame is read.
        QApplication::processEvents();
        const QRect frame = shown->frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << " in " << available.width() << "x" << available.height();
        // Moved no further than needed: its right and bottom edges at the
        // area's (a message box settles its size as it shows, a few pixels).
        EXPECT_NEAR(frame.right(), available.right(), 8);
        EXPECT_NEAR(frame.bottom(), available.bottom(), 8);
        shown->hide();
    }
}

// Text and base colour pairs in order of preference, and the pair readableColours must return for
// them.
struct ColourCase {
    const char* name;
    std::vector<std::pair<QColor, QColor>> candidates;
    QColor text, base;
};

class ReadableColours : public ::testing::TestWithParam<ColourCase> {};

// The first pair that reaches the readable contrast is taken as it is. In NoneReadable no pair
// does, and black on the info yellow is expected, a pair that is not among its candidates.
TEST_P(ReadableColours, TheFirstReadablePairIsTaken) {
    const ColourCase& c = GetParam();
    const auto [text, base] = platform::readableColours(c.candidates);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(base, c.base);
}

// kGrey on kWhite is 2.22 : 1, too little to read; kBlack on kWhite is 21 : 1, the largest
// possible.
const QColor kGrey(0xAE, 0xAE, 0xAE);
const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
const QColor kInfoYellow(0xFF, 0xFF, 0xE1);

INSTANTIATE_TEST_SUITE_P(
    Tooltips, ReadableColours,
    ::testing::Values(
        ColourCase{"GreyOnWhiteGivesWayToTheSystems",
                   {{kGrey, kWhite}, {kBlack, kInfoYellow}},
                   kBlack,
                   kInfoYellow},
        ColourCase{
            "BlackOnYellowStays", {{kBlack, kInfoYellow}, {kWhite, kBlack}}, kBlack, kInfoYellow},
        ColourCase{"WhiteOnDarkStays",
                   {{kWhite, QColor(0x30, 0x30, 0x30)}},
                   kWhite,
                   QColor(0x30, 0x30, 0x30)},
        // Vista's dark grey tooltip text on white is readable (7.4 : 1).
        ColourCase{"VistaGreyStays",
                   {{QColor(0x57, 0x57, 0x57), kWhite}},
                   QColor(0x57, 0x57, 0x57),
                   kWhite},
        ColourCase{"NoneReadable", {{kGrey, kWhite}, {kWhite, kInfoYellow}}, kBlack, kInfoYellow}),
    [](const auto& info) { return std::string(info.param.name); });

// The ratio is symmetric in its two colours and runs from 1, for equal colours, to 21, for black
// and white.
TEST(OneLook, ContrastIsTheRatioOfLuminances) {
    EXPECT_NEAR(platform::contrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(platform::contrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(platform::contrastRatio(kGrey, kWhite), 2.22, 0.01);
    EXPECT_NEAR(platform::contrastRatio(kGrey, kGrey), 1.0, 1e-9);
}

// Polishes tooltips as the Vista style does: the theme's text colour, here
// the light grey Wine's theme gives, set on the tooltip itself.
class ThemedTooltipStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    // The colours are set on the tooltip label itself after the base polish, and a widget's own
    // palette outranks the application's. useOneLook therefore has to replace them on the widget
    // for the test to pass.
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (widget->inherits("QTipLabel")) {
            QPalette palette;
            palette.setColor(QPalette::All, QPalette::ToolTipText, kGrey);
            palette.setColor(QPalette::All, QPalette::ToolTipBase, kWhite);
            widget->setPalette(palette);
        }
    }
    using QProxyStyle::polish;
};

TEST(OneLook, MenusContextMenusAndTooltipsTakeTheWindowsFaceAndTooltipsAreReadable) {
    QStyle* const before = QApplication::style();
    const QString styleName = before->name();
    // The proxy wraps a new instance of the running style, created by its name, so only the
    // tooltip colours differ. QApplication takes ownership of the style it is given.
    QApplication::setStyle(new ThemedTooltipStyle(QStyleFactory::create(styleName)));
    platform::useOneLook();
    const QFont face = platform::sansSerif();

    QWidget window;
    window.setFont(face);
    QLineEdit edit(&window);
    window.show();
    const std::unique_ptr<QMenu> context(edit.createStandardContextMenu());
    QMenu menu(QStringLiteral("&Programm"));
    // The face comes with the style's polish, as a menu opens.
    context->ensurePolished();
    menu.ensurePolished();
    for (const auto& [name, font] : std::vector<std::pair<const char*, QFont>>{
             {"context menu", context->font()}, {"menu", menu.font()}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(face).family());
        EXPECT_EQ(font.pixelSize(), face.pixelSize());
    }

    // Looked at while it shows: the offscreen platform hides it again with
    // the next events.
    QToolTip::showText(window.mapToGlobal(QPoint(5, 5)), QStringLiteral("Ein Tipp"), &window);
    // The visible tooltip is looked up among the top-level widgets by its class name, QTipLabel.
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(QFontInfo(tip->font()).family(), QFontInfo(face).family());
    EXPECT_EQ(tip->font().pixelSize(), face.pixelSize());
    const QColor text = tip->palette().color(QPalette::Inactive, QPalette::ToolTipText);
    const QColor base = tip->palette().color(QPalette::Inactive, QPalette::ToolTipBase);
    // The grey the proxy set applies to all colour groups, so reading Inactive still shows whether
    // it was replaced.
    EXPECT_NE(text, kGrey);
    EXPECT_GE(platform::contrastRatio(text, base), platform::kReadableContrast)
        << text.name().toStdString() << " on " << base.name().toStdString();
    QToolTip::hideText();
    // A plain instance of the original style is set again, so later tests run without the proxy's
    // tooltip colours.
    QApplication::setStyle(QStyleFactory::create(styleName));
}

} // namespace

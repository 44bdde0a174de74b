// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"

#include "ProgramOptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

MessageHandler& messageHandler() {
    static MessageHandler handler;
    return handler;
}

QuestionHandler& questionHandler() {
    static QuestionHandler handler;
    return handler;
}

// Fills `box` with `text`, so that it stays within the screen: a long text
// shows its beginning and the number of lines that follow, and the whole of
// it in the box's scrollable details.
void setBoundedText(QMessageBox& box, const QString& text) {
    const QStringList lines = text.split(u'\n');
    QString shown = text;
    qsizetype shownLines = lines.size();
    if (lines.size() > kShownMessageLines) {
        shownLines = kShownMessageLines;
        shown = lines.mid(0, kShownMessageLines).join(u'\n');
    }
    if (shown.size() > kShownMessageChars) {
        shown.truncate(kShownMessageChars);
        shownLines = shown.count(u'\n') + 1;
        shown += QStringLiteral("…");
    }
    if (shown.size() == text.size()) {
        box.setText(text);
        return;
    }
    const qsizetype more = lines.size() - shownLines;
    if (more > 0)
        shown += more == 1 ? QStringLiteral("\n… und 1 weitere Zeile")
                           : QStringLiteral("\n… und %1 weitere Zeilen").arg(more);
    shown += QStringLiteral("\n(Der ganze Text steht unter „Details“.)");
    box.setText(shown);
    box.setDetailedText(text);
}

OpenHandler& openHandler() {
    static OpenHandler handler;
    return handler;
}

bool hourglassShown = false;

// The texts of a label carry access keys like a button's, but a label without
// a buddy has nothing to hand the key to: show its text without the markers.
QString withoutAccessKeys(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i; // "&&" keeps one ampersand, "&x" keeps x
        }
        plain += text[i];
    }
    return plain;
}

QString chooseSansSerifFamily() {
    // The windows were laid out for "MS Sans Serif", on Windows a bitmap
    // face made for a few sizes only: drawn by Qt at the controls' 8 points
    // it loses letters (a capital "I", "!"). Windows itself draws it with its
    // outline twin "Microsoft Sans Serif" of the same metrics where the
    // bitmaps do not serve, or with what "MS Shell Dlg 2" stands for (Tahoma);
    // so do the programs, and only faces that scale are taken. Elsewhere
    // Liberation Sans has the metrics of Arial, the nearest common match for
    // its widths.
    const QStringList families = QFontDatabase::families();
    for (const char* wanted : {"Microsoft Sans Serif", "MS Shell Dlg 2", "Tahoma",
                               "Liberation Sans", "Arial", "DejaVu Sans"}) {
        const QString name = QString::fromLatin1(wanted);
        if (families.contains(name, Qt::CaseInsensitive) &&
            QFontDatabase::isSmoothlyScalable(name)) {
            return name;
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

QString caption(std::string_view utf8) {
    return caption(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString caption(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

void setCaption(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(label->buddy() ? caption(text) : withoutAccessKeys(caption(text)));
}

namespace {

// Keeps a push button's caption inside the room its style leaves for text:
// where it is wider (the Vista style's margins are wide, the buttons' sizes
// fixed), the letters move closer together, by tenths of a pixel, up to one
// pixel each; otherwise a centred caption loses its first and last letters.
class CaptionFitter : public QObject {
  public:
    using QObject::QObject;

    static void fit(QPushButton* button) {
        if (fitting)
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const int room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        QFont font = button->font();
        qreal spacing = 0;
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        const auto width = [&] {
            return QFontMetrics(font).size(Qt::TextShowMnemonic, button->text()).width();
        };
        while (width() > room && spacing > -1.0) {
            spacing -= 0.1;
            font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        }
        if (button->font().letterSpacing() == font.letterSpacing())
            return;
        fitting = true;
        button->setFont(font);
        fitting = false;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Resize:
            fit(static_cast<QPushButton*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

  private:
    static inline bool fitting = false;
};

} // namespace

void setCaption(QAbstractButton* button, const QString& text) {
    button->setText(caption(text));
    auto* push = qobject_cast<QPushButton*>(button);
    if (!push)
        return;
    if (!push->findChild<CaptionFitter*>(QString(), Qt::FindDirectChildrenOnly))
        push->installEventFilter(new CaptionFitter(push));
    CaptionFitter::fit(push);
}

void setCaption(QGroupBox* frame, const QString& text) {
    frame->setTitle(caption(text));
}

int px(int pixelsAt96Dpi) {
    // Qt 6 lays windows out in device-independent pixels, which are 1/96 inch
    // and scaled to the screen by Qt itself.
    return pixelsAt96Dpi;
}

QFont sansSerif(double pointSize, bool bold, bool italic) {
    static const QString family = chooseSansSerifFamily();
    QFont font(family);
    const double points = pointSize > 0 ? pointSize : 8.0;
    // Sized in pixels at 96 dots per inch so text keeps its place beside
    // controls positioned in the same pixels, whatever the screen reports.
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void messageBox(QWidget* owner, const QString& text, const QString& title, int style) {
    const ShownMessage message{title, caption(text), style};
    if (messageHandler()) {
        messageHandler()(owner, message);
        return;
    }
    QMessageBox box(style == kMessageError ? QMessageBox::Critical : QMessageBox::NoIcon,
                    message.title, QString(), QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("messageBox"));
    // A message box is a window of its own and does not take its owner's
    // font: it gets the face of the controls explicitly.
    box.setFont(sansSerif());
    // Messages echo what the user typed: "<b>5" must show as typed, not bold.
    box.setTextFormat(Qt::PlainText);
    setBoundedText(box, message.text);
    box.exec();
}

bool installQtTranslation() {
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder :
         {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            installed = translator;
            return true;
        }
    }
    delete translator;
    return false;
}

bool askYesNo(QWidget* owner, const QString& text, const QString& title) {
    const ShownMessage message{title, caption(text), kMessageQuestion};
    if (questionHandler())
        return questionHandler()(owner, message);
    QMessageBox box(QMessageBox::Question, message.title, QString(), QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setFont(sansSerif());
    box.setTextFormat(Qt::PlainText);
    setBoundedText(box, message.text);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void setHourglass(bool on) {
    if (on == hourglassShown) {
        return;
    }
    hourglassShown = on;
    if (on) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void handlePendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void openWebPage(QWidget* owner, const QString& address) {
    setHourglass(true);
    if (openHandler()) {
        openHandler()(owner, address);
    } else {
        QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
    }
    setHourglass(false);
}

void setMessageHandler(MessageHandler handler) {
    messageHandler() = std::move(handler);
}

void setQuestionHandler(QuestionHandler handler) {
    questionHandler() = std::move(handler);
}

void setOpenHandler(OpenHandler handler) {
    openHandler() = std::move(handler);
}

DesktopRecorder::DesktopRecorder() {
    setMessageHandler([this](QWidget*, const ShownMessage& message) {
        messages.push_back(message);
        if (onMessage) {
            onMessage(message);
        }
    });
    setQuestionHandler([this](QWidget*, const ShownMessage& message) {
        messages.push_back(message);
        if (onMessage) {
            onMessage(message);
        }
        return answer ? answer(message) : false;
    });
    setOpenHandler(
        [this](QWidget*, const QString& address) { openedAddresses.push_back(address); });
}

DesktopRecorder::~DesktopRecorder() {
    setMessageHandler({});
    setQuestionHandler({});
    setOpenHandler({});
}

namespace {

// Moves `window` so that its frame lies within the available area of its
// screen. The frame is taken from the window system where it knows it
// already; before the window manager has framed a new window (X11) only
// the inner geometry is known, and the call after the first round of events
// corrects the rest.
constexpr int kWineBorder = 4;

void fitOnScreen(QWidget* window) {
    if (!window->isVisible() || window->isMaximized() || window->isFullScreen() ||
        window->isMinimized())
        return;
    QRect frame = window->frameGeometry();
    const QMargins margins =
        window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (frame == window->geometry())
        frame = window->geometry().marginsAdded(margins);
    // Windows 10 and later show no side and bottom borders (invisible
    // resize areas, which Qt leaves out of the frame); Wine, which tells the
    // programs it is Windows 10, draws them, 4 pixels wide by its defaults.
    if (margins.top() > 0 && margins.left() == 0 && margins.right() == 0 && margins.bottom() == 0 &&
        runsUnderWine())
        frame = frame.marginsAdded(QMargins(kWineBorder, 0, kWineBorder, kWineBorder));
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QPoint to = placeWithin(frame, screen->availableGeometry());
    if (to != frame.topLeft())
        window->move(window->pos() + (to - frame.topLeft()));
}

bool placedByQt(const QWidget* window) {
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
        return true;
    default:
        return false;
    }
}

bool isToolTip(const QObject* object) {
    return object->inherits("QTipLabel");
}

// The colours of a tooltip about to show, made readable: a style may set
// its own text colour when it polishes the tooltip (the Vista style takes
// the theme's, light grey under Wine) whatever the background it draws.
void makeReadable(QWidget* tip) {
    const QPalette shown = tip->palette();
    const QPalette system = QToolTip::palette();
    const QPalette styled = tip->style()->standardPalette();
    const auto pair = [](const QPalette& palette) {
        return std::pair{palette.color(QPalette::Inactive, QPalette::ToolTipText),
                         palette.color(QPalette::Inactive, QPalette::ToolTipBase)};
    };
    const auto [text, base] = readableColours({pair(shown), pair(system), pair(styled)});
    if (std::pair{text, base} == pair(shown))
        return;
    QPalette readable = shown;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        readable.setColor(group, QPalette::ToolTipText, text);
        readable.setColor(group, QPalette::ToolTipBase, base);
        readable.setColor(group, QPalette::WindowText, text);
        readable.setColor(group, QPalette::Window, base);
    }
    tip->setPalette(readable);
}

class DesktopWatcher : public QObject {
  public:
    using QObject::QObject;
    bool onScreen = false;
    bool oneLook = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow())
            return false;
        if (oneLook && isToolTip(widget)) {
            makeReadable(widget);
        } else if (onScreen && !placedByQt(widget)) {
            fitOnScreen(widget);
            QTimer::singleShot(0, widget, [window = QPointer<QWidget>(widget)] {
                if (window)
                    fitOnScreen(window);
            });
        }
        return false;
    }
};

DesktopWatcher* desktopWatcher() {
    static QPointer<DesktopWatcher> watcher;
    if (!watcher) {
        watcher = new DesktopWatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
    }
    return watcher;
}

double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

QPoint placeWithin(const QRect& frame, const QRect& available) {
    const auto place = [](int at, int size, int from, int room) {
        return std::max(std::min(at, from + room - size), from);
    };
    return {place(frame.x(), frame.width(), available.x(), available.width()),
            place(frame.y(), frame.height(), available.y(), available.height())};
}

void keepWindowsOnScreen() {
    desktopWatcher()->onScreen = true;
}

void useOneLook() {
    const QFont font = sansSerif();
    QApplication::setFont(font, "QMenu");
    QApplication::setFont(font, "QMenuBar");
    QToolTip::setFont(font);
    desktopWatcher()->oneLook = true;
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

std::pair<QColor, QColor>
readableColours(const std::vector<std::pair<QColor, QColor>>& candidates) {
    for (const auto& [text, base] : candidates)
        if (text.isValid() && base.isValid() && contrastRatio(text, base) >= kReadableContrast)
            return {text, base};
    return {QColor(Qt::black), QColor(0xFF, 0xFF, 0xE1)};
}

QString arrayName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

} // namespace platform

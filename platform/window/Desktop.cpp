// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGroupBox>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTranslator>
#include <QUrl>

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
        shown += QStringLiteral("\n… und %1 weitere Zeilen").arg(more);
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
    QMessageBox box(QMessageBox::Question, message.title, QString(), QMessageBox::NoButton,
                    owner);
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

QString arrayName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

} // namespace platform

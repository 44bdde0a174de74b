// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The thin layer over Qt that both programs' windows share: captions in the
// programs' own notation, pixel positions at 96 dots per inch, the fonts, the
// message box, the program-wide hourglass, handling pending events and the
// desktop shell's "Open" on a web address.
//
// Message boxes and "Open" go through replaceable handlers so tests can watch
// them instead of blocking on a modal box or starting a browser.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;
class QLabel;
class QAbstractButton;
class QGroupBox;
class QTabWidget;

namespace platform {

// A caption as the window texts write it: lines joined by CR LF, "&" before the
// access key, "&&" for one ampersand. Qt wants "\n" between lines.
QString caption(std::string_view utf8);
QString caption(const QString& text);

// Sets a caption with CR LF lines and "&" access keys. Labels show "&&" as one
// ampersand and take the access key like buttons and frames do.
void setCaption(QLabel* label, const QString& text);
void setCaption(QAbstractButton* button, const QString& text);
void setCaption(QGroupBox* frame, const QString& text);

// Pixels at 96 dots per inch to device-independent pixels of this screen.
int px(int pixelsAt96Dpi);

// The face standing in for "MS Sans Serif": on Windows the outline face
// Windows itself uses for it, elsewhere one of like metrics.
// pointSize 0 means the default size of the programs' controls (8 point).
QFont sansSerif(double pointSize = 0, bool bold = false, bool italic = false);

// Message box styles as the window texts name them.
constexpr int kMessageOk = 0;     // OK button only
constexpr int kMessageError = 16; // OK button with the error icon
// "Ja" and "Nein" with the question icon, "Nein" preselected (4 + 32 + 256).
constexpr int kMessageQuestion = 292;

struct ShownMessage {
    QString title;
    QString text; // lines joined by "\n"
    int style = kMessageOk;
};

// Shows a modal message box and returns when OK is pressed. `text` may use CR LF.
// A box never grows taller than the screen: of a text longer than
// kShownMessageLines lines (or kShownMessageChars characters) the box shows
// the beginning and how many lines follow, and the whole text in its
// scrollable details.
void messageBox(QWidget* owner, const QString& text, const QString& title, int style);

// Asks with the buttons "Ja" and "Nein", "Nein" preselected and also the
// answer of Escape and of the close box; true for "Ja". Bounded like messageBox.
bool askYesNo(QWidget* owner, const QString& text, const QString& title);

inline constexpr int kShownMessageLines = 20;
inline constexpr int kShownMessageChars = 2000;

// Hourglass for the whole program, until set back.
void setHourglass(bool on);

// Lets Qt handle pending input and repaints, then returns.
void handlePendingEvents();

// The desktop shell's "Open" on a web address on behalf of `owner`, with the
// hourglass meanwhile. The shell's result is ignored: nothing is reported.
void openWebPage(QWidget* owner, const QString& address);

// Loads Qt's own German texts (context menus of text boxes, standard buttons,
// file dialogs): from the folder "translations" beside the program, where the
// Windows downloads ship them, or else from Qt's installed translations.
// Call once after the QApplication exists; false when none was found.
bool installQtTranslation();

// Replaceable handlers. An empty function restores the real behaviour.
using MessageHandler = std::function<void(QWidget* owner, const ShownMessage&)>;
using OpenHandler = std::function<void(QWidget* owner, const QString& address)>;
using QuestionHandler = std::function<bool(QWidget* owner, const ShownMessage&)>;
void setMessageHandler(MessageHandler handler);
void setQuestionHandler(QuestionHandler handler);
void setOpenHandler(OpenHandler handler);

// For tests: while one exists, message boxes and "Open" are recorded here
// instead of shown or performed. Restores the real handlers when destroyed.
class DesktopRecorder {
  public:
    DesktopRecorder();
    ~DesktopRecorder();
    DesktopRecorder(const DesktopRecorder&) = delete;
    DesktopRecorder& operator=(const DesktopRecorder&) = delete;

    std::vector<ShownMessage> messages; // questions too, with style kMessageQuestion
    // The answer to a question (true for "Ja"); without one every question
    // is answered "Nein".
    std::function<bool(const ShownMessage&)> answer;
    std::vector<QString> openedAddresses;
    // Called after a message is recorded, e.g. to check the window state while
    // the box would be showing.
    std::function<void(const ShownMessage&)> onMessage;
};

// Keeps every window that opens (main windows, dialogs, message boxes, the
// splash) within the available area of the screen it opens on, its frame
// included: where the system would place it partly off the screen, it is
// moved up or left (or down or right, where it sticks out above or left).
// Menus and tooltips are placed by Qt itself. Call once after the
// QApplication exists; windowSystemStarted() does.
void keepWindowsOnScreen();

// Where the top left corner of a window's frame `frame` goes so that the
// frame lies within `available`; a frame larger than the area starts at the
// area's top left corner, so the title bar stays reachable.
QPoint placeWithin(const QRect& frame, const QRect& available);

// Menus, context menus and tooltips in the face and size of the windows
// (sansSerif()), tooltips in readable colours whatever the style sets. Call
// once after the QApplication exists; windowSystemStarted() does.
void useOneLook();

// The contrast of two colours as the ratio of their relative luminances
// (1 for equal colours, 21 for black on white).
double contrastRatio(const QColor& a, const QColor& b);

// Text and background of a tooltip: the first of `candidates` (text, then
// background) whose contrast is at least kReadableContrast, else black on
// Windows' classic light yellow.
inline constexpr double kReadableContrast = 4.5;
std::pair<QColor, QColor> readableColours(const std::vector<std::pair<QColor, QColor>>& candidates);

// Object name for a member of a control array: arrayName("Label27", 3) is "Label27(3)".
QString arrayName(const char* name, int index);

} // namespace platform

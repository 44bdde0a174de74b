// SPDX-License-Identifier: GPL-3.0-or-later
#include "GamePathDialog.h"

#include "FolderBrowser.h"
#include "platform/window/Desktop.h"

#include "launcher/core/LauncherSettings.h"
#include "launcher/core/SteamLibraries.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace sarnhold {

namespace {

// Passes the byte count along with the data, so the whole std::string is read as UTF-8 and a zero
// byte inside it does not end the text early.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

#ifdef Q_OS_WIN
// Used by load() only when the path box was filled with a Steam offer. It then becomes the box's
// tooltip and accessible description. This Windows variant speaks of the program, to match the
// .exe path that steamStartOffer() returns here.
static const QString kOfferNote =
    QStringLiteral("Vorschlag: ArmA 3 wurde in einer Steam-Bibliothek gefunden; vorgeschlagen ist "
                   "sein Programm. Gespeichert wird erst mit OK.");

// On Windows the game is started as its .exe: the 64-bit program in the game
// folder of the Steam the registry names.
QString steamStartOffer() {
    // The library search takes the home folder as a UTF-8 std::string, because toStdString()
    // converts to UTF-8; fromUtf8 converts the answer back.
    const auto libraries = launcher::findSteamLibraries(QDir::homePath().toStdString());
    // Native separators make the offered path look like a typed Windows path. An empty result
    // stays empty, and load() then shows no offer.
    return QDir::toNativeSeparators(fromUtf8(launcher::armaProgram(libraries)));
}
#else
// Used like the Windows note, but says the game starts through Steam, to match the start command
// that steamStartOffer() returns on this platform.
static const QString kOfferNote =
    QStringLiteral("Vorschlag: ArmA 3 wurde in einer Steam-Bibliothek gefunden und wird über "
                   "Steam gestartet. Gespeichert wird erst mit OK.");

QString steamStartOffer() {
    const auto libraries = launcher::findSteamLibraries(QDir::homePath().toStdString());
    // findExecutable searches PATH and gives an empty text when the program is not there. Both
    // results are handed on as they are, so steamStartCommand decides which launcher, if any, can
    // be used.
    const QByteArray steam = QStandardPaths::findExecutable(QStringLiteral("steam")).toUtf8();
    const QByteArray flatpak = QStandardPaths::findExecutable(QStringLiteral("flatpak")).toUtf8();
    return fromUtf8(
        launcher::steamStartCommand(libraries, steam.toStdString(), flatpak.toStdString()));
}
#endif

// Qt::Window makes the dialog a top-level window even with a parent, so the main window stays
// usable. The fixed-size hint together with setFixedSize below keeps its size fixed.
GamePathDialog::GamePathDialog(std::filesystem::path settingsFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint),
      settingsFolder_(std::move(settingsFolder)) {
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("ArmA Pfad"));
    setFont(platform::sansSerif());
    setFixedSize(platform::px(359), platform::px(111));

    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    label1_->setFont(platform::sansSerif(12, true));
    label1_->move(platform::px(8), platform::px(16));

    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text1_->setAccessibleName(QStringLiteral("Zielpfad ArmA.exe"));
    text1_->setGeometry(platform::px(8), platform::px(48), platform::px(281), platform::px(25));

    command1_ = new QPushButton(this);
    command1_->setObjectName("Command1");
    platform::setCaption(command1_, QStringLiteral("OK"));
    command1_->setGeometry(platform::px(256), platform::px(80), platform::px(97), platform::px(25));

    command2_ = new QPushButton(this);
    command2_->setObjectName("Command2");
    platform::setCaption(command2_, QStringLiteral("Abbruch"));
    command2_->setGeometry(platform::px(144), platform::px(80), platform::px(97), platform::px(25));

    command3_ = new QPushButton(this);
    command3_->setObjectName("Command3");
    platform::setCaption(command3_, QStringLiteral("suchen"));
    command3_->setGeometry(platform::px(32), platform::px(80), platform::px(97), platform::px(25));

    // Focus runs from the text box to OK, Abbruch and suchen, which is not the buttons'
    // left-to-right order on screen.
    setTabOrder(text1_, command1_);
    setTabOrder(command1_, command2_);
    setTabOrder(command2_, command3_);

    connect(command1_, &QPushButton::clicked, this, &GamePathDialog::accept);
    // Abbruch only hides the window. Nothing typed is stored, and the next showDialog() rereads
    // the file because the dialog is then not visible.
    connect(command2_, &QPushButton::clicked, this, &QWidget::close);
    connect(command3_, &QPushButton::clicked, this, &GamePathDialog::search);
}

void GamePathDialog::showDialog() {
    // Reading only when hidden keeps an edit the user has not stored yet while the dialog is
    // already open.
    if (!isVisible())
        load();
    show();
    raise();
    activateWindow();
}

void GamePathDialog::load() {
    const auto path = launcher::readGamePath(settingsFolder_);
    // After a read error the box is left empty and no Steam offer is made, because the offer below
    // requires path.ok().
    if (!path.ok())
        platform::messageBox(this, fromUtf8(path.error), QStringLiteral("Fehler"),
                             platform::kMessageError);
    QString shown = path.ok() ? fromUtf8(path.value) : QString();
    QString note;
    // trimmed() counts a stored path made only of blanks, such as "  ", as no path, so the Steam
    // offer is shown in its place.
    if (path.ok() && shown.trimmed().isEmpty()) {
        // No path yet: offer ArmA 3's start through Steam where Steam has the
        // game. Nothing is stored until "OK".
        if (const QString offer = steamStartOffer(); !offer.isEmpty()) {
            shown = offer;
            note = kOfferNote;
        }
    }
    // An empty note also clears a tooltip left over from an earlier offer when the file now holds
    // a path.
    text1_->setToolTip(note);
    text1_->setAccessibleDescription(note);
    text1_->setText(shown);
    platform::setCaption(label1_, QStringLiteral("Zielpfad ArmA.exe eingeben."));
    label1_->adjustSize();
    text1_->setFocus();
}

void GamePathDialog::accept() {
    // The text is stored exactly as typed, blanks included. The string_view points into `path`,
    // which stays alive for the whole call.
    const QByteArray path = text1_->text().toUtf8();
    const auto written =
        launcher::writeGamePath(settingsFolder_, std::string_view(path.data(), path.size()));
    if (!written.ok()) {
        // Nothing was stored: the dialog stays open with the path as typed.
        platform::messageBox(this, fromUtf8(written.error), QStringLiteral("Fehler"),
                             platform::kMessageError);
        return;
    }
    // The dialog closes only after writeGamePath reported success.
    close();
}

void GamePathDialog::search() {
    // includeFiles is true so the game's executable file itself can be picked, not only its
    // folder. No initial folder, no status line and no root folder are given.
    const QString chosen = browseForFolder(QStringLiteral("ArmA.exe suchen."), QString(), this,
                                           false, QString(), false, true);
    // A cancelled browser returns empty text, so the box keeps its earlier contents.
    if (!chosen.isEmpty())
        text1_->setText(chosen);
}

} // namespace sarnhold

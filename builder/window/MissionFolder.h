// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where vellmark writes description.ext: into the working folder. That is the
// folder the program was started in, the folder named on its command line
// (`vellmark FOLDER`), or the one the user chooses from the menu "Programm".

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vellmark::missionFolder {

// The full path of description.ext in the working folder, with the system's
// separators; empty when the working folder cannot be reached.
QString descriptionFilePath();

// Makes `folder` the working folder. Returns an empty text on success, or a
// German sentence saying why it cannot be: it does not exist, is no folder,
// cannot be opened, or is not writable.
QString enter(const QString& folder);

// Takes the program's arguments after its name: none, or the one folder to
// work in. Returns 0 when the program may go on; otherwise (two folders, an
// empty name, a folder that cannot be used) it has shown why in a message box
// titled "Fehler", also on standard error, and returns the exit code 2.
int useArguments(const QStringList& arguments);

// The game's mission folders that exist ("missions" and "mpmissions" of
// every profile, below the user's Documents and below Proton's Documents in
// every Steam library), with the system's separators.
QStringList places();
// The same below the Documents folder `documents` and for the Steam
// libraries listed below the home folder `home`.
QStringList places(const QString& documents, const QString& home);

// The name of a place as the folder chooser shows it: folder and profile,
// e.g. "mpmissions (Profil Jäger)"; its tooltip is the full path.
QString placeName(const QString& place);

// True where the first write has to ask for the mission folder: no folder
// was given on the command line and the working folder `working` is one of
// the user's own folders `userFolders` (the home folder, as when started from
// the desktop's menu; Documents, as from the Start menu entry on Windows; the
// desktop), or the program's own folder `program` or one inside it (as when
// started from Explorer), where no mission belongs and a user may not be
// allowed to write.
bool asksForFolder(const QStringList& arguments, const QString& working,
                   const QStringList& userFolders, const QString& program);
// The same for this program: the current folder, the user's home folder,
// Documents and desktop, and the folder of the running program.
bool asksForFolder(const QStringList& arguments);

// Asks the user for the mission folder with a folder dialog that opens at
// `start` (at the first of places() where asksForFolder() would ask in
// `start`) and
// lists places() beside the folders, each mission ("name.map") in them one
// choice. Returns the chosen folder, or an empty text when the user cancels.
QString choose(QWidget* owner, const QString& start);

// Replaces the folder dialog, for tests; an empty function restores it.
using Chooser = std::function<QString(QWidget* owner, const QString& start)>;
void setChooser(Chooser chooser);

} // namespace vellmark::missionFolder

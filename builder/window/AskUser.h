// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions vellmark asks: yes or no in a box of its own, and which
// description.ext to open. Both can be answered by a test instead of the user.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vellmark::askUser {

// Asks `text` with the buttons "Ja" and "Nein"; "Nein" is the default, so
// Enter and Escape both answer no. True for yes.
bool yesNo(QWidget* owner, const QString& title, const QString& text);

// Asks for a description.ext with a file dialog that opens in `folder`.
// Returns the chosen file, or an empty text when the user cancels.
QString descriptionFile(QWidget* owner, const QString& folder);

// The name filters of that dialog. Their patterns match a name in any letter
// case ("Description.ext", "MISSION.EXT") also where the dialog compares
// case-sensitively, as the system's dialogs on Linux do.
QStringList descriptionNameFilters();

// Replace the question and the file dialog, for tests; an empty function
// restores them.
using YesNoHandler = std::function<bool(QWidget* owner, const QString& title, const QString& text)>;
using FileHandler = std::function<QString(QWidget* owner, const QString& folder)>;
void setYesNoHandler(YesNoHandler handler);
void setFileHandler(FileHandler handler);

} // namespace vellmark::askUser

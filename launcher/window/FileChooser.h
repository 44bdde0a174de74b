// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing a file to open or a file name to save under, through the system's
// file dialog. Every call goes through a replaceable handler so that tests can
// answer in place of a user without showing a modal dialog.

#include <QString>

#include <functional>

class QWidget;

namespace sarnhold {

struct FileChoice {
    enum Mode { Open, Save };
    Mode mode = Open;
    QString title;
    QString filter;    // e.g. "Presets (*.html *.htm)"
    QString suggested; // the file (or name) offered when it opens
    QWidget* owner = nullptr;
};

// Shows the dialog modally over `choice.owner`; returns the chosen file's path
// with "/" as separator, or an empty text when the user cancels.
QString chooseFile(const FileChoice& choice);

// Replaces the dialog, e.g. in tests. An empty function restores the real one.
using FileChooserHandler = std::function<QString(const FileChoice&)>;
void setFileChooserHandler(FileChooserHandler handler);

} // namespace sarnhold

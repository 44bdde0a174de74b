// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileChooser.h"

#include "platform/window/FileDialogSettingsGuard.h"

#include <QFileDialog>

namespace sarnhold {

namespace {

// A function-local static, so the handler exists on first use whatever the order of static
// initialisation; it is empty until replaced.
FileChooserHandler& handler() {
    static FileChooserHandler current;
    return current;
}

} // namespace

QString chooseFile(const FileChoice& choice) {
    // An installed handler answers every call, and no dialog is shown.
    if (handler())
        return handler()(choice);
    // Qt's shared settings stay as they were.
    const platform::FileDialogSettingsGuard untouched;
    if (choice.mode == FileChoice::Save)
        return QFileDialog::getSaveFileName(choice.owner, choice.title, choice.suggested,
                                            choice.filter);
    return QFileDialog::getOpenFileName(choice.owner, choice.title, choice.suggested,
                                        choice.filter);
}

void setFileChooserHandler(FileChooserHandler replacement) {
    // An empty function makes handler() false again, so chooseFile goes back to the system dialog.
    handler() = std::move(replacement);
}

} // namespace sarnhold

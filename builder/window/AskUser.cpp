// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/AskUser.h"

#include "platform/window/Desktop.h"
#include "platform/window/FileDialogSettingsGuard.h"

#include <QFileDialog>

namespace vellmark::askUser {
namespace {

YesNoHandler& yesNoHandler() {
    static YesNoHandler handler;
    return handler;
}

FileHandler& fileHandler() {
    static FileHandler handler;
    return handler;
}

} // namespace

bool yesNo(QWidget* owner, const QString& title, const QString& text) {
    if (yesNoHandler()) {
        return yesNoHandler()(owner, title, text);
    }
    return platform::askYesNo(owner, text, title);
}

QString descriptionFile(QWidget* owner, const QString& folder) {
    if (fileHandler()) {
        return fileHandler()(owner, folder);
    }
    // Qt's shared settings stay as they were.
    const platform::FileDialogSettingsGuard untouched;
    QFileDialog dialog(owner, QString::fromUtf8("description.ext öffnen"), folder);
    dialog.setObjectName(QStringLiteral("openDialog"));
    dialog.setFont(platform::sansSerif());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QString::fromUtf8("Missionsbeschreibung (description.ext *.ext)"),
                           QString::fromUtf8("Alle Dateien (*)")});
    dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("Datei:"));
    dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("Ö&ffnen"));
    dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

void setYesNoHandler(YesNoHandler handler) {
    yesNoHandler() = std::move(handler);
}

void setFileHandler(FileHandler handler) {
    fileHandler() = std::move(handler);
}

} // namespace vellmark::askUser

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

// "*.ext" as "*.[eE][xX][tT]": a pattern that ignores letter case wherever
// patterns are compared letter for letter.
QString anyCase(const QString& pattern) {
    QString out;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QStringList descriptionNameFilters() {
    // "*.ext" as well for the dialogs of Windows, whose patterns know no
    // "[...]" and ignore letter case anyway. The patterns stay out of sight
    // (HideNameFilterDetails): the name says what the choice offers.
    const QString ext = QStringLiteral("*.ext");
    return {QString::fromUtf8("Missionsbeschreibung, *.ext (%1 %2)").arg(ext, anyCase(ext)),
            QString::fromUtf8("Alle Dateien (*)")};
}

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
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(descriptionNameFilters());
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

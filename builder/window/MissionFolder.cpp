// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/MissionFolder.h"

#include "builder/core/MissionPlaces.h"
#include "platform/window/Desktop.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <filesystem>
#include <iostream>
#include <system_error>

namespace vellmark::missionFolder {
namespace {

Chooser& chooser() {
    static Chooser replaced;
    return replaced;
}

QString quoted(const QString& path) {
    return QString::fromUtf8("„%1“").arg(QDir::toNativeSeparators(path));
}

} // namespace

QString descriptionFilePath() {
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::current_path(failed);
    if (failed) {
        return {};
    }
    return QDir::toNativeSeparators(
        QString::fromStdU16String((folder / "description.ext").u16string()));
}

QString enter(const QString& folder) {
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.exists()) {
        return QString::fromUtf8("Den Ordner %1 gibt es nicht.").arg(quoted(folder));
    }
    if (!info.isDir()) {
        return QString::fromUtf8("%1 ist kein Ordner.").arg(quoted(folder));
    }
    const QString absolute = info.absoluteFilePath();
    if (!info.isWritable()) {
        return QString::fromUtf8("In den Ordner %1 kann Vellmark nicht schreiben.")
            .arg(quoted(absolute));
    }
    if (!QDir::setCurrent(absolute)) {
        return QString::fromUtf8("Der Ordner %1 lässt sich nicht öffnen.").arg(quoted(absolute));
    }
    return {};
}

int useArguments(const QStringList& arguments) {
    constexpr int kUsageFault = 2;
    if (arguments.isEmpty()) {
        return 0;
    }
    QString reason;
    if (arguments.size() > 1) {
        reason = QString::fromUtf8("Bitte nur einen Missionsordner angeben.");
    } else if (arguments.front().isEmpty()) {
        reason = QString::fromUtf8("Der Name des Missionsordners ist leer.");
    } else {
        reason = enter(arguments.front());
    }
    if (reason.isEmpty()) {
        return 0;
    }
    std::cerr << "vellmark: " << reason.toStdString() << "\n";
    platform::messageBox(nullptr, reason + QString::fromUtf8("\r\nVellmark wird beendet."),
                         QStringLiteral("Fehler"), platform::kMessageError);
    return kUsageFault;
}

QStringList places() {
    return places(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                  QDir::homePath());
}

QStringList places(const QString& userDocuments, const QString& home) {
    std::vector<std::filesystem::path> documents;
    if (!userDocuments.isEmpty()) {
        documents.emplace_back(userDocuments.toStdU16String());
    }
    for (const std::filesystem::path& proton :
         builder::protonDocumentsFolders(home.toStdU16String())) {
        documents.push_back(proton);
    }
    QStringList found;
    for (const std::filesystem::path& place : builder::missionPlaces(documents)) {
        found.append(QDir::toNativeSeparators(QString::fromStdU16String(place.u16string())));
    }
    return found;
}

QString choose(QWidget* owner, const QString& start) {
    if (chooser()) {
        return chooser()(owner, start);
    }
    const QStringList missionPlaces = places();
    const bool fromHome = QDir(start).canonicalPath() == QDir::home().canonicalPath();
    QFileDialog dialog(owner, QString::fromUtf8("Missionsordner wählen"),
                       fromHome && !missionPlaces.isEmpty() ? missionPlaces.front() : start);
    // Qt's own dialog, which lists the places beside the folders on every
    // system.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QList<QUrl> sidebar;
    for (const QString& place : missionPlaces) {
        sidebar.append(QUrl::fromLocalFile(QDir::fromNativeSeparators(place)));
    }
    sidebar.append(QUrl::fromLocalFile(QDir::homePath()));
    sidebar.append(QUrl::fromLocalFile(start));
    dialog.setSidebarUrls(sidebar);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setFont(platform::sansSerif());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // German captions also where Qt's own German texts are not installed.
    dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("Ordner:"));
    dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("&Wählen"));
    dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

void setChooser(Chooser replacement) {
    chooser() = std::move(replacement);
}

} // namespace vellmark::missionFolder

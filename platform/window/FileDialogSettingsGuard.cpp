// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/FileDialogSettingsGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {

// Where Qt's file dialog reads and writes (QFileDialog's own choice).
constexpr auto kOrganization = "QtProject";
constexpr auto kGroup = "FileDialog";

} // namespace

FileDialogSettingsGuard::FileDialogSettingsGuard() {
    QSettings settings(QSettings::UserScope, QString::fromLatin1(kOrganization));
    // A file of its own where the system keeps settings in files; on
    // Windows the registry.
    if (!settings.fileName().startsWith(u'\\'))
        file_ = settings.fileName();
    fileExisted_ = !file_.isEmpty() && QFileInfo::exists(file_);
    settings.beginGroup(QString::fromLatin1(kGroup));
    for (const QString& key : settings.allKeys())
        before_.emplace_back(key, settings.value(key));
}

FileDialogSettingsGuard::~FileDialogSettingsGuard() {
    QSettings settings(QSettings::UserScope, QString::fromLatin1(kOrganization));
    const QString group = QString::fromLatin1(kGroup);
    settings.remove(group);
    if (!before_.empty()) {
        settings.beginGroup(group);
        for (const auto& [key, value] : before_)
            settings.setValue(key, value);
        settings.endGroup();
    }
    settings.sync();
    // A file made only for the dialog goes again once it holds nothing.
    if (!file_.isEmpty() && !fileExisted_ && settings.allKeys().isEmpty())
        QFile::remove(file_);
}

} // namespace platform

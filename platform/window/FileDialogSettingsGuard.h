// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's file dialog keeps its history, last folder, side bar and column
// widths in settings that every Qt program shares: on Windows in the registry
// under HKEY_CURRENT_USER\Software\QtProject\OrganizationDefaults\FileDialog,
// elsewhere in QtProject.conf in the user's configuration folder. Our
// programs leave nothing there: no trace once they are uninstalled, and
// nothing of another program's changed.

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace platform {

// While it lives, a file dialog may write its settings; when it ends, they
// are as they were when it was made (the values of before, or none at all).
// Make it before the dialog, so it ends after the dialog has written.
class FileDialogSettingsGuard {
  public:
    FileDialogSettingsGuard();
    FileDialogSettingsGuard(const FileDialogSettingsGuard&) = delete;
    FileDialogSettingsGuard& operator=(const FileDialogSettingsGuard&) = delete;
    ~FileDialogSettingsGuard();

  private:
    std::vector<std::pair<QString, QVariant>> before_;
    QString file_; // the settings file, where they are kept in one
    bool fileExisted_ = false;
};

} // namespace platform

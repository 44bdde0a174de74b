// SPDX-License-Identifier: GPL-3.0-or-later
// What Qt's file dialog writes into the settings all Qt programs share is
// taken back: another program's values stay, and where there were none,
// none are left (on Windows the registry of the test's own Wine prefix,
// elsewhere a configuration folder of the test's own).
#include "platform/window/FileDialogSettingsGuard.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using Values = std::map<QString, QVariant>;

// Everything kept under Qt's organisation-wide settings, as one map.
Values qtSettings() {
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    Values values;
    for (const QString& key : settings.allKeys())
        values[key] = settings.value(key);
    return values;
}

// A file dialog opened and cancelled, as the programs open theirs.
void openAndCancel(const QString& folder) {
    QFileDialog dialog(nullptr, QStringLiteral("Ordner wählen"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setSidebarUrls({QUrl::fromLocalFile(folder)});
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    dialog.exec();
}

struct GuardCase {
    const char* name;
    bool anotherProgramsValues; // another Qt program's dialog wrote there before
};

class FileDialogSettings : public ::testing::TestWithParam<GuardCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.clear();
        if (GetParam().anotherProgramsValues) {
            settings.setValue(QStringLiteral("FileDialog/history"),
                              QStringList{QStringLiteral("file:///anderswo")});
            settings.setValue(QStringLiteral("FileDialog/viewMode"), QStringLiteral("Detail"));
            settings.setValue(QStringLiteral("Andere/wert"), 7);
        }
        settings.sync();
        file = settings.fileName();
    }
    void TearDown() override {
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).clear();
        const QString standard =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, standard);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, standard);
    }

    QTemporaryDir config;
    QTemporaryDir browsed;
    QString file;
};

TEST_P(FileDialogSettings, WhatQtsFileDialogWritesIsTakenBack) {
    const Values before = qtSettings();
    const bool hadFile = QFileInfo::exists(file);
    // Left alone, the dialog writes its history and folder there.
    openAndCancel(browsed.path());
    const Values written = qtSettings();
    EXPECT_NE(written, before);
    EXPECT_EQ(written.count(QStringLiteral("FileDialog/qtVersion")), 1u);

    // Back to the state before, then once more with the guard.
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.clear();
        for (const auto& [key, value] : before)
            settings.setValue(key, value);
    }
    if (!hadFile && !file.startsWith(u'\\'))
        QFile::remove(file);
    {
        const platform::FileDialogSettingsGuard untouched;
        openAndCancel(browsed.path());
    }
    EXPECT_EQ(qtSettings(), before);
    if (!file.startsWith(u'\\')) {
        EXPECT_EQ(QFileInfo::exists(file), hadFile) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Before, FileDialogSettings,
                         ::testing::Values(GuardCase{"NothingThere", false},
                                           GuardCase{"AnotherProgramsValues", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

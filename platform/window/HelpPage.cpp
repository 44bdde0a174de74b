// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/HelpPage.h"

#include "platform/window/Desktop.h"

#include "kelvoran_build_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace platform {

QString helpPageFileName(const QString& program) {
    return program + QStringLiteral("-hilfe.html");
}

QStringList helpPageFolders(const QString& program) {
    return helpPageFolders(program, QCoreApplication::applicationDirPath());
}

// The second folder is the program folder joined with the build's KELVORAN_DATA_FROM_PROGRAM and
// "/help/de/<program>". cleanPath folds any "..": were that setting "../share", a program in
// "/usr/bin" would look in "/usr/share/help/de/vellmark".
QStringList helpPageFolders(const QString& program, const QString& programFolder) {
    return {programFolder,
            QDir::cleanPath(programFolder + QLatin1Char('/') +
                            QStringLiteral(KELVORAN_DATA_FROM_PROGRAM) +
                            QStringLiteral("/help/de/") + program)};
}

QString findHelpPage(const QString& program, const QStringList& folders) {
    // The first folder wins, so a page beside the program is used before the installed one.
    // isFile() passes over a folder or a missing entry of that name.
    for (const QString& folder : folders) {
        const QFileInfo page(QDir(folder), helpPageFileName(program));
        if (page.isFile()) {
            return page.absoluteFilePath();
        }
    }
    return QString();
}

QString webOrHelpAddress(const char* configured, const QString& program, const QString& section,
                         const QStringList& folders) {
    // A null pointer and an empty string both mean that no address was set at build time.
    if (configured && *configured) {
        return QString::fromUtf8(configured);
    }
    const QString page = findHelpPage(program, folders);
    if (page.isEmpty()) {
        return QString();
    }
    // fromLocalFile makes a file URL. FullyEncoded percent-encodes spaces and letters outside
    // ASCII, so the shell gets one valid address, with the section after "#".
    QUrl address = QUrl::fromLocalFile(page);
    if (!section.isEmpty()) {
        address.setFragment(section);
    }
    return address.toString(QUrl::FullyEncoded);
}

QString webOrHelpAddress(const char* configured, const QString& program, const QString& section) {
    return webOrHelpAddress(configured, program, section, helpPageFolders(program));
}

// The folders listed are always those of the running program, whatever folders were searched. The
// CR LF lines are left for messageBox to convert.
void reportMissingHelpPage(QWidget* owner, const QString& program) {
    messageBox(owner,
               QStringLiteral("Die Hilfeseite \u201E%1\u201C wurde nicht gefunden.\r\n"
                              "Gesucht in:\r\n%2\r\n"
                              "Bitte das Programm vollst\u00E4ndig neu installieren.")
                   .arg(helpPageFileName(program),
                        helpPageFolders(program).join(QStringLiteral("\r\n"))),
               QStringLiteral("Fehler"), kMessageError);
}

} // namespace platform

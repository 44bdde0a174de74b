// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The German help page that ships with each program, and the choice between it
// and a web address set when the program was built.
//
// Each program has one page, "<program>-hilfe.html": beside the program in the
// build folder and in the Windows zip, and in "<prefix>/share/help/de/<program>/"
// of an installation, where desktops keep the help of their programs.

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// "vellmark" gives "vellmark-hilfe.html".
QString helpPageFileName(const QString& program);

// The folders a program in `programFolder` looks in for its page, in this
// order: beside the program, then its installed help folder. Without
// `programFolder`, those of the running program.
QStringList helpPageFolders(const QString& program, const QString& programFolder);
QStringList helpPageFolders(const QString& program);

// The page's file in the first of `folders` that holds it; empty when none does.
QString findHelpPage(const QString& program, const QStringList& folders);

// What a help or web menu entry opens: `configured` when the build set an
// address, otherwise the help page's file address, at the anchor `section`
// when one is given. Empty when no address is set and the page is missing.
QString webOrHelpAddress(const char* configured, const QString& program,
                         const QString& section = QString());
QString webOrHelpAddress(const char* configured, const QString& program, const QString& section,
                         const QStringList& folders);

// Tells the user in German that the program's help page is not where it belongs.
void reportMissingHelpPage(QWidget* owner, const QString& program);

} // namespace platform

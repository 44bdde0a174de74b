// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The module `internet`: opening a web page in the user's browser.

#include <QString>

class QWidget;

namespace vellmark::internet {

// Opens `address` with the desktop shell on behalf of `window`, with the
// hourglass meanwhile. Returns at once; a page that cannot be opened is not
// reported.
void openWebPage(QWidget* window, const QString& address);

} // namespace vellmark::internet

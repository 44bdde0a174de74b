// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Internet: opens one of the makers' web pages in the user's browser.

#include <QString>

class QWidget;

namespace sarnhold::Internet {

// The desktop shell's "Open" on `address` on behalf of `owner`, with the
// hourglass meanwhile. Neither waits for the browser nor reports its result.
void openWebPage(QWidget* owner, const QString& address);

} // namespace sarnhold::Internet

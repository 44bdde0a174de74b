// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/internet.h"

#include "platform/window/Desktop.h"

namespace vellmark::internet {

// Forwards both arguments unchanged to the platform layer, which does the work.
void openWebPage(QWidget* window, const QString& address) {
    platform::openWebPage(window, address);
}

} // namespace vellmark::internet

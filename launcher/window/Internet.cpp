// SPDX-License-Identifier: GPL-3.0-or-later
#include "Internet.h"

#include "platform/window/Desktop.h"

namespace sarnhold::Internet {

// Hands both arguments unchanged to the platform layer's openWebPage.
void openWebPage(QWidget* owner, const QString& address) {
    platform::openWebPage(owner, address);
}

} // namespace sarnhold::Internet

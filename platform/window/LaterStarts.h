// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bringing the running window to the front when the program is started again.

#include "platform/system/SingleInstance.h"

class QWidget;

namespace platform {

// Watches `instance` (the first copy) and, each time a later start asks,
// shows `window` again: restored when minimised, raised and activated.
void showOnLaterStarts(SingleInstance& instance, QWidget* window);

// What a later start does to the window: restore, raise, activate.
void bringToFront(QWidget* window);

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Windows icon file (.ico) holding one picture per size, each stored as
// PNG, which Windows reads in icon files since Vista.

#include <QByteArray>
#include <QImage>

#include <vector>

namespace windows {

// The bytes of an .ico file with `pictures` in the given order; each must be
// square and at most 256 pixels wide. Empty when a picture cannot be stored.
QByteArray iconFile(const std::vector<QImage>& pictures);

} // namespace windows

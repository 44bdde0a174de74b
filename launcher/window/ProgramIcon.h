// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The launcher's program icon, drawn in code so the program ships no image
// file: a start triangle in a sight on an olive tile.

#include <QIcon>
#include <QImage>

class QPainter;

namespace sarnhold {

// Paints the icon into a square of `size` pixels at the painter's origin; it
// is drawn as shapes on a 64 x 64 grid, so any paint device can take it, an
// SVG file included. Below 24 pixels it leaves out the cross hairs.
void paintProgramIcon(QPainter& painter, int size);

// The icon at `size` x `size` pixels, transparent around the rounded tile.
// The same size always gives the same picture.
QImage drawProgramIcon(int size);

// The icon at the sizes a window shows it (16 to 64 pixels), as the
// windows' icon.
QIcon programIcon();

} // namespace sarnhold

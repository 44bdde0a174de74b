// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures the builder draws for itself: the splash window's map excerpt
// and the program icon. Both are computed, so the program ships no image file.

#include <QIcon>
#include <QImage>

namespace vellmark {

// A topographic map excerpt of `width` x `height` pixels: terrain colours by
// height, contour lines, a river, a road and a grid with its square numbers.
// The same size always gives the same picture.
QImage drawMapExcerpt(int width, int height);

// The program icon at `size` x `size` pixels: a map tile with contour rings
// and a position marker.
QImage drawProgramIcon(int size);

// The program icon at the sizes a window shows.
QIcon programIcon();

} // namespace vellmark

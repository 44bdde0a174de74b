#pragma once
// The launcher's program icon, drawn in code so the program ships no image
// file: a start triangle in a sight on an olive tile.

#include <QIcon>
#include <QImage>

namespace sarnhold {

// The icon at `size` x `size` pixels, transparent around the rounded tile.
// The same size always gives the same picture.
QImage drawProgramIcon(int size);

// The icon at every size the desktop asks for, as the windows' icon.
QIcon programIcon();

} // namespace sarnhold

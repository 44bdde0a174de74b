// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader meets of the window's editable drop-downs. Qt names an
// editable drop-down on Linux by the text in its edit field, so each of the
// 85 count drop-downs would be read as "0, Kombinationsfeld"; here the
// drop-down is named by its accessible name (the weapon, magazine or field
// beside it), its text is its value, and the label beside it stays its
// labelled-by relation (QLabel::setBuddy).

class QComboBox;

namespace vellmark::dropDownAccessible {

// Lets screen readers meet `dropDown` as described above. The first call
// installs the accessibility factory for the whole program.
void nameByLabel(QComboBox* dropDown);

} // namespace vellmark::dropDownAccessible

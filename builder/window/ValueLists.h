// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Filling the editable drop-downs with their value lists.

#include <QStringList>

class QComboBox;
class QStringListModel;

namespace vellmark::ValueLists {

// Appends the decimal texts of 0, step, 2*step, ..., (count - 1)*step to the
// end of `list`, then selects entry `selectedIndex` (zero-based), which also
// becomes the drop-down's text.
void fillFromZero(QComboBox* list, int step, int count, int selectedIndex);

// The same with the entries step, 2*step, ..., count*step.
void fillFromStep(QComboBox* list, int step, int count, int selectedIndex);

// Appends `entries` in one go and selects entry `selectedIndex`.
void fill(QComboBox* list, const QStringList& entries, int selectedIndex);

// Lets `list` show the entries of `model`, which may serve several
// drop-downs at once, and selects entry `selectedIndex`. The drop-down must
// never insert into it: typed texts stay in the edit field only.
void showModel(QComboBox* list, QStringListModel* model, int selectedIndex);

} // namespace vellmark::ValueLists

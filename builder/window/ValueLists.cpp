// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/ValueLists.h"

#include <QComboBox>
#include <QStringListModel>

namespace vellmark::ValueLists {
namespace {

// Builds `count` decimal texts, first, first + step, first + 2*step and so on, working in long
// long so that k * step cannot overflow int; for example first 5, step 5, count 3 gives "5", "10",
// "15", and a count of zero or less gives an empty list.
QStringList series(int first, int step, int count) {
    QStringList texts;
    texts.reserve(count > 0 ? count : 0);
    for (int k = 0; k < count; ++k) {
        texts.append(
            QString::number(static_cast<long long>(first) + static_cast<long long>(k) * step));
    }
    return texts;
}

} // namespace

void fillFromZero(QComboBox* list, int step, int count, int selectedIndex) {
    fill(list, series(0, step, count), selectedIndex);
}

void fillFromStep(QComboBox* list, int step, int count, int selectedIndex) {
    fill(list, series(step, step, count), selectedIndex);
}

// addItems appends after any entries already present, so `selectedIndex` counts from the
// drop-down's first entry, earlier ones included; selecting comes after adding so that the index
// already exists.
void fill(QComboBox* list, const QStringList& entries, int selectedIndex) {
    list->addItems(entries);
    list->setCurrentIndex(selectedIndex);
}

void showModel(QComboBox* list, QStringListModel* model, int selectedIndex) {
    // Selecting after setModel matters, because switching the model resets the current entry.
    list->setModel(model);
    list->setCurrentIndex(selectedIndex);
}

} // namespace vellmark::ValueLists

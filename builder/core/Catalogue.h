// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed lists of weapons and magazines whose numbers a mission can set,
// with everything the window needs to lay out its "&Waffen" and "&Munition"
// tabs. Nothing adds, removes or reorders rows while the program runs.

#include "builder/core/MissionSettings.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace builder {

// A point in pixels at 96 dots per inch from the top left corner of the tab
// control.
struct Point {
    int x = 0;
    int y = 0;
};

// Where a category stands on its tab: columns 1 to 4 from left to right, or
// the "Allgemeine Waffen" group below columns 2 and 3 of the "&Munition" tab.
enum class CatalogueColumn { Column1 = 1, Column2, Column3, Column4, BelowColumns2And3 };

// One row of the catalogue.
struct CatalogueEntry {
    // Exactly as description.ext receives it and the row's label shows it;
    // some names end in a space, which belongs to the name.
    std::string_view className;
    std::string_view category;      // heading under which the row stands
    std::string_view countSelector; // drop-down showing the count, e.g. "Combo11"
    CatalogueColumn column;
    Point labelAt;    // the row's label (font: "MS Sans Serif" 8.25 pt bold)
    Point dropDownAt; // the row's count drop-down
};

// Every count drop-down is this size in pixels.
inline constexpr int kCountDropDownWidth = 57;
inline constexpr int kCountDropDownHeight = 21;

// Row i is shown by label `Label27`(i) and drop-down Combo11 + i and counted
// in weaponCounts[i].
extern const std::array<CatalogueEntry, kWeaponRows> catalogueWeapons;
// Row j is shown by label `Label29`(j) and drop-down Combo53 + j and counted
// in magazineCounts[j].
extern const std::array<CatalogueEntry, kMagazineRows> catalogueMagazines;

// A category heading above its rows on one of the two tabs.
struct CategoryHeading {
    CatalogueColumn column;
    std::string_view text;
    // The heading label's name: `controlName` alone when `controlIndex` is -1
    // (e.g. "Label105"), otherwise the array member controlName(controlIndex).
    std::string_view controlName;
    int controlIndex;
    std::size_t firstRow; // first and last catalogue row under the heading
    std::size_t lastRow;
    Point at;
    double pointSize; // bold; 9.75 or 12
    bool italic;
};

// Headings of the "&Waffen" tab (16) and the "&Munition" tab (18), in the
// order of the rows they head.
extern const std::array<CategoryHeading, 16> catalogueWeaponHeadings;
extern const std::array<CategoryHeading, 18> catalogueMagazineHeadings;

} // namespace builder

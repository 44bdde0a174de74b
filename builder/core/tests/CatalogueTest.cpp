// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace builder {
namespace {

// Builds the expected drop-down name from its number, so 11 gives "Combo11" and 53 gives
// "Combo53".
std::string comboName(int number) {
    return "Combo" + std::to_string(number);
}

// Collects a list's class names into a set, which drops duplicates; its size equals the row count
// only when every name is distinct. The set is sorted, which the intersection below relies on.
template <std::size_t N>
std::set<std::string_view> namesOf(const std::array<CatalogueEntry, N>& rows) {
    std::set<std::string_view> names;
    for (const CatalogueEntry& row : rows)
        names.insert(row.className);
    return names;
}

// Counts the rows whose class name ends in a space. back() needs every className to be non-empty.
template <std::size_t N> std::size_t trailingSpaces(const std::array<CatalogueEntry, N>& rows) {
    return static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [](const auto& row) { return row.className.back() == ' '; }));
}

// Weapon row i must use drop-down 11 + i and magazine row j must use 53 + j. So weapon row 24 uses
// "Combo35" and magazine row 17 uses "Combo70", as the spot checks further down confirm.
TEST(Catalogue, RowsAreCountedInConsecutiveDropDowns) {
    for (std::size_t i = 0; i < catalogueWeapons.size(); ++i)
        EXPECT_EQ(catalogueWeapons[i].countSelector, comboName(11 + static_cast<int>(i))) << i;
    for (std::size_t j = 0; j < catalogueMagazines.size(); ++j)
        EXPECT_EQ(catalogueMagazines[j].countSelector, comboName(53 + static_cast<int>(j))) << j;
}

TEST(Catalogue, ClassNamesAreUniqueAndKeepTheirTrailingSpace) {
    EXPECT_EQ(namesOf(catalogueWeapons).size(), catalogueWeapons.size());
    EXPECT_EQ(namesOf(catalogueMagazines).size(), catalogueMagazines.size());
    // The trailing space is part of the stored name, so these counts fix how many names carry it:
    // 19 weapons and 4 magazines.
    EXPECT_EQ(trailingSpaces(catalogueWeapons), 19u);
    EXPECT_EQ(trailingSpaces(catalogueMagazines), 4u);

    // set_intersection needs both ranges sorted, which std::set provides, so the expected shared
    // names are listed in ascending byte order. Because the trailing space belongs to the name,
    // "M136 " has to match in both lists with its space.
    std::vector<std::string_view> shared;
    const auto weapons = namesOf(catalogueWeapons);
    const auto magazines = namesOf(catalogueMagazines);
    std::set_intersection(weapons.begin(), weapons.end(), magazines.begin(), magazines.end(),
                          std::back_inserter(shared));
    EXPECT_EQ(shared, (std::vector<std::string_view>{"JAVELIN ", "M136 ", "STINGER ", "STRELA"}));

    for (const auto* list : {&weapons, &magazines})
        for (std::string_view name : *list) {
            // Strips at most one trailing space, then requires the rest to be letters, digits or
            // underscores. The cast to unsigned char keeps isalnum defined for bytes above 127.
            std::string_view body = name.back() == ' ' ? name.substr(0, name.size() - 1) : name;
            EXPECT_TRUE(std::all_of(body.begin(), body.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            })) << name;
        }
}

// Pins single rows by index where names or drop-downs are close to one another. Weapon 24 and
// magazine 17 share the name "M136 " but use different drop-downs. "STRELA" carries no trailing
// space.
TEST(Catalogue, RowsThatAreEasilyMistaken) {
    EXPECT_EQ(catalogueWeapons[7].className, "G36C ");
    EXPECT_EQ(catalogueWeapons[24].className, "M136 ");
    EXPECT_EQ(catalogueWeapons[24].countSelector, "Combo35");
    EXPECT_EQ(catalogueMagazines[17].className, "M136 ");
    EXPECT_EQ(catalogueMagazines[17].countSelector, "Combo70");
    EXPECT_EQ(catalogueMagazines[14].className, "10Rnd_127x99_m107");
    EXPECT_EQ(catalogueWeapons[21].className, "M107 ");
    EXPECT_EQ(catalogueWeapons[41].className, "STRELA");
    EXPECT_EQ(catalogueWeapons[41].countSelector, "Combo52");
    EXPECT_EQ(catalogueMagazines[42].className, "SmokeShellRed");
    EXPECT_EQ(catalogueMagazines[42].countSelector, "Combo95");
    EXPECT_EQ(catalogueMagazines[37].className, "Laserbatteries");
    EXPECT_EQ(catalogueMagazines[37].column, CatalogueColumn::BelowColumns2And3);
}

// The headings partition each list into runs of rows that share the heading's
// text and column, in index order; the window lays out the tabs from this.
template <std::size_t N, std::size_t H>
void expectHeadingsCoverRows(const std::array<CatalogueEntry, N>& rows,
                             const std::array<CategoryHeading, H>& headings) {
    // next is the row the following heading must start at. Starting at 0 and having to end at N
    // means the headings cover every row exactly once.
    std::size_t next = 0;
    for (const CategoryHeading& heading : headings) {
        SCOPED_TRACE(std::string(heading.text) + " at row " + std::to_string(heading.firstRow));
        EXPECT_EQ(heading.firstRow, next);
        // These are ASSERTs rather than EXPECTs because a reversed or out-of-range span would make
        // the loop below index past the array.
        ASSERT_LE(heading.firstRow, heading.lastRow);
        ASSERT_LT(heading.lastRow, N);
        for (std::size_t row = heading.firstRow; row <= heading.lastRow; ++row) {
            EXPECT_EQ(rows[row].category, heading.text) << row;
            EXPECT_EQ(rows[row].column, heading.column) << row;
            // A larger y lies lower, so each row's label must sit below its heading.
            EXPECT_GT(rows[row].labelAt.y, heading.at.y) << row;
        }
        next = heading.lastRow + 1;
    }
    EXPECT_EQ(next, N);
}

TEST(Catalogue, HeadingsStandAboveConsecutiveRowsOfTheirCategory) {
    {
        // The trace tells which of the two lists a failure belongs to.
        SCOPED_TRACE("Waffen");
        expectHeadingsCoverRows(catalogueWeapons, catalogueWeaponHeadings);
    }
    {
        SCOPED_TRACE("Munition");
        expectHeadingsCoverRows(catalogueMagazines, catalogueMagazineHeadings);
    }
}

TEST(Catalogue, HeadingControlsAndFonts) {
    // Weapon headings differ in control name, control index and font. Heading 5 has controlIndex
    // -1, and heading 0 is 9.75 pt upright, unlike the 12 pt italic heading 12.
    EXPECT_EQ(catalogueWeaponHeadings[5].controlName, "Label105");
    EXPECT_EQ(catalogueWeaponHeadings[5].controlIndex, -1);
    EXPECT_EQ(catalogueWeaponHeadings[11].controlName, "Label111");
    EXPECT_EQ(catalogueWeaponHeadings[12].text, "Allgemeine Waffen");
    EXPECT_EQ(catalogueWeaponHeadings[12].controlIndex, 10);
    EXPECT_DOUBLE_EQ(catalogueWeaponHeadings[12].pointSize, 12.0);
    EXPECT_TRUE(catalogueWeaponHeadings[12].italic);
    EXPECT_DOUBLE_EQ(catalogueWeaponHeadings[0].pointSize, 9.75);
    EXPECT_FALSE(catalogueWeaponHeadings[0].italic);
    // The "&Munition" headings are numbered out of screen order.
    EXPECT_EQ(catalogueMagazineHeadings[9].text, "Sturmgewehre");
    EXPECT_EQ(catalogueMagazineHeadings[9].controlIndex, 5);
    EXPECT_EQ(catalogueMagazineHeadings[17].controlIndex, 17);
    // Every magazine heading shares one control name and one font, so only controlIndex tells them
    // apart.
    for (const CategoryHeading& heading : catalogueMagazineHeadings) {
        EXPECT_EQ(heading.controlName, "Label30");
        EXPECT_DOUBLE_EQ(heading.pointSize, 12.0);
        EXPECT_TRUE(heading.italic);
    }
}

TEST(Catalogue, LabelsAndDropDownsOfARowShareTheirLine) {
    const auto check = [](const auto& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A row's label stands left of its drop-down and between 0 and 8 units lower, never
            // higher.
            EXPECT_LT(rows[i].labelAt.x, rows[i].dropDownAt.x) << i;
            EXPECT_LE(rows[i].labelAt.y - rows[i].dropDownAt.y, 8) << i;
            EXPECT_GE(rows[i].labelAt.y - rows[i].dropDownAt.y, 0) << i;
        }
    };
    check(catalogueWeapons);
    check(catalogueMagazines);
    // Row 33 is a case with a difference of exactly 0. Magazine row 40 is pinned to x 384 for its
    // label and x 504 for its drop-down.
    EXPECT_EQ(catalogueWeapons[33].labelAt.y, catalogueWeapons[33].dropDownAt.y);
    EXPECT_EQ(catalogueMagazines[40].labelAt.x, 384);
    EXPECT_EQ(catalogueMagazines[40].dropDownAt.x, 504);
}

} // namespace
} // namespace builder

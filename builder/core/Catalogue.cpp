// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/Catalogue.h"

namespace builder {

// clang-format off

// Class name, category, count drop-down, column, label at, drop-down at.
const std::array<CatalogueEntry, kWeaponRows> catalogueWeapons{{
    {"M16A2",            "Sturmgewehre",      "Combo11", CatalogueColumn::Column1, {48, 80},   {152, 72}},  // 0
    {"M16A4 ",           "Sturmgewehre",      "Combo12", CatalogueColumn::Column1, {48, 112},  {152, 104}}, // 1
    {"M16A4_ACG ",       "Sturmgewehre",      "Combo13", CatalogueColumn::Column1, {48, 144},  {152, 136}}, // 2
    {"M4",               "Sturmgewehre",      "Combo14", CatalogueColumn::Column1, {48, 176},  {152, 168}}, // 3
    {"M4AIM ",           "Sturmgewehre",      "Combo15", CatalogueColumn::Column1, {48, 208},  {152, 200}}, // 4
    {"M4A1 ",            "Sturmgewehre",      "Combo16", CatalogueColumn::Column1, {48, 240},  {152, 232}}, // 5
    {"G36K ",            "Sturmgewehre",      "Combo17", CatalogueColumn::Column1, {48, 272},  {152, 264}}, // 6
    {"G36C ",            "Sturmgewehre",      "Combo18", CatalogueColumn::Column1, {48, 304},  {152, 296}}, // 7
    {"G36A ",            "Sturmgewehre",      "Combo19", CatalogueColumn::Column1, {48, 336},  {152, 328}}, // 8
    {"M4A1SD",           "Sturmgewehre SD",   "Combo20", CatalogueColumn::Column1, {48, 400},  {152, 392}}, // 9
    {"M16A4_ACG_GL ",    "Sturmgewehre M203", "Combo21", CatalogueColumn::Column1, {48, 472},  {152, 464}}, // 10
    {"M4A1GL",           "Sturmgewehre M203", "Combo22", CatalogueColumn::Column1, {48, 504},  {152, 496}}, // 11
    {"M16A4GL",          "Sturmgewehre M203", "Combo23", CatalogueColumn::Column1, {48, 536},  {152, 528}}, // 12
    {"M4GL ",            "Sturmgewehre M203", "Combo24", CatalogueColumn::Column1, {48, 568},  {152, 560}}, // 13
    {"M16A2GL",          "Sturmgewehre M203", "Combo25", CatalogueColumn::Column1, {48, 600},  {152, 592}}, // 14
    {"MP5A5",            "Maschinenpistolen", "Combo26", CatalogueColumn::Column2, {248, 80},  {328, 72}},  // 15
    {"MP5SD ",           "Maschinenpistolen", "Combo27", CatalogueColumn::Column2, {248, 112}, {328, 104}}, // 16
    {"M249",             "Maschinengewehre",  "Combo28", CatalogueColumn::Column2, {248, 184}, {328, 176}}, // 17
    {"M240",             "Maschinengewehre",  "Combo29", CatalogueColumn::Column2, {248, 216}, {328, 208}}, // 18
    {"M4SPR ",           "Sniper",            "Combo30", CatalogueColumn::Column2, {248, 272}, {328, 264}}, // 19
    {"M24",              "Sniper",            "Combo31", CatalogueColumn::Column2, {248, 304}, {328, 296}}, // 20
    {"M107 ",            "Sniper",            "Combo32", CatalogueColumn::Column2, {248, 336}, {328, 328}}, // 21
    {"M9",               "Pistolen",          "Combo33", CatalogueColumn::Column2, {248, 400}, {328, 392}}, // 22
    {"M9SD",             "Pistolen",          "Combo34", CatalogueColumn::Column2, {248, 432}, {328, 424}}, // 23
    {"M136 ",            "Raketen",           "Combo35", CatalogueColumn::Column2, {248, 504}, {328, 496}}, // 24
    {"JAVELIN ",         "Raketen",           "Combo36", CatalogueColumn::Column2, {248, 536}, {328, 528}}, // 25
    {"STINGER ",         "Raketen",           "Combo37", CatalogueColumn::Column2, {248, 568}, {328, 560}}, // 26
    {"AK47",             "Sturmgewehre",      "Combo38", CatalogueColumn::Column3, {416, 80},  {520, 72}},  // 27
    {"AKS74U",           "Sturmgewehre",      "Combo39", CatalogueColumn::Column3, {416, 112}, {520, 104}}, // 28
    {"AKS74PSO ",        "Sturmgewehre",      "Combo40", CatalogueColumn::Column3, {416, 144}, {520, 136}}, // 29
    {"AKS74UN",          "Sturmgewehre SD",   "Combo41", CatalogueColumn::Column3, {416, 208}, {520, 200}}, // 30
    {"AK74GL",           "Sturmgewehre GP25", "Combo42", CatalogueColumn::Column3, {416, 272}, {520, 264}}, // 31
    {"PK",               "Maschinengewehre",  "Combo43", CatalogueColumn::Column3, {416, 344}, {520, 336}}, // 32
    {"Laserdesignator ", "Allgemeine Waffen", "Combo44", CatalogueColumn::Column3, {416, 432}, {520, 432}}, // 33
    {"NVGoggles ",       "Allgemeine Waffen", "Combo45", CatalogueColumn::Column3, {416, 464}, {520, 464}}, // 34
    {"Binocular ",       "Allgemeine Waffen", "Combo46", CatalogueColumn::Column3, {416, 496}, {520, 496}}, // 35
    {"SVD",              "Sniper",            "Combo47", CatalogueColumn::Column4, {584, 80},  {664, 72}},  // 36
    {"KSVK",             "Sniper",            "Combo48", CatalogueColumn::Column4, {584, 112}, {664, 104}}, // 37
    {"Makarov",          "Pistolen",          "Combo49", CatalogueColumn::Column4, {584, 184}, {664, 176}}, // 38
    {"MakarovSD",        "Pistolen",          "Combo50", CatalogueColumn::Column4, {584, 216}, {664, 208}}, // 39
    {"RPG7V",            "Raketen",           "Combo51", CatalogueColumn::Column4, {584, 288}, {664, 280}}, // 40
    {"STRELA",           "Raketen",           "Combo52", CatalogueColumn::Column4, {584, 320}, {664, 312}}, // 41
}};

// Row j is counted in magazineCounts[j] and written under class Magazines in this order. Names
// such as "30Rnd_556x45_G36 " and "M136 " keep their trailing space, so it reaches the file too.
// Rows 37 to 42 form the group below columns 2 and 3. Their labels start at x 216 and 384, and
// their drop-downs at x 312 and 504.
const std::array<CatalogueEntry, kMagazineRows> catalogueMagazines{{
    {"30Rnd_556x45_Stanag",   "Sturmgewehre",      "Combo53", CatalogueColumn::Column1,           {8, 80},    {144, 72}},  // 0
    {"20Rnd_556x45_Stanag",   "Sturmgewehre",      "Combo54", CatalogueColumn::Column1,           {8, 112},   {144, 104}}, // 1
    {"30Rnd_556x45_G36 ",     "Sturmgewehre",      "Combo55", CatalogueColumn::Column1,           {8, 144},   {144, 136}}, // 2
    {"30Rnd_556x45_StanagSD", "Sturmgewehre SD",   "Combo56", CatalogueColumn::Column1,           {8, 200},   {160, 192}}, // 3
    {"FlareWhite_M203",       "Sturmgewehre M203", "Combo57", CatalogueColumn::Column1,           {8, 272},   {120, 264}}, // 4
    {"FlareGreen_M203",       "Sturmgewehre M203", "Combo58", CatalogueColumn::Column1,           {8, 304},   {120, 296}}, // 5
    {"FlareRed_M203",         "Sturmgewehre M203", "Combo59", CatalogueColumn::Column1,           {8, 336},   {120, 328}}, // 6
    {"FlareYellow_M203",      "Sturmgewehre M203", "Combo60", CatalogueColumn::Column1,           {8, 368},   {120, 360}}, // 7
    {"1Rnd_HE_M203",          "Sturmgewehre M203", "Combo61", CatalogueColumn::Column1,           {8, 400},   {120, 392}}, // 8
    {"30Rnd_9x19_MP5",        "Maschinenpistolen", "Combo62", CatalogueColumn::Column1,           {8, 464},   {136, 456}}, // 9
    {"30Rnd_9x19_MP5SD",      "Maschinenpistolen", "Combo63", CatalogueColumn::Column1,           {8, 496},   {136, 488}}, // 10
    {"200Rnd_556x45_M249",    "Maschinengewehre",  "Combo64", CatalogueColumn::Column1,           {8, 568},   {144, 560}}, // 11
    {"100Rnd_762x51_M240",    "Maschinengewehre",  "Combo65", CatalogueColumn::Column1,           {8, 600},   {144, 592}}, // 12
    {"5Rnd_762x51_M24",       "Sniper",            "Combo66", CatalogueColumn::Column2,           {224, 80},  {336, 72}},  // 13
    {"10Rnd_127x99_m107",     "Sniper",            "Combo67", CatalogueColumn::Column2,           {224, 112}, {352, 104}}, // 14
    {"15Rnd_9x19_M9",         "Pistolen",          "Combo68", CatalogueColumn::Column2,           {224, 168}, {344, 160}}, // 15
    {"15Rnd_9x19_M9SD",       "Pistolen",          "Combo69", CatalogueColumn::Column2,           {224, 200}, {344, 192}}, // 16
    {"M136 ",                 "Raketen",           "Combo70", CatalogueColumn::Column2,           {224, 272}, {288, 264}}, // 17
    {"JAVELIN ",              "Raketen",           "Combo71", CatalogueColumn::Column2,           {224, 304}, {288, 296}}, // 18
    {"STINGER ",              "Raketen",           "Combo72", CatalogueColumn::Column2,           {224, 336}, {288, 328}}, // 19
    {"HandGrenadeTimed",      "Handgranaten",      "Combo73", CatalogueColumn::Column2,           {224, 408}, {344, 400}}, // 20
    {"30Rnd_545x39_AK",       "Sturmgewehre",      "Combo74", CatalogueColumn::Column3,           {424, 80},  {536, 72}},  // 21
    {"30Rnd_545x39_AKSD",     "Sturmgewehre SD",   "Combo75", CatalogueColumn::Column3,           {424, 144}, {552, 136}}, // 22
    {"FlareWhite_GP25",       "Sturmgewehre GP25", "Combo76", CatalogueColumn::Column3,           {424, 208}, {536, 200}}, // 23
    {"FlareGreen_GP25",       "Sturmgewehre GP25", "Combo77", CatalogueColumn::Column3,           {424, 240}, {536, 232}}, // 24
    {"FlareRed_GP25",         "Sturmgewehre GP25", "Combo78", CatalogueColumn::Column3,           {424, 272}, {536, 264}}, // 25
    {"FlareYellow_GP25",      "Sturmgewehre GP25", "Combo79", CatalogueColumn::Column3,           {424, 304}, {536, 296}}, // 26
    {"1Rnd_HE_GP25",          "Sturmgewehre GP25", "Combo80", CatalogueColumn::Column3,           {424, 336}, {536, 328}}, // 27
    {"100Rnd_762x54_PK",      "Maschinengewehre",  "Combo81", CatalogueColumn::Column3,           {424, 408}, {544, 400}}, // 28
    {"10Rnd_762x54_SVD",      "Sniper",            "Combo82", CatalogueColumn::Column4,           {608, 80},  {736, 72}},  // 29
    {"5Rnd_127x108_KSVK",     "Sniper",            "Combo83", CatalogueColumn::Column4,           {608, 112}, {736, 104}}, // 30
    {"8Rnd_9x18_Makarov",     "Pistolen",          "Combo84", CatalogueColumn::Column4,           {608, 184}, {744, 176}}, // 31
    {"8Rnd_9x18_MakarovSD",   "Pistolen",          "Combo85", CatalogueColumn::Column4,           {608, 216}, {744, 208}}, // 32
    {"PG7V",                  "Raketen",           "Combo86", CatalogueColumn::Column4,           {608, 288}, {672, 280}}, // 33
    {"PG7VR",                 "Raketen",           "Combo87", CatalogueColumn::Column4,           {608, 320}, {672, 312}}, // 34
    {"STRELA",                "Raketen",           "Combo88", CatalogueColumn::Column4,           {608, 352}, {672, 344}}, // 35
    {"HandGrenade",           "Handgranaten",      "Combo89", CatalogueColumn::Column4,           {608, 424}, {696, 416}}, // 36
    {"Laserbatteries",        "Allgemeine Waffen", "Combo90", CatalogueColumn::BelowColumns2And3, {216, 496}, {312, 488}}, // 37
    {"PipeBomb",              "Allgemeine Waffen", "Combo91", CatalogueColumn::BelowColumns2And3, {216, 528}, {312, 520}}, // 38
    {"Mine",                  "Allgemeine Waffen", "Combo92", CatalogueColumn::BelowColumns2And3, {216, 560}, {312, 552}}, // 39
    {"SmokeShell",            "Allgemeine Waffen", "Combo93", CatalogueColumn::BelowColumns2And3, {384, 496}, {504, 488}}, // 40
    {"SmokeShellGreen",       "Allgemeine Waffen", "Combo94", CatalogueColumn::BelowColumns2And3, {384, 528}, {504, 520}}, // 41
    {"SmokeShellRed",         "Allgemeine Waffen", "Combo95", CatalogueColumn::BelowColumns2And3, {384, 560}, {504, 552}}, // 42
}};

// Column, text, control name and index, first and last row, at, point size,
// italic.
const std::array<CategoryHeading, 16> catalogueWeaponHeadings{{
    {CatalogueColumn::Column1, "Sturmgewehre",      "Label28",  0,  0,  8,  {48, 56},   9.75, false},
    {CatalogueColumn::Column1, "Sturmgewehre SD",   "Label28",  1,  9,  9,  {48, 376},  9.75, false},
    {CatalogueColumn::Column1, "Sturmgewehre M203", "Label28",  2,  10, 14, {48, 440},  9.75, false},
    {CatalogueColumn::Column2, "Maschinenpistolen", "Label28",  3,  15, 16, {248, 56},  9.75, false},
    {CatalogueColumn::Column2, "Maschinengewehre",  "Label28",  4,  17, 18, {248, 152}, 9.75, false},
    {CatalogueColumn::Column2, "Sniper",            "Label105", -1, 19, 21, {248, 240}, 9.75, false},
    {CatalogueColumn::Column2, "Pistolen",          "Label28",  5,  22, 23, {248, 376}, 9.75, false},
    {CatalogueColumn::Column2, "Raketen",           "Label28",  6,  24, 26, {248, 472}, 9.75, false},
    {CatalogueColumn::Column3, "Sturmgewehre",      "Label28",  7,  27, 29, {416, 56},  9.75, false},
    {CatalogueColumn::Column3, "Sturmgewehre SD",   "Label28",  8,  30, 30, {416, 184}, 9.75, false},
    {CatalogueColumn::Column3, "Sturmgewehre GP25", "Label28",  9,  31, 31, {416, 248}, 9.75, false},
    {CatalogueColumn::Column3, "Maschinengewehre",  "Label111", -1, 32, 32, {416, 312}, 9.75, false},
    {CatalogueColumn::Column3, "Allgemeine Waffen", "Label28",  10, 33, 35, {416, 400}, 12.0, true},
    {CatalogueColumn::Column4, "Sniper",            "Label28",  11, 36, 37, {584, 56},  9.75, false},
    {CatalogueColumn::Column4, "Pistolen",          "Label28",  12, 38, 39, {584, 152}, 9.75, false},
    {CatalogueColumn::Column4, "Raketen",           "Label28",  13, 40, 41, {584, 256}, 9.75, false},
}};

// The firstRow to lastRow ranges run without gap or overlap from row 0 to row 42, so each magazine
// row sits under exactly one heading. The Label30 indices 0 to 17 each occur once but do not
// follow row order; for example, column 3 has SD at 7 before GP25 at 6. Every heading here is 12
// pt italic, while most weapon headings are 9.75 pt upright.
const std::array<CategoryHeading, 18> catalogueMagazineHeadings{{
    {CatalogueColumn::Column1,           "Sturmgewehre",      "Label30", 0,  0,  2,  {8, 48},    12.0, true},
    {CatalogueColumn::Column1,           "Sturmgewehre SD",   "Label30", 1,  3,  3,  {8, 176},   12.0, true},
    {CatalogueColumn::Column1,           "Sturmgewehre M203", "Label30", 2,  4,  8,  {8, 240},   12.0, true},
    {CatalogueColumn::Column1,           "Maschinenpistolen", "Label30", 3,  9,  10, {8, 432},   12.0, true},
    {CatalogueColumn::Column1,           "Maschinengewehre",  "Label30", 4,  11, 12, {8, 536},   12.0, true},
    {CatalogueColumn::Column2,           "Sniper",            "Label30", 12, 13, 14, {224, 48},  12.0, true},
    {CatalogueColumn::Column2,           "Pistolen",          "Label30", 13, 15, 16, {224, 144}, 12.0, true},
    {CatalogueColumn::Column2,           "Raketen",           "Label30", 14, 17, 19, {224, 240}, 12.0, true},
    {CatalogueColumn::Column2,           "Handgranaten",      "Label30", 15, 20, 20, {224, 376}, 12.0, true},
    {CatalogueColumn::Column3,           "Sturmgewehre",      "Label30", 5,  21, 21, {424, 48},  12.0, true},
    {CatalogueColumn::Column3,           "Sturmgewehre SD",   "Label30", 7,  22, 22, {424, 112}, 12.0, true},
    {CatalogueColumn::Column3,           "Sturmgewehre GP25", "Label30", 6,  23, 27, {424, 176}, 12.0, true},
    {CatalogueColumn::Column3,           "Maschinengewehre",  "Label30", 8,  28, 28, {424, 376}, 12.0, true},
    {CatalogueColumn::Column4,           "Sniper",            "Label30", 16, 29, 30, {608, 48},  12.0, true},
    {CatalogueColumn::Column4,           "Pistolen",          "Label30", 9,  31, 32, {608, 152}, 12.0, true},
    {CatalogueColumn::Column4,           "Raketen",           "Label30", 10, 33, 35, {608, 256}, 12.0, true},
    {CatalogueColumn::Column4,           "Handgranaten",      "Label30", 11, 36, 36, {608, 392}, 12.0, true},
    {CatalogueColumn::BelowColumns2And3, "Allgemeine Waffen", "Label30", 17, 37, 42, {216, 464}, 12.0, true},
}};

// clang-format on

} // namespace builder

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mod presets of ArmA 3's official launcher: an HTML page that names each mod
// of a group's set, where it comes from ("Steam" with its Workshop address, or
// "Local") and the DLCs the set needs. The launcher reads such a page to tick
// exactly its mods, and writes one of the ticked mods in the same form.
//
// The page is read by a small strict reader of its structure, not by text
// patterns: tags and attributes in any order, character references, any line
// ends. Its size and the depth of its elements are bounded.

#include "launcher/core/LauncherSettings.h"
#include "launcher/core/Status.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// A preset holds a few hundred bytes per mod; a file beyond this is refused
// before it is read.
inline constexpr std::size_t maxPresetBytes = 4 * 1024 * 1024;
// Elements open inside each other at most; the official pages need fewer than ten.
inline constexpr std::size_t maxPresetDepth = 64;

struct PresetMod {
    std::string name;   // as the page names it
    bool steam = false; // from the Workshop; else a local mod
    std::string itemId; // the Workshop item number; empty for a local mod
    bool operator==(const PresetMod&) const = default;
};

struct PresetDlc {
    std::string name;
    std::string link; // its store address, as the page gives it
    bool operator==(const PresetDlc&) const = default;
};

struct Preset {
    std::string name; // the page's "arma:PresetName"; empty in a list export
    std::vector<PresetMod> mods;
    std::vector<PresetDlc> dlcs;
    bool operator==(const Preset&) const = default;
};

// The Workshop address of an item.
std::string workshopAddress(std::string_view itemId);

// Reads a preset page, or the page of the official launcher's list export
// ("arma:Type" "list", without a name); the error (German) says why a text is
// none. A page is read only when it arrived whole: a page that began as one
// (an XML declaration or <html>) and lacks its </html>, or whose mod table or
// DLC list's table breaks off, is refused as incomplete ("unvollständig").
// `work`, where given, receives how many bytes the reader looked at, counting
// each byte as often as it is looked at: its bound is a small multiple of the
// page's size, whatever the page holds.
Result<Preset> parsePreset(std::string_view html, std::size_t* work = nullptr);

// Reads the preset file at `file` (at most maxPresetBytes). A page without a
// name (a list export) is named by its file.
Result<Preset> readPreset(const std::filesystem::path& file);

// The page of a preset, in the official launcher's form, UTF-8, CR LF lines.
std::string presetPage(const Preset& preset);

// What an import did to the mod list.
struct PresetImport {
    std::vector<LauncherEntry> modFolders; // the new list
    std::size_t ticked = 0;                // entries ticked for the preset
    std::vector<std::string> added;        // entries added to the list
    std::vector<PresetMod> missing;        // mods neither in the list nor installed
    std::size_t dlcsTicked = 0;            // Creator DLCs ticked for the preset
    std::vector<PresetDlc> missingDlcs;    // Creator DLCs named but not installed
};

// Ticks exactly the preset's mods: a Workshop mod is the list's entry for its
// item number, else the installed item in one of `workshopFolders`; a local
// mod is the list's entry of its name (or whose last folder is that name),
// else a folder of that name in `gameFolder`. Found ones not yet in the list
// are added. A DLC row whose store address names a Creator DLC (by its
// number) ticks the list's entry of that DLC's folder, else its folder in
// `gameFolder`; a DLC found in neither is missing. The preset's Creator DLCs
// come first, then its mods, in the preset's order, then every other entry
// unticked, in its order before. A mod found nowhere is missing.
PresetImport importPreset(const Preset& preset, const std::vector<LauncherEntry>& modFolders,
                          const std::vector<std::string>& workshopFolders,
                          const std::string& gameFolder);

// The German message after an import: how many mods are ticked, every
// missing mod with its Workshop address, the missing Creator DLCs with their
// store addresses, and the other DLCs the preset names.
std::string presetImportMessage(const Preset& preset, const PresetImport& import);

// A preset of the ticked entries, in list order: a Workshop item as a Steam
// mod named by its meta.cpp or mod.cpp (else its number), a Creator DLC's
// folder as a DLC with its name and store address, any other entry as a local
// mod named by its last folder.
Preset presetOfTicked(const std::string& name, const std::vector<LauncherEntry>& modFolders);

// Writes presetPage(preset) to `file`, whole or not at all.
Status writePreset(const std::filesystem::path& file, const Preset& preset);

} // namespace launcher

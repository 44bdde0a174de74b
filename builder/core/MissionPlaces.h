// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the game keeps the user's missions: "missions" and "mpmissions" in
// "Arma 3" below the Documents folder, and the same below each further
// profile in "Arma 3 - Other Profiles/<profile>". On Linux the game runs in
// Proton, whose Windows user has a Documents folder inside the prefix of the
// game (Steam app 107410) in every Steam library.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

// The Documents folders of Proton's Windows user for the game, one for every
// Steam library listed below `home` (Steam's usual folders and its Flatpak's),
// each library once. Only prefixes that exist are given.
std::vector<std::filesystem::path> protonDocumentsFolders(const std::filesystem::path& home);

// The game's mission folders that exist below each of `documents`: first
// "Arma 3/missions" and "Arma 3/mpmissions", then the same for every profile
// in "Arma 3 - Other Profiles", profiles in name order.
std::vector<std::filesystem::path>
missionPlaces(const std::vector<std::filesystem::path>& documents);

// How the folder chooser names a place, so that the places of several
// profiles can be told apart: the folder's name and its profile,
// "missions (Standardprofil)", "mpmissions (Profil Jäger)", with ", Proton"
// added below a Proton prefix; a folder outside the game's layout by its
// name alone. The game writes a profile's name into its folder's name with
// "%" escapes of its UTF-8 bytes ("J%c3%a4ger%20Eins"), which are decoded.
// UTF-8.
std::string missionPlaceName(const std::filesystem::path& place);

// The missions in one place: the names of its folders that look like
// "name.map" (a dot with text on both sides), in name order.
std::vector<std::string> missionsIn(const std::filesystem::path& place);

} // namespace builder

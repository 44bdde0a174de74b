// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/MissionPlaces.h"

#include "platform/system/FileRead.h"
#include "platform/system/FolderListing.h"
#include "platform/system/Paths.h"
#include "platform/system/SteamFiles.h"

#include <algorithm>
#include <optional>

namespace builder {
namespace {

constexpr std::string_view kArmaAppId = "107410";

// A listing that worked tells that the folder exists.
bool folderExists(const std::filesystem::path& folder) {
    // Any failed listing counts as no folder, whether the path is missing, is a file, or cannot be
    // read.
    return platform::listFolder(folder).ok();
}

// Names come in byte order, which gives profiles and missions a fixed order.
std::vector<std::string> sortedNames(const std::filesystem::path& folder) {
    platform::FolderNames listed = platform::listFolder(folder);
    std::sort(listed.names.begin(), listed.names.end());
    return listed.names;
}

} // namespace

std::vector<std::filesystem::path> protonDocumentsFolders(const std::filesystem::path& home) {
    // An empty home would make every candidate relative to the current folder, so it gives no
    // folders.
    if (home.empty())
        return {};
    const std::filesystem::path flatpak = home / ".var/app/com.valvesoftware.Steam";
    // The five places where the Steam folder may lie, the Flatpak ones included; several may lead
    // to the same libraries.
    const std::filesystem::path steamFolders[] = {
        home / ".local/share/Steam", home / ".steam/steam", home / ".steam/root",
        flatpak / ".local/share/Steam", flatpak / "data/Steam"};
    std::vector<std::filesystem::path> documents;
    for (const std::filesystem::path& steam : steamFolders) {
        // A missing or unreadable library list, or one over 1 MiB, skips that candidate.
        const platform::FileContent vdf =
            platform::readWholeFile(steam / "steamapps/libraryfolders.vdf", 1024 * 1024);
        if (vdf.state != platform::FileState::Read)
            continue;
        std::vector<std::filesystem::path> libraries;
        // The older form of the file leaves out the Steam folder it lies in.
        if (platform::isOlderLibraryFoldersForm(vdf.bytes))
            libraries.push_back(steam);
        for (const std::string& library : platform::parseLibraryFolders(vdf.bytes))
            libraries.push_back(platform::pathFromUtf8(library));
        for (const std::filesystem::path& library : libraries) {
            const std::filesystem::path folder = library / "steamapps/compatdata" /
                                                 std::string(kArmaAppId) /
                                                 "pfx/drive_c/users/steamuser/Documents";
            const std::filesystem::path normal = folder.lexically_normal();
            // Comparing lexically normal paths drops a library reached from several candidates;
            // only prefixes whose Documents folder exists are kept.
            if (std::find(documents.begin(), documents.end(), normal) == documents.end() &&
                folderExists(normal))
                documents.push_back(normal);
        }
    }
    return documents;
}

std::vector<std::filesystem::path>
missionPlaces(const std::vector<std::filesystem::path>& documents) {
    std::vector<std::filesystem::path> places;
    auto addBoth = [&](const std::filesystem::path& profile) {
        // "missions" comes before "mpmissions" for each profile, and a place is added only once
        // and only if it exists.
        for (const char* kind : {"missions", "mpmissions"}) {
            const std::filesystem::path place = profile / kind;
            if (folderExists(place) &&
                std::find(places.begin(), places.end(), place) == places.end())
                places.push_back(place);
        }
    };
    for (const std::filesystem::path& folder : documents) {
        addBoth(folder / "Arma 3");
        const std::filesystem::path others = folder / "Arma 3 - Other Profiles";
        // Each folder below "Arma 3 - Other Profiles" is taken as a profile, in byte order of its
        // name.
        for (const std::string& profile : sortedNames(others))
            addBoth(others / platform::pathFromUtf8(profile));
    }
    return places;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%" with two hexadecimal digits stands for that byte; anything else,
// a lone "%" included, stands for itself.
std::string unescaped(std::string_view name) {
    std::string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Both digits must be present: in "a%4" the check i + 2 < size fails, so the "%4" stays as
        // written; "%c3%a4" becomes the bytes 0xC3 and 0xA4.
        if (name[i] == '%' && i + 2 < name.size() && hexValue(name[i + 1]) >= 0 &&
            hexValue(name[i + 2]) >= 0) {
            plain += static_cast<char>(hexValue(name[i + 1]) * 16 + hexValue(name[i + 2]));
            i += 2;
        } else {
            plain += name[i];
        }
    }
    return plain;
}

} // namespace

std::string missionPlaceName(const std::filesystem::path& place) {
    // A place given with a trailing separator ("…/missions/") has no filename, so its parent is
    // used.
    const std::filesystem::path folder = place.has_filename() ? place : place.parent_path();
    const std::string name = platform::utf8FromPath(folder.filename());
    const std::filesystem::path profile = folder.parent_path();
    std::string which;
    if (profile.filename() == "Arma 3") {
        which = "Standardprofil";
    } else if (profile.parent_path().filename() == "Arma 3 - Other Profiles") {
        which = "Profil " + unescaped(platform::utf8FromPath(profile.filename()));
    }
    // Any path part named "compatdata" marks the place as being below a Proton prefix.
    const bool proton = std::find(folder.begin(), folder.end(),
                                  std::filesystem::path("compatdata")) != folder.end();
    if (proton)
        which += which.empty() ? "Proton" : ", Proton";
    return which.empty() ? name : name + " (" + which + ")";
}

std::vector<std::string> missionsIn(const std::filesystem::path& place) {
    std::vector<std::string> missions;
    for (const std::string& name : sortedNames(place)) {
        // The last dot decides: "a.b" and "x.y.z" qualify, ".b", "a." and "ab" do not.
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
            continue;
        // Only folders are missions; files with a dotted name are passed over.
        if (folderExists(place / platform::pathFromUtf8(name)))
            missions.push_back(name);
    }
    return missions;
}

} // namespace builder

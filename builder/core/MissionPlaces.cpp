// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/MissionPlaces.h"

#include "platform/system/FileRead.h"
#include "platform/system/FolderListing.h"
#include "platform/system/Paths.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace builder {
namespace {

constexpr std::string_view kArmaAppId = "107410";

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// A listing that worked tells that the folder exists.
bool folderExists(const std::filesystem::path& folder) {
    return platform::listFolder(folder).ok();
}

std::vector<std::string> sortedNames(const std::filesystem::path& folder) {
    platform::FolderNames listed = platform::listFolder(folder);
    std::sort(listed.names.begin(), listed.names.end());
    return listed.names;
}

} // namespace

std::vector<std::string> parseSteamLibraryPaths(std::string_view vdf) {
    // The file is a tree of quoted keys with quoted values or blocks in
    // braces; only the quoted texts and the opening braces matter here.
    struct Token {
        std::string text;
        bool quoted;
    };
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < vdf.size();) {
        const char c = vdf[i];
        if (c == '"') {
            std::string text;
            ++i;
            while (i < vdf.size() && vdf[i] != '"') {
                if (vdf[i] == '\\' && i + 1 < vdf.size())
                    ++i;
                text += vdf[i++];
            }
            ++i;
            tokens.push_back({std::move(text), true});
        } else if (c == '{' || c == '}') {
            tokens.push_back({std::string(1, c), false});
            ++i;
        } else if (c == '/' && i + 1 < vdf.size() && vdf[i + 1] == '/') {
            while (i < vdf.size() && vdf[i] != '\n')
                ++i;
        } else {
            ++i;
        }
    }
    // Keys and values alternate; a key followed by a brace opens a block.
    // "path" is read in a library's block, a numbered value (the older form)
    // directly in the outer block.
    std::vector<std::string> paths;
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& key = tokens[i];
        if (!key.quoted) {
            depth += key.text == "{" ? 1 : -1;
            continue;
        }
        if (i + 1 >= tokens.size() || !tokens[i + 1].quoted)
            continue; // a block's name: the brace follows
        const std::string& value = tokens[++i].text;
        if (value.empty())
            continue;
        if ((depth == 2 && lower(key.text) == "path") || (depth == 1 && isNumber(key.text)))
            paths.push_back(value);
    }
    return paths;
}

std::vector<std::filesystem::path> protonDocumentsFolders(const std::filesystem::path& home) {
    if (home.empty())
        return {};
    const std::filesystem::path flatpak = home / ".var/app/com.valvesoftware.Steam";
    const std::filesystem::path steamFolders[] = {
        home / ".local/share/Steam", home / ".steam/steam", home / ".steam/root",
        flatpak / ".local/share/Steam", flatpak / "data/Steam"};
    std::vector<std::filesystem::path> documents;
    for (const std::filesystem::path& steam : steamFolders) {
        const platform::FileContent vdf =
            platform::readWholeFile(steam / "steamapps/libraryfolders.vdf", 1024 * 1024);
        if (vdf.state != platform::FileState::Read)
            continue;
        for (const std::string& library : parseSteamLibraryPaths(vdf.bytes)) {
            const std::filesystem::path folder =
                platform::pathFromUtf8(library) / "steamapps/compatdata" /
                std::string(kArmaAppId) / "pfx/drive_c/users/steamuser/Documents";
            const std::filesystem::path normal = folder.lexically_normal();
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
        for (const std::string& profile : sortedNames(others))
            addBoth(others / platform::pathFromUtf8(profile));
    }
    return places;
}

std::vector<std::string> missionsIn(const std::filesystem::path& place) {
    std::vector<std::string> missions;
    for (const std::string& name : sortedNames(place)) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
            continue;
        if (folderExists(place / platform::pathFromUtf8(name)))
            missions.push_back(name);
    }
    return missions;
}

} // namespace builder

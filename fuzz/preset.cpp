// SPDX-License-Identifier: GPL-3.0-or-later
// Presets of the official launcher. The first byte chooses:
// - even: the rest is a page as anyone might write it. Whatever it holds,
//   the reader ends, and a preset it reads is tidy and reads back the same
//   from the page written for it.
// - odd: the rest, cut at NUL bytes, describes a preset (its name, then one
//   mod or DLC per part); this target writes its page itself in one of the
//   forms the launcher's pages take (attributes in either order, either
//   quotes, entities for the special characters, LF or CR LF, comments and
//   style in between; the list export without a name) and the reader must
//   give back exactly that preset, and refuse the page cut off in its mod table.

#include "FuzzSupport.h"

#include "launcher/core/Preset.h"
#include "platform/system/Utf8.h"

#include <string>
#include <vector>

namespace {

using launcher::Preset;
using launcher::PresetDlc;
using launcher::PresetMod;

bool tidy(const std::string& text) {
    if (!platform::isValidUtf8(text) || text.find_first_of("\r\n\t") != std::string::npos)
        return false;
    if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
        return false;
    return text.find("  ") == std::string::npos;
}

bool digits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A name from raw bytes: letters, digits and the characters HTML escapes,
// with single blanks between words, none at either end; "M" when empty.
std::string nameFrom(std::string_view bytes) {
    return fuzz::wordsFrom(bytes, "abcXYZ019 &<>\"'#;=/._-()[]!", "M");
}

// Text escaped as a page may write it: named or numbered references.
std::string escaped(const std::string& text, bool numbered) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += numbered ? "&#38;" : "&amp;";
            break;
        case '<':
            out += numbered ? "&#x3C;" : "&lt;";
            break;
        case '>':
            out += numbered ? "&#62;" : "&gt;";
            break;
        case '"':
            out += numbered ? "&#34;" : "&quot;";
            break;
        case '\'':
            out += numbered ? "&#39;" : "&apos;";
            break;
        case ' ':
            out += numbered ? " " : "\n   ";
            break; // a line break is a blank too
        default:
            out += c;
        }
    }
    return out;
}

std::string attribute(const std::string& key, const std::string& value, bool single) {
    return " " + key + "=" + (single ? "'" : "\"") + value + (single ? "'" : "\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0) {
        const std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);
        const launcher::Result<Preset> read = launcher::parsePreset(page);
        if (!read.ok()) {
            fuzz::check(!read.error.empty() && read.value == Preset{},
                        "a refused page gives a reason and nothing else");
            return 0;
        }
        const Preset& preset = read.value;
        fuzz::check(tidy(preset.name), "the preset's name is tidy", fuzz::shown(preset.name));
        for (const PresetMod& mod : preset.mods) {
            fuzz::check(tidy(mod.name), "a mod's name is tidy", fuzz::shown(mod.name));
            fuzz::check(digits(mod.itemId) && (mod.steam || mod.itemId.empty()),
                        "only a Workshop mod has an item number, all digits",
                        fuzz::shown(mod.itemId));
            fuzz::check(!mod.name.empty() || !mod.itemId.empty(), "every mod names something");
        }
        for (const PresetDlc& dlc : preset.dlcs)
            fuzz::check(tidy(dlc.name) && !dlc.name.empty(), "a DLC's name is tidy",
                        fuzz::shown(dlc.name));
        // The page writes store addresses as the official pages do, with
        // "http://"; everything else reads back as it was.
        Preset expected = preset;
        for (PresetDlc& dlc : expected.dlcs)
            if (dlc.link.rfind("https://", 0) == 0)
                dlc.link = "http://" + dlc.link.substr(8);
        const launcher::Result<Preset> again = launcher::parsePreset(launcher::presetPage(preset));
        fuzz::check(again.ok() && again.value == expected, "the page written for it reads the same",
                    again.error);
        return 0;
    }

    const std::vector<std::string> parts = fuzz::parts(data + 1, size - 1, '\0', 64);
    const bool crlf = (data[0] & 2) != 0;
    const std::string eol = crlf ? "\r\n" : "\n";
    // The official launcher's list export: another type, and no name.
    const bool list = (data[0] & 4) != 0;
    Preset expected;
    expected.name = parts.empty() || list ? std::string() : nameFrom(parts[0]);
    std::string mods, dlcs;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty())
            continue;
        const auto how = static_cast<unsigned char>(parts[i][0]);
        const std::string name = nameFrom(std::string_view(parts[i]).substr(1));
        const bool swapped = how & 2, single = how & 4, numbered = how & 8;
        const std::string id = std::to_string(1000 + how * 7919u + i);
        const std::string link = "https://steamcommunity.com/sharedfiles/filedetails/?id=" + id;
        const std::string type =
            attribute("data-type", how & 16 ? "DlcContainer" : "ModContainer", single);
        const std::string row =
            swapped ? "<tr class=\"r\"" + type + ">" : "<tr" + type + " class=\"r\">";
        const std::string nameCell = "<td" + attribute("data-type", "DisplayName", single) + ">" +
                                     escaped(name, numbered) + "</td>" + eol;
        if (how & 16) {
            const std::string store = "https://store.steampowered.com/app/" + id;
            dlcs +=
                row + eol + nameCell + "<td><a" +
                (swapped
                     ? attribute("href", store, single) + attribute("data-type", "Link", single)
                     : attribute("data-type", "Link", single) + attribute("href", store, single)) +
                ">" + store + "</a></td></tr>" + eol;
            expected.dlcs.push_back({name, store});
        } else if (how & 1) {
            const std::string href = numbered ? link + "&amp;searchtext=" : link;
            mods +=
                row + eol + nameCell + "<td><!-- Quelle --><span" +
                attribute("class", swapped ? "from-steam mod" : "mod from-steam", single) +
                ">Steam</span></td>" + eol + "<td><a" +
                (swapped
                     ? attribute("href", href, single) + attribute("data-type", "Link", single)
                     : attribute("data-type", "Link", single) + attribute("href", href, single)) +
                ">" + link + "</a></td>" + eol + "</tr>" + eol;
            expected.mods.push_back({name, true, id});
        } else {
            // The official form links a local mod by its name in "data-meta".
            const std::string link = numbered
                                         ? "<td><span" + attribute("data-type", "Link", single) +
                                               attribute("data-meta",
                                                         "local:" + escaped(name, true) + "|" +
                                                             escaped(name, true) + "|",
                                                         single) +
                                               " /></td>"
                                         : (swapped ? "<td />" : "<td></td>");
            mods += row + eol + nameCell + "<td><span" + attribute("class", "from-local", single) +
                    ">Local</span></td>" + eol + link + eol + "</tr>" + eol;
            expected.mods.push_back({name, false, ""});
        }
    }
    const std::string page =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + eol + "<html>" + eol + "<head>" + eol +
        "<meta content=\"" + (list ? "list" : "preset") + "\" name=\"arma:Type\" />" + eol +
        (list ? std::string()
              : "<meta name=\"arma:PresetName\" content=\"" + escaped(expected.name, true) + "\">" +
                    eol) +
        "<style>td { content: \"</td>\"; }</style>" + eol + "</head>" + eol + "<body>" + eol +
        "<table>" + eol + mods + "</table>" + eol + "<table>" + eol + dlcs + "</table>" + eol +
        "</body>" + eol + "</html>" + eol;
    const launcher::Result<Preset> read = launcher::parsePreset(page);
    fuzz::check(read.ok(), "a page in the launcher's form is a preset", read.error + "\n" + page);
    fuzz::check(read.value == expected, "the page gives back the preset it was written for", page);
    // Cut off inside its mod table, the page is refused.
    const std::size_t rows = page.find("<table>") + 7;
    const std::size_t cut = rows + data[0] % (page.find("</table>") - rows + 1);
    const launcher::Result<Preset> cutOff = launcher::parsePreset(page.substr(0, cut));
    fuzz::check(!cutOff.ok() && cutOff.error.find("unvollst\xC3\xA4ndig") != std::string::npos,
                "a page cut off in its mod table is refused as incomplete", page.substr(0, cut));
    return 0;
}

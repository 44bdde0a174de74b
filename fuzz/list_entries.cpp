// SPDX-License-Identifier: GPL-3.0-or-later
// Adding entries to a list and removing them, the way the user and the mod
// folder search change the launcher's lists. The list a series of changes
// must leave, and what each change answers, are worked out here by a few
// lines of this target's own: a text is refused when empty, when the code
// page cannot hold it or it holds a line break (iconv decides, not the
// launcher), when the list holds it already, when it is one of the game's
// folder names, and when the list is full; otherwise it is appended
// unmarked. A removal takes out the current entry and makes the same place,
// or the new last entry, current.
//
// Input: the first byte sets the capacity (1 to 15, or none for 0); then
// changes separated by NUL bytes: "+text" adds, "-" and one byte removes at
// that place (255: none is current), "*" and one byte ticks that entry.

#include "CodePage.h"
#include "FuzzSupport.h"

#include "launcher/core/LauncherSettings.h"

#include <algorithm>
#include <limits>

namespace {

using namespace launcher;

const std::vector<std::string> gameFolders = {"-",          "AddOns",      "Campaigns",
                                              "Dta",        "Missions",    "MPMissions",
                                              "MPTemplates", "Templates",  "Keys"};

AddResult modelAdd(std::vector<std::pair<std::string, bool>>& list, const std::string& text,
                   std::size_t capacity) {
    if (text.empty())
        return AddResult::EmptyText;
    if (!fuzz::isUtf8(text) || text.find_first_of("\r\n") != std::string::npos ||
        !fuzz::referenceToWindows1252KeepingControls(text))
        return AddResult::Unstorable;
    if (std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.first == text; }))
        return AddResult::Duplicate;
    if (std::find(gameFolders.begin(), gameFolders.end(), text) != gameFolders.end())
        return AddResult::StandardName;
    if (list.size() >= capacity)
        return AddResult::ListFull;
    list.emplace_back(text, false);
    return AddResult::Added;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t capacity =
        data[0] % 16 == 0 ? std::numeric_limits<std::size_t>::max() : data[0] % 16;
    std::vector<LauncherEntry> list;
    std::vector<std::pair<std::string, bool>> model;
    for (const std::string& change : fuzz::parts(data + 1, size - 1, '\0', 4096)) {
        if (change.empty())
            continue;
        const std::string rest = change.substr(1);
        if (change[0] == '+') {
            const AddResult got = addListEntry(list, rest, capacity);
            const AddResult expected = modelAdd(model, rest, capacity);
            fuzz::check(got == expected, "an addition answers as the rules say", [&] {
                return fuzz::shown(rest) + ": " + std::to_string(static_cast<int>(got)) +
                       " instead of " + std::to_string(static_cast<int>(expected));
            });
        } else if (change[0] == '-' && !rest.empty()) {
            const auto at = static_cast<unsigned char>(rest[0]);
            const std::optional<std::size_t> current =
                at == 255 ? std::nullopt : std::optional<std::size_t>(at);
            const std::optional<std::size_t> got = removeListEntry(list, current);
            std::optional<std::size_t> expected;
            if (current && *current < model.size()) {
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(*current));
                if (!model.empty())
                    expected = std::min(*current, model.size() - 1);
            }
            fuzz::check(got == expected, "a removal makes the right entry current");
        } else if (change[0] == '*' && !rest.empty()) {
            const auto at = static_cast<unsigned char>(rest[0]);
            if (at < list.size()) {
                list[at].marked = !list[at].marked;
                model[at].second = !model[at].second;
            }
        }
        bool same = list.size() == model.size();
        for (std::size_t i = 0; same && i < list.size(); ++i)
            same = list[i].text == model[i].first && list[i].marked == model[i].second;
        fuzz::check(same, "the list holds what the changes leave, in order, with their ticks");
    }
    return 0;
}

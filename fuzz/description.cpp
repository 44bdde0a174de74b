// SPDX-License-Identifier: GPL-3.0-or-later
// The description.ext composer and writer with fuzzed inputs (see
// MissionInput.h). The text must be refused exactly when an input it writes
// cannot go into the file or a respawn delay is no time in seconds; otherwise it ends every line in CR LF and nothing
// else, has one class entry per positive count in catalogue order, holds only
// its variant's blocks, each key line holding its value exactly as typed (a
// quote between quotes doubled), and
// the file written is that text in Windows-1252.
// Without a mission type (an empty input) nothing is written.

#include "FuzzSupport.h"
#include "MissionInput.h"

#include "builder/core/Catalogue.h"
#include "builder/core/Description.h"
#include "builder/core/NumberText.h"
#include "platform/system/Windows1252.h"

#include <tuple>
#include <vector>

namespace {

using namespace builder;

// A written text fits the file when it holds no control character (C0, DEL
// or C1) and every character has a Windows-1252 byte.
bool fits(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F)
            return false;
        if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return false;
    }
    return platform::toWindows1252(text).ok;
}

// A respawn delay is a time in seconds: digits, perhaps a point and more
// digits ("10", "2.5"; not "", "5.", ".5", "1e3" or "-0").
bool seconds(std::string_view text) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > from;
    };
    if (!digits())
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

bool reads(std::string_view count) {
    return !readNumberText(count).fault;
}

bool positive(std::string_view count) {
    return readNumberText(count).rounded > 0;
}

template <std::size_t N>
std::string entries(const std::array<CatalogueEntry, N>& rows,
                    const std::array<std::string, N>& counts, std::size_t& made) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        if (!positive(counts[i]))
            continue;
        ++made;
        out += "   class " + std::string(rows[i].className) +
               "\r\n   {\r\n      count = " + counts[i] + "\r\n   };\r\n\r\n";
    }
    return out;
}

std::size_t countOf(std::string_view text, std::string_view piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos;
         at = text.find(piece, at + 1))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchFolder scratch;
    const MissionSettings s = fuzz::missionFrom(data, size);
    const bool mp = s.kind == MissionKind::Multiplayer;

    // What the variant writes, and whether all of it can be written.
    bool writable = s.kind != MissionKind::Unset && fits(s.minScore) && fits(s.avgScore) &&
                    fits(s.maxScore) && fits(s.onLoadMission);
    if (mp)
        writable = writable && fits(s.respawn) && seconds(s.respawnDelay) &&
                   fits(s.respawnVehicle) && seconds(s.respawnVehicleDelay) && fits(s.gameType) &&
                   fits(s.minPlayers) && fits(s.maxPlayers);
    else
        writable = writable && fits(s.onLoadIntro);
    for (const auto& count : s.weaponCounts)
        writable = writable && reads(count);
    for (const auto& count : s.magazineCounts)
        writable = writable && reads(count);

    const Result<std::string> composed = composeDescription(s, s.kind);
    fuzz::check(composed.ok() == writable,
                "the text is refused exactly when an input it writes cannot go into the file",
                composed.ok() ? std::string("composed") : composed.error().message);

    const std::filesystem::path& folder = scratch.fresh();
    const Status written = writeDescriptionFile(s, s.kind, folder);
    const std::filesystem::path file = folder / "description.ext";
    fuzz::check(written.ok() == composed.ok(), "the file is written exactly when the text composes",
                written.error().message);
    if (!composed.ok()) {
        fuzz::check(!std::filesystem::exists(file), "a refused text leaves no file");
        return 0;
    }
    const std::string& text = composed.value();

    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crAlone = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        const bool lfAlone = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        if (crAlone || lfAlone)
            fuzz::fail("every line ends in CR LF and nothing else",
                       fuzz::shown(text.substr(i > 40 ? i - 40 : 0, 80)));
    }
    fuzz::check(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0,
                "the last line ends in CR LF too");

    std::size_t weaponEntries = 0, magazineEntries = 0;
    const std::string weapons =
        "//Waffen Typ und Anzahl\r\nclass weapon\r\n\r\n{\r\n" +
        entries(catalogueWeapons, s.weaponCounts, weaponEntries) + "};\r\n\r\n\r\n" +
        "//Munition Typ und Anzahl\r\nclass Magazines\r\n\r\n{\r\n" +
        entries(catalogueMagazines, s.magazineCounts, magazineEntries) + "};\r\n\r\n\r\n";
    if (text.size() < weapons.size() ||
        text.compare(text.size() - weapons.size(), weapons.size(), weapons) != 0)
        fuzz::fail("one class entry per positive count, in catalogue order",
                   fuzz::shown(text.substr(std::min(text.find("//Waffen"), text.size()))));
    fuzz::check(countOf(text, "\r\n") == (mp ? 52u : 39u) + 5 * (weaponEntries + magazineEntries),
                "the line count is the variant's plus five per entry");
    fuzz::check(text.rfind(mp ? "//description.ext f\xC3\xBCr ArmA Missionen\r\n//MP Mission\r\n"
                              : "//description.ext f\xC3\xBCr ArmA Missionen\r\n//SP Mission\r\n",
                           0) == 0,
                "the heading names the variant");
    fuzz::check((countOf(text, "\r\nrespawn = ") == 1) == mp &&
                    (countOf(text, "\r\nclass Header\r\n") == 1) == mp &&
                    (countOf(text, "\r\nOnloadintro = \"") == 1) == !mp,
                "each variant holds its own blocks and nothing of the other's");

    // Every key line carries its value exactly as typed, blanks and all: the
    // line that starts with the key (after a line end) is key, value, line end.
    std::vector<std::tuple<std::string_view, std::string_view, bool>> keyLines = {
        {"minScore = ", s.minScore, false},
        {"AvgScore = ", s.avgScore, false},
        {"maxScore = ", s.maxScore, false},
        {"Onloadmission = ", s.onLoadMission, true}};
    if (mp) {
        keyLines.insert(keyLines.end(), {{"respawn = ", s.respawn, false},
                                         {"respawndelay = ", s.respawnDelay, false},
                                         {"respawnvehicle = ", s.respawnVehicle, false},
                                         {"respawnVehicleDelay = ", s.respawnVehicleDelay, false},
                                         {"   gameType = ", s.gameType, false},
                                         {"   minPlayer = ", s.minPlayers, false},
                                         {"   maxPlayers = ", s.maxPlayers, false}});
    } else {
        keyLines.emplace_back("Onloadintro = ", s.onLoadIntro, true);
    }
    for (const auto& keyLine : keyLines) {
        const std::string_view key = std::get<0>(keyLine), value = std::get<1>(keyLine);
        const bool quoted = std::get<2>(keyLine);
        // Between quotes, a quote of the text is written doubled.
        std::string written;
        for (char c : value)
            written += quoted && c == '"' ? std::string("\"\"") : std::string(1, c);
        const std::string line = "\r\n" + std::string(key) + (quoted ? "\"" : "") + written +
                                 (quoted ? "\"" : "") + "\r\n";
        fuzz::check(text.find(line) != std::string::npos, "every key line holds its value as typed",
                    [&] {
                        const std::size_t at = text.find("\r\n" + std::string(key));
                        return fuzz::shown(line) + " not in " +
                               fuzz::shown(at == std::string::npos ? std::string_view()
                                                                   : std::string_view(text).substr(at, 80));
                    });
    }

    fuzz::check(fuzz::readBytes(file) == platform::toWindows1252(text).bytes,
                "the file holds the text in Windows-1252");
    return 0;
}

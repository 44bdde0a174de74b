// SPDX-License-Identifier: GPL-3.0-or-later
// Editing description.ext in place. The input is used twice:
// - as a file of any bytes: its tokens join to the file again, and written
//   without a change (for either mission type) it keeps every byte; an edit
//   never fails on a file's shape;
// - as the choices of a small grammar of the format (known and unknown keys,
//   classes, comments, preprocessor lines, encodings, line ends), whose files
//   must keep every byte but the edited values' spans, read back with the new
//   values, and leave a key inside #ifdef alone.

#include "FuzzSupport.h"

#include "builder/core/tests/DescriptionGrammar.h"

using namespace builder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::size_t joined = 0;
    for (const DescriptionToken& t : tokenizeDescription(bytes)) {
        fuzz::check(t.begin == joined && t.end > t.begin, "the tokens cover every byte once",
                    [&] { return fuzz::shown(bytes); });
        joined = t.end;
    }
    fuzz::check(joined == bytes.size(), "the tokens reach the end of the file",
                [&] { return fuzz::shown(bytes); });
    const ReadDescription read = readDescription(bytes);
    for (MissionKind kind : {MissionKind::Singleplayer, MissionKind::Multiplayer}) {
        const Result<DescriptionEdit> same =
            editDescription(bytes, read.settings, read.settings, kind);
        fuzz::check(same.ok() && same.value().bytes == bytes,
                    "written without a change, a file keeps every byte",
                    [&] { return fuzz::shown(bytes); });
        // Every field changed at once: no failure, whatever the file holds.
        MissionSettings after = read.settings;
        after.respawn = after.respawn == "7" ? "8" : "7";
        after.showMap = !after.showMap;
        after.gameType = "Der \"Adler\"";
        after.onLoadIntro = "Jäger";
        after.weaponCounts[3] = after.weaponCounts[3] == "4" ? "0" : "4";
        after.magazineCounts[0] = "12";
        const Result<DescriptionEdit> edit = editDescription(bytes, read.settings, after, kind);
        fuzz::check(edit.ok(), "an edit of plain values never fails",
                    [&] { return fuzz::shown(bytes); });
    }

    std::size_t at = 0;
    const grammar::Pick pick = [&](unsigned n) -> unsigned {
        if (at >= size || n <= 1)
            return 0;
        return data[at++] % n;
    };
    const grammar::GeneratedFile file = grammar::generate(pick);
    const std::string failed = grammar::checkEdits(file, pick);
    fuzz::check(failed.empty(), "a file of the grammar changes only its edited values",
                [&] { return failed + "\n" + fuzz::shown(file.bytes); });
    return 0;
}

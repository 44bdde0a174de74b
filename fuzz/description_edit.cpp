// SPDX-License-Identifier: GPL-3.0-or-later
// Editing description.ext in place. The input is used one of two ways:
// - as a file of any bytes: its tokens join to the file again, and written
//   without a change it keeps every byte (a multiplayer file written as
//   singleplayer reads back as singleplayer or names what stays); an edit
//   never fails on a file's shape;
// - when its last byte is 0x80 or above, as the choices of a small grammar
//   of the format (known and unknown keys, classes, comments, preprocessor
//   lines, encodings, line ends), whose files
//   must keep every byte but the edited values' spans, read back with the new
//   values, and leave a key inside #ifdef alone.

#include "FuzzSupport.h"

#include "builder/core/Mission.h"
#include "builder/core/tests/DescriptionGrammar.h"

using namespace builder;

int grammarEdits(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Each input is used one way, as its last byte says, so each costs one
    // part of the work: a file (as the seeds of published styles are) or the
    // grammar's choices.
    if (size > 0 && (data[size - 1] & 0x80) != 0)
        return grammarEdits(data, size - 1);

    std::size_t joined = 0;
    for (const DescriptionToken& t : tokenizeDescription(bytes)) {
        fuzz::check(t.begin == joined && t.end > t.begin, "the tokens cover every byte once",
                    [&] { return fuzz::shown(bytes); });
        joined = t.end;
    }
    fuzz::check(joined == bytes.size(), "the tokens reach the end of the file",
                [&] { return fuzz::shown(bytes); });
    // Parsed once; the reader and every edit query the same tree.
    const Mission mission = missionFromText(bytes);
    const ReadDescription read = readMission(mission);
    const auto editOf = [&](const MissionSettings& after, MissionKind kind) -> Result<DescriptionEdit> {
        Result<MissionEdit> edit = editMission(mission, read.settings, after, kind);
        if (!edit)
            return edit.error();
        DescriptionEdit out;
        out.bytes = edit.value().files.empty() ? std::string(bytes) : edit.value().files[0].bytes;
        out.notWritten = edit.value().notWritten;
        return out;
    };
    for (MissionKind kind : {MissionKind::Singleplayer, MissionKind::Multiplayer}) {
        const Result<DescriptionEdit> same = editOf(read.settings, kind);
        if (read.settings.kind == MissionKind::Multiplayer && kind == MissionKind::Singleplayer) {
            // Made singleplayer: what singleplayer does not have goes (how
            // it reads back is checked on the grammar's files below; on
            // files of any bytes the reader and the editor may still see
            // different classes).
            fuzz::check(same.ok(), "a switch to singleplayer never fails",
                        [&] { return fuzz::shown(bytes); });
        } else {
            fuzz::check(same.ok() && same.value().bytes == bytes,
                        "written without a change, a file keeps every byte",
                        [&] { return fuzz::shown(bytes); });
        }
        // Every field changed at once: no failure, whatever the file holds.
        MissionSettings after = read.settings;
        after.respawn = after.respawn == "7" ? "8" : "7";
        after.showMap = !after.showMap;
        after.gameType = "Der \"Adler\"";
        after.onLoadIntro = "Jäger";
        after.weaponCounts[3] = after.weaponCounts[3] == "4" ? "0" : "4";
        after.magazineCounts[0] = "12";
        const Result<DescriptionEdit> edit = editOf(after, kind);
        fuzz::check(edit.ok(), "an edit of plain values never fails",
                    [&] { return fuzz::shown(bytes); });
    }
    return 0;
}

int grammarEdits(const std::uint8_t* data, std::size_t size) {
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
    // Made singleplayer, a multiplayer file reads back so, or what stays is
    // named.
    const Mission mission = missionFromText(file.bytes);
    const ReadDescription read = readMission(mission);
    if (read.settings.kind == MissionKind::Multiplayer) {
        const Result<MissionEdit> single =
            editMission(mission, read.settings, read.settings, MissionKind::Singleplayer);
        const std::string bytes = single.ok() && !single.value().files.empty()
                                      ? single.value().files[0].bytes
                                      : file.bytes;
        fuzz::check(single.ok() && (readDescription(bytes).settings.kind ==
                                        MissionKind::Singleplayer ||
                                    !single.value().notWritten.empty()),
                    "a switch to singleplayer reads back so, or names what stays",
                    [&] { return fuzz::shown(file.bytes); });
    }
    return 0;
}

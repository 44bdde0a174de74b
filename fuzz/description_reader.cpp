// SPDX-License-Identifier: GPL-3.0-or-later
// Reading description.ext from any bytes. The reader never fails, and:
// - a file it takes for one this program wrote composes back to exactly the
//   bytes it was read from;
// - it never counts more lines as lost than the file has, and never leaves an
//   entry out without counting its line as lost;
// - whatever it reads, once composed (when the inputs can be written), reads
//   back as the program's own file with the same inputs: opening and writing
//   again settles after one round.

#include "FuzzSupport.h"

#include "builder/core/Description.h"
#include "builder/core/DescriptionReader.h"
#include "platform/system/Windows1252.h"

#include <algorithm>

using namespace builder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ReadDescription read = readDescription(bytes);
    const MissionKind kind = read.settings.kind;
    fuzz::check(kind == MissionKind::Singleplayer || kind == MissionKind::Multiplayer,
                "the reader always chooses a mission type");
    // Lines end in CR LF, LF or a lone CR.
    long lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    fuzz::check(read.linesNotKept >= 0 && read.linesNotKept <= lines,
                "no more lines lost than the file has");
    fuzz::check(read.leftOut.empty() || read.linesNotKept > 0,
                "an entry left out loses its line");

    const Result<std::string> text = composeDescription(read.settings, kind);
    if (read.writtenByThisProgram) {
        fuzz::check(read.linesNotKept == 0 && read.leftOut.empty(),
                    "nothing is lost of the program's own file");
        fuzz::check(text.ok() && platform::toWindows1252(text.value()).bytes == bytes,
                    "the program's own file composes back to its bytes", fuzz::shown(bytes));
    }
    if (!text.ok())
        return 0;
    const platform::Windows1252Text again = platform::toWindows1252(text.value());
    fuzz::check(again.ok, "a composed text fits the code page");
    const ReadDescription second = readDescription(again.bytes);
    fuzz::check(second.writtenByThisProgram && second.settings.kind == kind,
                "a composed text reads back as the program's own", fuzz::shown(again.bytes));
    fuzz::check(composeDescription(second.settings, kind).value() == text.value(),
                "a composed text reads back to the same inputs", fuzz::shown(again.bytes));
    return 0;
}

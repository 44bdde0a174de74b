// The line splitter every file reader goes through. Input: file contents.
// Each line is a piece of the input without CR or LF; the pieces follow one
// another in order, each after exactly one line end (CR LF, LF or a lone CR);
// nothing is left out and nothing is added, and a final line end starts no
// further line.

#include "FuzzSupport.h"

#include "platform/system/Lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = platform::splitLines(bytes);

    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        fuzz::check(line.empty() || line.data() == bytes.data() + at,
                    "each line starts where the line end before it stops", fuzz::shown(bytes));
        fuzz::check(line.find_first_of("\r\n") == std::string_view::npos,
                    "no line holds a line end", fuzz::shown(line));
        at += line.size();
        if (at == size) {
            fuzz::check(i + 1 == lines.size(), "nothing follows the end of the bytes");
            break;
        }
        // Exactly one line end: CR LF, LF or a lone CR.
        at += bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        fuzz::check(at < size || i + 1 == lines.size(), "a final line end starts no further line",
                    fuzz::shown(bytes));
    }
    fuzz::check(at == size, "the lines and their ends make up all the bytes", fuzz::shown(bytes));

    // As many lines as line ends, and one more for a last line without one.
    std::size_t ends = 0;
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == size || bytes[i + 1] != '\n')))
            ++ends;
    const bool openLast = size > 0 && bytes.back() != '\n' && bytes.back() != '\r';
    fuzz::check(lines.size() == ends + (openLast ? 1 : 0), "one line per line end",
                fuzz::shown(bytes) + " gave " + std::to_string(lines.size()) + " lines");
    return 0;
}

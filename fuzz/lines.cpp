// SPDX-License-Identifier: GPL-3.0-or-later
// The line splitters every file reader goes through. Input: file contents.
// The lines each must give are worked out here by a few lines of this
// target's own, and compared whole:
// - splitLines: CR LF, LF and a lone CR each end a line;
// - splitEntryLines: where the bytes hold an LF, only LF and CR LF end a
//   line and any other CR stays in its line; without an LF as splitLines.
// For both a last line without a line end counts and a final line end starts
// no further line; each line is a piece of the input, in order.

#include "FuzzSupport.h"

#include "platform/system/Lines.h"

namespace {

std::vector<std::string_view> modelLines(std::string_view bytes, bool crInLine) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            lines.push_back(bytes.substr(start, i - start));
            start = i + 1;
        } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            lines.push_back(bytes.substr(start, i - start));
            start = i + 2;
            ++i;
        } else if (c == '\r' && !crInLine) {
            lines.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

void compare(std::string_view name, std::string_view bytes,
             const std::vector<std::string_view>& got,
             const std::vector<std::string_view>& expected) {
    bool same = got.size() == expected.size();
    for (std::size_t i = 0; same && i < got.size(); ++i)
        same = got[i] == expected[i] && (got[i].empty() || got[i].data() == expected[i].data());
    fuzz::check(same, name, [&] {
        return fuzz::shown(bytes) + " gave " +
               fuzz::shown(std::vector<std::string>(got.begin(), got.end())) + ", expected " +
               fuzz::shown(std::vector<std::string>(expected.begin(), expected.end()));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    compare("splitLines gives the lines between CR LF, LF and lone CR, in place", bytes,
            platform::splitLines(bytes), modelLines(bytes, false));
    const bool lf = bytes.find('\n') != std::string_view::npos;
    compare("splitEntryLines keeps a stray CR in its line where the bytes hold an LF", bytes,
            platform::splitEntryLines(bytes), modelLines(bytes, lf));
    return 0;
}

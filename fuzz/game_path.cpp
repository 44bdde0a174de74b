// SPDX-License-Identifier: GPL-3.0-or-later
// The game path file, as bytes from a file. The path it must give is worked
// out here from the bytes alone: everything before the first CR or LF.
// That path must be read exactly (converted by iconv for the comparison, not
// by the launcher), written back as the path and one CR LF, read back
// unchanged, and written again to the same bytes. Only a path holding a NUL
// byte is refused, when it is read.

#include "CodePage.h"
#include "FuzzSupport.h"

#include "launcher/core/LauncherSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace launcher;
    static fuzz::ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.fresh();
    const std::filesystem::path file = folder / gamePathFileName;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::writeBytes(file, input);

    const std::string_view expected = input.substr(0, input.find_first_of("\r\n"));
    const bool nul = expected.find('\0') != std::string_view::npos;
    const Result<std::string> first = readGamePath(folder);
    fuzz::check(first.ok() != nul, "a path file reads unless its path holds a NUL byte",
                [&] { return first.error + "\n" + fuzz::shown(input); });
    if (nul)
        return 0;
    const std::string& path = first.value;
    const auto pathBytes = fuzz::referenceToWindows1252KeepingControls(path);
    fuzz::check(pathBytes && *pathBytes == expected, "the path is the file's first line", [&] {
        return fuzz::shown(input) + " gave " + fuzz::shown(path);
    });

    const Status written = writeGamePath(folder, path);
    fuzz::check(written.ok(), "every path read can be written back",
                [&] { return written.error + "\n" + fuzz::shown(path); });
    const std::string bytes = fuzz::readBytes(file);
    fuzz::check(bytes == std::string(expected) + "\r\n",
                "the path file is the path in Windows-1252 and one CR LF",
                [&] { return fuzz::shown(bytes); });

    const Result<std::string> second = readGamePath(folder);
    fuzz::check(second.ok() && second.value == path, "a written path reads back unchanged",
                [&] { return fuzz::shown(path) + " came back as " + fuzz::shown(second.value); });
    fuzz::check(writeGamePath(folder, second.value).ok() && fuzz::readBytes(file) == bytes,
                "writing the path again gives the same bytes");
    return 0;
}

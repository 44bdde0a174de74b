// The game path file, as bytes from a file: the path read from it must be
// written back, read back unchanged, and written again to the same bytes.
// Only a path holding a NUL byte is refused, when it is read.

#include "FuzzSupport.h"

#include "launcher/core/LauncherSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace launcher;
    static fuzz::ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.fresh();
    const std::filesystem::path file = folder / gamePathFileName;
    fuzz::writeBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));

    // A path holding a NUL byte can never be started: reading names it.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool nul = input.substr(0, input.find_first_of("\r\n")).find('\0') != input.npos;
    const Result<std::string> first = readGamePath(folder);
    fuzz::check(first.ok() != nul, "a path file reads unless its path holds a NUL byte",
                first.error + "\n" + fuzz::shown(input));
    if (nul)
        return 0;
    const std::string& path = first.value;
    fuzz::check(path.find_first_of("\r\n") == std::string::npos, "a path read holds no line break",
                fuzz::shown(path));

    const Status written = writeGamePath(folder, path);
    fuzz::check(written.ok(), "every path read can be written back",
                written.error + "\n" + fuzz::shown(path));
    const std::string bytes = fuzz::readBytes(file);
    const auto expected = toWindows1252(path);
    fuzz::check(expected && bytes == *expected + "\r\n",
                "the path file is the path in Windows-1252 and one CR LF", fuzz::shown(bytes));

    const Result<std::string> second = readGamePath(folder);
    fuzz::check(second.ok() && second.value == path, "a written path reads back unchanged",
                fuzz::shown(path) + " came back as " + fuzz::shown(second.value));
    fuzz::check(writeGamePath(folder, second.value).ok() && fuzz::readBytes(file) == bytes,
                "writing the path again gives the same bytes");
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the fuzz targets: a property check that stops the
// run, a scratch folder per process, and splitting one input into parts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fuzz {

// A broken property is a finding: say which, show the texts involved and
// abort, so libFuzzer keeps the input that led here.
[[noreturn]] inline void fail(std::string_view property, std::string_view detail = {}) {
    std::fprintf(stderr, "\nPROPERTY BROKEN: %.*s\n", static_cast<int>(property.size()),
                 property.data());
    if (!detail.empty())
        std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool holds, std::string_view property, std::string_view detail = {}) {
    if (!holds)
        fail(property, detail);
}

// The same with the texts made only when the property breaks: escaping the
// inputs of every passing check would cost most of a run's time.
template <typename Detail>
    requires std::is_invocable_v<Detail>
inline void check(bool holds, std::string_view property, Detail&& detail) {
    if (!holds)
        fail(property, std::forward<Detail>(detail)());
}

// `text` with every byte outside printable ASCII as \xNN, for messages.
inline std::string shown(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        }
    }
    return out + "\"";
}

inline std::string shown(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const auto& text : texts)
        out += (out.size() > 1 ? ", " : "") + shown(text);
    return out + "]";
}

// One empty folder per process, emptied for every input and removed when the
// run ends. It lives in memory (/dev/shm) where the system has that, since the
// savers flush every file to disk and a disk would slow each input down. A run
// that stops at a finding ends without removing it, so each run first removes
// the folders of runs that are gone.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code error;
        const std::filesystem::path parent = std::filesystem::is_directory("/dev/shm", error)
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        const std::string prefix = "kelvoran-fuzz-";
        for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 &&
                !std::filesystem::exists("/proc/" + name.substr(prefix.size()), error))
                std::filesystem::remove_all(entry.path(), error);
        }
        path_ = parent / (prefix + std::to_string(::getpid()));
        std::filesystem::remove_all(path_, error);
        if (!std::filesystem::create_directory(path_, error))
            fail("a scratch folder can be made", path_.string());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, emptied.
    const std::filesystem::path& fresh() {
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            std::filesystem::remove_all(entry.path());
        return path_;
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    check(out.good(), "a scratch file can be written", file.string());
}

// The whole file, or nothing when it is missing.
inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input cut at every `separator`, at most `most` parts (the last one
// keeps any further separators). An empty input gives no part at all.
inline std::vector<std::string> parts(const std::uint8_t* data, std::size_t size,
                                      std::string_view separator, std::size_t most) {
    std::vector<std::string> out;
    if (size == 0)
        return out;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    while (out.size() + 1 < most) {
        const std::size_t at = all.find(separator, begin);
        if (at == std::string_view::npos)
            break;
        out.emplace_back(all.substr(begin, at - begin));
        begin = at + separator.size();
    }
    out.emplace_back(all.substr(begin));
    return out;
}

inline std::vector<std::string> parts(const std::uint8_t* data, std::size_t size, char separator,
                                      std::size_t most) {
    return parts(data, size, std::string_view(&separator, 1), most);
}

// Words from raw bytes: each byte becomes a character of `alphabet`, blanks
// single and never at either end; `whenEmpty` where nothing is left.
inline std::string wordsFrom(std::string_view bytes, std::string_view alphabet,
                             std::string_view whenEmpty) {
    std::string words;
    for (char c : bytes) {
        const char mapped = alphabet[static_cast<unsigned char>(c) % alphabet.size()];
        if (mapped == ' ' && (words.empty() || words.back() == ' '))
            continue;
        words += mapped;
    }
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words.empty() ? std::string(whenEmpty) : words;
}

} // namespace fuzz

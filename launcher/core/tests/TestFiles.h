// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Temporary folders and raw file access for the launcher core's tests.

#include "launcher/core/LauncherSettings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// Entries shown readably when a test fails, with their bytes escaped.
inline void PrintTo(const LauncherEntry& entry, std::ostream* out) {
    *out << "{\"";
    for (const char c : entry.text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            *out << c;
        } else {
            static const char digits[] = "0123456789ABCDEF";
            *out << "\\x" << digits[b >> 4] << digits[b & 15];
        }
    }
    *out << "\", " << (entry.marked ? "marked" : "unmarked") << "}";
}

} // namespace launcher

namespace launcher::testing {

// A fresh folder under the system's temporary folder (or under `base`),
// removed with all its contents when the test ends.
class TempFolder {
  public:
    explicit TempFolder(
        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::random_device seed;
        std::mt19937 random(seed());
        for (;;) {
            path_ = base / ("sarnhold-" + std::to_string(random()));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        // Windows removes no file marked read-only.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder, sorted, for checking that nothing was left behind.
inline std::string folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names)
        joined += name + "\n";
    return joined;
}

} // namespace launcher::testing

#include "launcher/core/LauncherSettings.h"

namespace launcher {

std::filesystem::path defaultSettingsFolder() {
    return {};
}
bool isStorableText(std::string_view) {
    return false;
}
std::optional<std::string> toWindows1252(std::string_view) {
    return std::nullopt;
}
std::string fromWindows1252(std::string_view) {
    return {};
}
Result<std::vector<std::string>> readFields(const std::filesystem::path&) {
    return {};
}
Result<LauncherSettings> loadSettings(const std::filesystem::path&) {
    return {};
}
Status saveSettings(const std::filesystem::path&, const LauncherSettings&) {
    return {};
}
Result<std::string> readGamePath(const std::filesystem::path&) {
    return {};
}
Status writeGamePath(const std::filesystem::path&, std::string_view) {
    return {};
}
AddResult addListEntry(std::vector<LauncherEntry>&, std::string_view, std::size_t) {
    return AddResult::EmptyText;
}
std::optional<std::size_t> removeListEntry(std::vector<LauncherEntry>&,
                                           std::optional<std::size_t>) {
    return std::nullopt;
}

} // namespace launcher

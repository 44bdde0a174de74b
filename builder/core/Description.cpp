#include "builder/core/Description.h"

namespace builder {

Result<std::string> formatClassEntry(std::string_view, std::string_view) {
    return Error{"Noch nicht verfügbar."};
}

Result<std::string> composeDescription(const MissionSettings&, MissionKind) {
    return Error{"Noch nicht verfügbar."};
}

Status writeDescriptionFile(const MissionSettings&, MissionKind, const std::filesystem::path&) {
    return Error{"Noch nicht verfügbar."};
}

} // namespace builder

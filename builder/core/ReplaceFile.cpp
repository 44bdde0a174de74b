#include "builder/core/ReplaceFile.h"

namespace builder {

Status replaceFile(const std::filesystem::path&, std::string_view) {
    return Error{"Noch nicht verfügbar."};
}

} // namespace builder

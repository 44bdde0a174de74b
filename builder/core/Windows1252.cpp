#include "builder/core/Windows1252.h"

namespace builder {

Windows1252Text toWindows1252(std::string_view) {
    return {false};
}
std::string fromWindows1252(std::string_view) {
    return {};
}

} // namespace builder

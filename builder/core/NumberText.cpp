#include "builder/core/NumberText.h"

namespace builder {

NumberText readNumberText(std::string_view) {
    return {NumberTextFault::NotANumber};
}
std::string formatDecimal(double) {
    return {};
}

} // namespace builder

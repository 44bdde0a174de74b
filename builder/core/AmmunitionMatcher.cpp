#include "builder/core/AmmunitionMatcher.h"

namespace builder {

const std::array<AmmunitionRule, 36> ammunitionRules{};

Status matchAmmunition(MissionSettings&) {
    return Error{"Noch nicht verfügbar."};
}

} // namespace builder

/*
 * Hands out the one shared settings object, made on first use, and derives the descriptor address
 * and store links from its values.
 */
#include "game/state/GameSettings.h"

namespace tt {

const GameSettings& GameSettings::Get() {
    static const GameSettings settings;
    return settings;
}

std::string GameSettings::PromoDescriptorUrl() const {
    return promoDescriptorUrlOverride.empty() ? std::string(promoDescriptorUrl) : promoDescriptorUrlOverride;
}

std::string GameSettings::StorePage(std::string_view appId) const {
    std::string link(storePagePrefix);
    link += appId;
    return link;
}

}  // namespace tt

#pragma once
#include <string>
#include <string_view>

#include "engine/core/RunStatics.h"

namespace tt {

// The settings the game leaves to its makers, in one table. Nothing here is a secret: every value
// ships inside the application and is shown to the player in one form or another.
struct GameSettings {
    // Our own store identifier (the package name); the rate buttons open our store page with it.
    std::string_view applicationId = "com.toothtown.dentist";
    // Store pages are this prefix followed by an application identifier.
    std::string_view storePagePrefix = "market://details?id=";
    // Shown from the main menu's privacy button.
    std::string_view privacyPolicyLink = "https://toothtown.example/privacy";
    // The "more games" button: our maker's page in the store.
    std::string_view moreGamesLink = "https://toothtown.example/games";
    // Where the rating prompt and the rate-us panel send the player: our own store page, the
    // prefix followed by applicationId (keep the two in step).
    std::string_view ratingLink = "market://details?id=com.toothtown.dentist";

    // The promotion panels' descriptor (one address for all three panels; each keeps its own cache).
    // None yet: until our maker serves one, the panels show the apps authored in the scenes and ask
    // the network for nothing.
    std::string_view promoDescriptorUrl = "";
    // What the small and the large promotion panel open before they have shown a downloaded app.
    std::string_view promoDefaultAppId = "com.toothtown.bubblebath";
    // The more-apps list opens this web page of the store with the query "id" set to the app.
    std::string_view storeWebPage = "https://play.google.com/store/apps/details";

    // A descriptor address given on the command line (--promo-url); empty: promoDescriptorUrl.
    TT_RUN_STATIC(std::string, promoDescriptorUrlOverride);
    std::string PromoDescriptorUrl() const;

    // The settings the game runs with.
    static const GameSettings& Get();

    // The store page of an application: the prefix followed by the identifier.
    std::string StorePage(std::string_view appId) const;
};

}  // namespace tt

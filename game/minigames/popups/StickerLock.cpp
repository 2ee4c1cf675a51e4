/*
 * Runs the purchase of a locked sticker. OnEnable redraws the purse and steps aside at once if the
 * sticker is already unlocked; otherwise Buy either wobbles the cover or spends, unlocks, saves
 * and starts the fly-off, which ends in Open. The flag busy_ spans both animations and keeps
 * further taps out.
 */
#include "game/minigames/popups/StickerLock.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/CoinPurse.h"
#include "game/state/SoundManager.h"

namespace tt {

void StickerLock::OnEnable() {
    // An animation cut short by closing the popup may have left the flag set and the cover tilted,
    // so both are reset.
    busy_ = false;
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    ShowPurse();
    if (coinpurse::IsUnlocked(runtime().prefs(), sticker)) Open();
}

void StickerLock::ShowPurse() {
    // Whole hundreds only: a balance of 250 shows two pictures, and 99 shows none.
    const int pictures = coinpurse::Balance(runtime().prefs()) / CoinsPerPicture;
    for (std::size_t i = 0; i < purse.size(); ++i)
        if (purse[i]) purse[i]->SetActive(int(i) < pictures);
}

void StickerLock::Open() {
    if (entry) entry->SetActive(true);
    gameObject().SetActive(false);
}

void StickerLock::Buy() {
    if (busy_) return;
    busy_ = true;
    PreferenceStore& prefs = runtime().prefs();
    if (!coinpurse::Spend(prefs, price)) {
        StartCoroutine(Wobble(), "Wobble");
        return;
    }
    coinpurse::Unlock(prefs, sticker);
    // The purchase is stored before the animation, so if the popup closes during the fly-off, the
    // next OnEnable finds the sticker unlocked and opens it.
    prefs.Save();
    ShowPurse();
    StartCoroutine(FlyOff(), "FlyOff");
    SoundManager::PlaySound(BoughtSound);
}

// Unscaled time: popups run while the game may stand still.
Routine StickerLock::Wobble() {
    for (float t = 0; t < WobbleSeconds; t += runtime().time().unscaledDeltaTime) {
        // The swing starts at up to 9 degrees and fades evenly: after 0.25 of the 0.5 seconds it
        // is at most 4.5.
        const float fade = 1 - t / WobbleSeconds;
        const float degrees = 9 * fade * std::sin(t * 40);
        transform().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
        co_await NextFrame();
    }
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    busy_ = false;
}

Routine StickerLock::FlyOff() {
    std::vector<glm::vec3> from;
    // An empty reference still adds an entry, which keeps from and priceCoins in step by index.
    for (const auto& coin : priceCoins)
        from.push_back(coin ? coin->transform().localPosition() : glm::vec3(0));
    for (float t = 0; t < FlySeconds; t += runtime().time().unscaledDeltaTime) {
        const float k = t / FlySeconds;
        for (std::size_t i = 0; i < priceCoins.size(); ++i)
            if (priceCoins[i]) {
                // Halfway through, at 0.3 seconds, a coin is 110 units up and at half size.
                priceCoins[i]->transform().SetLocalPosition(from[i] + glm::vec3(0, 220 * k, 0));
                priceCoins[i]->transform().SetLocalScale(glm::vec3(1 - k, 1 - k, 1));
            }
        co_await NextFrame();
    }
    for (std::size_t i = 0; i < priceCoins.size(); ++i)
        if (priceCoins[i]) {
            priceCoins[i]->transform().SetLocalPosition(from[i]);
            priceCoins[i]->transform().SetLocalScale(glm::vec3(1));
        }
    busy_ = false;
    Open();
}

void StickerLock::DeclareCalls(CallTable& t) {
    t.Add("Buy", &StickerLock::Buy);
}

}  // namespace tt

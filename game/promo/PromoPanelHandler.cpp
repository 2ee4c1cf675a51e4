#include "game/promo/PromoPanelHandler.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Graphic.h"
#include "game/menus/ParentalGate.h"
#include "game/state/GameSettings.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

void PromoPanelHandler::OnEnable() {
    if (!CanRun()) return;
    PreferenceStore& prefs = runtime().prefs();
    if (HasNetwork()) prefs.SetInt(PreferenceKey(), 1);
    if (prefs.GetInt(PreferenceKey()) != 1) return;
    PromoFiles files = Files();
    if (files.ConfigFileExists()) loadConfig();
    // A cached file that cannot be read is no cache: left alone, it would keep every later download away.
    if (_currentDesc)
        StartCoroutine(updateUI(false), "updateUI");
    else if (HasNetwork())
        checkForUpdates();
    if (logOn) Log::Info(Prefix() + "data path: " + files.GetSettingsFilePath());
}

void PromoPanelHandler::GoToLink() {
    ParentalGate::OpenLink(runtime(), GameSettings::Get().StorePage(link));
}

Routine PromoPanelHandler::updateUI(bool forceReplace) {
    return DisplayRun(forceReplace, ++generation_);
}

Routine PromoPanelHandler::DisplayRun(bool forceReplace, int generation) {
    if (!_currentDesc) {
        Log::Error(Prefix() + "desciptor is NULL");
        co_return;
    }
    PromoFiles files = Files();
    for (int i = 0; i < _currentDesc->AppsCount; ++i) {
        // Places past the kept apps (the list named the running application) have no icon to fetch;
        // trying them at every renewal would only log the same failure every few seconds.
        if (i >= int(_currentDesc->Items.size())) break;
        if (files.ImageExists(i) && !forceReplace) continue;
        if (!co_await downloadImage(i)) Log::Error(Prefix() + "Failded to load image");
        if (!_currentDesc) co_return;
    }
    const int kept = int(_currentDesc->Items.size());
    randomNumberofApps = kept > 0 ? runtime().random().Range(0, kept) : 0;
    // Only an icon loaded in this run is shown, so that the link always belongs to the picture on show.
    if (LoadIcon() && img) {
        if (auto* target = PromoImage.get())
            if (auto* picture = target->GetComponent<SpriteTarget>()) picture->SetSprite(img);
        link = id;
    }
    if (!forceReplace && !UpdatesChecked() && HasNetwork()) checkForUpdates();
    co_await WaitForSecondsRealtime(RenewSeconds);
    // A newer run (a newer descriptor arrived) renews the panel from now on.
    if (generation == generation_) StartCoroutine(DisplayRun(false, generation), "updateUI");
}

bool PromoPanelHandler::LoadIcon() {
    // A failure ends the step where it happens: the small panel keeps both values on a missing icon,
    // the large one has already taken the new identifier.
    try {
        if (_currentDesc->Items.empty()) throw std::runtime_error(Prefix() + "no app to show");
        const AppItem& item = _currentDesc->Items.at(std::size_t(randomNumberofApps));
        if (IdentifierFirst()) {
            id = item.Id;
            img = Files().GetSprite(randomNumberofApps);
        } else {
            img = Files().GetSprite(randomNumberofApps);
            id = item.Id;
        }
        return true;
    } catch (const std::exception& e) {
        Log::Info(e.what());
        return false;
    }
}

const PromoHandler::Kind& NativeAdsHandler::kind() const {
    static const Kind k{NativeAdsUtils::Names, true, true};
    return k;
}

std::string_view NativeAdsHandler::PreferenceKey() const {
    return prefkeys::NativeAdsHandle;
}

void NativeAdsHandler::DeclareCalls(CallTable& t) {
    t.Add("GoToLink", &NativeAdsHandler::GoToLink);
}

const PromoHandler::Kind& SelfCrossPromotionHandler::kind() const {
    static const Kind k{SelfCrossPromoUtils::Names, true, true};
    return k;
}

std::string_view SelfCrossPromotionHandler::PreferenceKey() const {
    return prefkeys::PanelAds;
}

void SelfCrossPromotionHandler::DeclareCalls(CallTable& t) {
    t.Add("GoToLink", &SelfCrossPromotionHandler::GoToLink);
}

}  // namespace tt

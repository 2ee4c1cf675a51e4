/*
 * Fills the more-apps list in two stages and opens the store for a chosen row. Start adds the
 * authored apps, then hands a cached descriptor to updateUI, stops there when the network is
 * switched off, or calls checkForUpdates. updateUI walks _currentDesc by index, fetching icons as
 * needed and replacing the authored rows. Each row carries an operation name and an app id, so its
 * button comes back by name to OpenStorePage.
 */
#include "game/promo/MoreAppsHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/menus/ParentalGate.h"
#include "game/promo/MoreAppsPage.h"
#include "game/promo/PromoDescriptor.h"
#include "game/state/GameSettings.h"

namespace tt {

namespace {
// Row buttons store this name and DeclareCalls registers the method under it, so both must use the
// same text.
constexpr const char* OpenStorePageCall = "OpenStorePage";
}  // namespace

const PromoHandler::Kind& MoreAppsHandler::kind() const {
    static const Kind k{MoreAppsUtils::Names, false, false};
    return k;
}

void MoreAppsHandler::Start() {
    // Hidden first, because RefreshButton leaves the button untouched while the list is empty.
    if (GameObject* button = _moreAppsBtn.get()) button->SetActive(false);
    LoadStaticItems();
    // The authored rows are already in the list by now, so they show even when the rest may not
    // run.
    if (!CanRun()) return;
    PromoFiles files = Files();
    if (files.ConfigFileExists()) loadConfig();
    // A cached file that cannot be read is no cache: left alone, it would keep every later download away.
    if (_currentDesc) {
        StartCoroutine(updateUI(false), "updateUI");
    } else if (ForcedOffline()) {
        Log::Info(Prefix() + "the network is switched off; showing the authored apps");
    } else {
        checkForUpdates();
    }
    if (logOn) Log::Info(Prefix() + "data path: " + files.GetSettingsFilePath());
}

void MoreAppsHandler::LoadStaticItems() {
    auto* loader = gameObject().GetComponent<MoreAppsItemLoader>();
    auto* list = gameObject().GetComponent<MoreAppsScrollController>();
    if (!loader || !list) return;
    const std::string_view own = GameSettings::Get().applicationId;
    for (const auto& app : loader->AndroidApps)
        if (app.AppId != own)
            list->AddItem({app.AppIcon, app.AppName, {gameObject(), OpenStorePageCall, app.AppId}});
    RefreshButton();
    Invoke("RemoveStaticItems", StaticItemsLifetime);
}

// Destroys the loader component only; the rows made from it stay until updateUI clears the list.
void MoreAppsHandler::RemoveStaticItems() {
    if (auto* loader = gameObject().GetComponent<MoreAppsItemLoader>()) runtime().Destroy(*loader);
}

void MoreAppsHandler::RefreshButton() {
    auto* list = gameObject().GetComponent<MoreAppsScrollController>();
    if (GameObject* button = _moreAppsBtn.get(); button && list && list->ItemCount() > 0)
        button->SetActive(!PromotionsOff(runtime()));
}

Routine MoreAppsHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        Log::Error(Prefix() + "desciptor is NULL");
        co_return;
    }
    auto* list = gameObject().GetComponent<MoreAppsScrollController>();
    PromoFiles files = Files();
    bool cleared = false;
    for (int i = 0; i < _currentDesc->AppsCount; ++i) {
        // A cached icon skips the download unless forceReplace asks for a fresh one. A failed
        // download costs only its own row.
        if (!files.ImageExists(i) || forceReplace) {
            if (!co_await downloadImage(i)) {
                Log::Error(Prefix() + "Failded to load image");
                continue;
            }
        }
        // AppsCount can exceed the number of Items: with a count of 5 and four items, index 4 is
        // skipped here.
        if (!_currentDesc || i >= int(_currentDesc->Items.size())) continue;
        // Clearing waits for the first icon that is there, so the authored rows remain if every
        // download fails.
        if (!cleared && list) {
            list->ClearList();
            cleared = true;
        }
        const AppItem& item = _currentDesc->Items[std::size_t(i)];
        if (item.Id == GameSettings::Get().applicationId || !list) continue;
        SpritePtr sprite;
        try {
            sprite = files.GetSprite(i);
        } catch (const std::exception& e) {
            // An icon that cannot be shown gives no row, as a failed download does.
            Log::Info(e.what());
            continue;
        }
        list->AddItem({sprite, item.AppTitle, {gameObject(), OpenStorePageCall, item.Id}});
    }
    RefreshButton();
    // Reached with forceReplace false after showing cached content, which may be out of date; a
    // forced refresh does not start another check.
    if (!forceReplace && !UpdatesChecked() && !ForcedOffline()) checkForUpdates();
}

// The id is appended without escaping, which suits the letters, digits, dots and underscores that
// OpenStorePage lets through.
std::string MoreAppsHandler::StoreWebPage(const std::string& appId) {
    return std::string(GameSettings::Get().storeWebPage) + "?id=" + appId;
}

void MoreAppsHandler::OpenStorePage(const std::string& appId) {
    // Identifiers reach here from the scene or from a descriptor that was checked; still, only a
    // package identifier goes into a link.
    if (!promodescriptor::IsPackageIdentifier(appId)) {
        Log::Warning(Prefix() + "not opening the store for \"" + appId + "\"");
        return;
    }
    ParentalGate::OpenLink(runtime(), StoreWebPage(appId));
}

void MoreAppsHandler::DeclareNames(NameCheck& names) const {
    names.Operation(&gameObject(), "RemoveStaticItems", "the static items' removal");
}

void MoreAppsHandler::DeclareCalls(CallTable& t) {
    t.Add("RemoveStaticItems", &MoreAppsHandler::RemoveStaticItems);
    t.Add(OpenStorePageCall, &MoreAppsHandler::OpenStorePage);
}

}  // namespace tt

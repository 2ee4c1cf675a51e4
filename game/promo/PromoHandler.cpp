/*
 * Keeps a promotion descriptor and its icons on disk, and replaces them from the web.
 * checkForUpdates starts DownloadJsonDescriptor, which hands the text to UpdateDescriptor; that
 * stores it and awaits the subclass's updateUI, from which downloadImage can be called for each
 * icon. They share _currentDesc, so it has to be set before updateUI runs. The platform services
 * are looked up anew on each call, and a missing one comes back as a null pointer or false.
 */
#include "game/promo/PromoHandler.h"

#include <algorithm>

#include "engine/EngineSetup.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/ImageHeader.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/WebClient.h"
#include "game/state/GameSettings.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

namespace {

PlatformServices* Services(Runtime& runtime) {
    return runtime.GetSystem<PlatformServices>();
}

// Waits for a download. The request is held by the caller's frame; the wait only looks at it (a
// handle copied into the wait would be released twice by the compiler's coroutine code).
Routine Answer(const WebRequest& request) {
    const WebRequest* r = &request;
    co_await WaitUntil([r] { return r->IsDone(); });
}

}  // namespace

PromoFiles PromoHandler::Files() const {
    PlatformServices* services = Services(runtime());
    return PromoFiles(kind().names, services ? services->dataFiles : nullptr,
                      services ? services->imageDecoder : nullptr);
}

WebClient* PromoHandler::Web() const {
    PlatformServices* services = Services(runtime());
    return services ? services->webClient : nullptr;
}

bool PromoHandler::PromotionsOff(Runtime& runtime) {
    // Promotions count as on when there are no preferences; off is exactly the value 1, which
    // PromoSwitch::Flip stores.
    return runtime.hasPreferences() && runtime.prefs().GetInt(prefkeys::PromotionsOff) == 1;
}

bool PromoHandler::HasNetwork() const {
    WebClient* web = Web();
    return web && web->Reachable();
}

bool PromoHandler::ForcedOffline() const {
    WebClient* web = Web();
    return web && web->ForcedOffline();
}

bool PromoHandler::CanRun() {
    // The switch is tested first, so a run with promotions off returns without the idle message,
    // which is logged once per component.
    if (PromotionsOff(runtime())) return false;
    PlatformServices* services = Services(runtime());
    if (services && services->dataFiles && services->webClient && services->imageDecoder) return true;
    if (!toldWhyIdle_)
        Log::Info(Prefix() + "no data folder or web client in this run; showing what the scene has");
    toldWhyIdle_ = true;
    return false;
}

std::optional<PromoDescriptor> PromoHandler::parseResponse(std::string_view json) const {
    std::string why;
    // An empty identifier goes to the parser when the running app may stay in the list.
    const std::string_view own =
        kind().leaveOutOwnApp ? GameSettings::Get().applicationId : std::string_view();
    auto parsed = promodescriptor::Parse(json, own, &why);
    if (!parsed) {
        Log::Error(Prefix() + "Json parse error");
        Log::Warning(Prefix() + "the descriptor was refused: " + why);
    }
    return parsed;
}

void PromoHandler::loadConfig() {
    PromoFiles files = Files();
    auto text = files.Files() ? files.Files()->ReadText(kind().names.descriptorFile) : std::nullopt;
    // A missing folder, an unreadable file or refused text all end as an empty _currentDesc, even
    // if one was loaded before.
    _currentDesc = text ? parseResponse(*text) : std::nullopt;
}

void PromoHandler::checkForUpdates() {
    // Set before the address test and the download, so a failed attempt counts too:
    // PromoPanelHandler's display run sees the flag and starts no second check. Its OnEnable does
    // not look at the flag when no cached descriptor could be loaded.
    UpdatesChecked() = true;
    if (configFileUrl.empty()) {
        Log::Info(Prefix() + "no descriptor address; showing the authored apps");
        return;
    }
    StartCoroutine(DownloadJsonDescriptor(), "DownloadJsonDescriptor");
}

Routine PromoHandler::DownloadJsonDescriptor() {
    WebClient* web = Web();
    if (!web) {
        Log::Error(Prefix() + "WWW error: no web client");
        co_return;
    }
    auto request = web->Get(configFileUrl);
    co_await Answer(*request);
    if (!request->Succeeded()) {
        Log::Error(Prefix() + "WWW error: " + request->Error());
        co_return;
    }
    if (logOn) Log::Info(Prefix() + "Descriptor downloaded");
    co_await UpdateDescriptor(request->Text());
}

Routine PromoHandler::UpdateDescriptor(std::string text) {
    std::optional<PromoDescriptor> downloaded = parseResponse(text);
    if (!downloaded) {
        Log::Error(Prefix() + "Error parsing downloaded descriptor file");
        co_return;
    }
    PromoFiles files = Files();
    DataFiles* data = files.Files();
    if (!data) co_return;
    // A cached file that cannot be read leaves no current descriptor: the download counts as the first.
    if (files.ConfigFileExists() && _currentDesc) {
        // With version 3 cached, a downloaded 2 or 3 stops here and 4 goes on, so a changed list
        // is taken up only under a greater number.
        if (_currentDesc->Version >= downloaded->Version) {
            if (logOn) Log::Info(Prefix() + "Downloaded version is not new.");
            co_return;
        }
        // Every icon is downloaded again for the new list; removing them all first (not only the dropped
        // ones) keeps an icon whose download fails from showing under another app's name.
        for (int i = 0; i < std::max(_currentDesc->AppsCount, downloaded->AppsCount); ++i)
            if (files.ImageExists(i)) data->Delete(files.ImageFileName(i));
        if (!data->WriteText(kind().names.descriptorFile, text)) co_return;
        _currentDesc = std::move(downloaded);
        co_await updateUI(true);
        co_return;
    }
    if (logOn) Log::Info(Prefix() + "First time file load");
    // Saved before _currentDesc is set, so a failed write ends the routine with no display run for
    // a descriptor that is not on disk.
    if (!data->WriteText(kind().names.descriptorFile, text)) co_return;
    _currentDesc = std::move(downloaded);
    co_await updateUI(false);
}

Task<bool> PromoHandler::downloadImage(int index) {
    if ((kind().iconsNeedNetwork && !HasNetwork()) || ForcedOffline()) co_return false;
    // Items sets the bound, as it can be shorter than AppsCount: with 5 announced and 4 kept,
    // index 4 is refused.
    if (!_currentDesc || index < 0 || index >= int(_currentDesc->Items.size())) {
        Log::Info(Prefix() + "no app at index " + std::to_string(index));
        co_return false;
    }
    WebClient* web = Web();
    DataFiles* data = Files().Files();
    if (!web || !data) co_return false;
    auto request = web->Get(_currentDesc->Items[std::size_t(index)].IconUrl);
    co_await Answer(*request);
    if (!request->Succeeded()) {
        Log::Error(Prefix() + "WWW error: " + request->Error());
        co_return false;
    }
    // Only what a panel can show is kept: a PNG or JPEG whose header states a size within bounds.
    std::string why;
    auto header = CheckImageHeader(request->Bytes(), &why);
    // A side of exactly MaxIconSide passes. Resetting the header sends an oversized picture
    // through the same refusal as an unreadable one, with its own reason.
    if (header && (header->width > PromoFiles::MaxIconSide || header->height > PromoFiles::MaxIconSide)) {
        why = "larger than " + std::to_string(PromoFiles::MaxIconSide) + " pixels a side";
        header.reset();
    }
    if (!header) {
        Log::Error(Prefix() + "WWW error: the icon of app " + std::to_string(index) + " was refused: " + why);
        co_return false;
    }
    // The file name comes from the index, not from the app, so a saved icon is valid only for the
    // list order it was downloaded under.
    co_return data->WriteBytes(Files().ImageFileName(index), request->Bytes());
}

}  // namespace tt

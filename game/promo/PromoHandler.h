#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/promo/PromoDescriptor.h"
#include "game/promo/PromoFiles.h"

namespace tt {

class WebClient;

// What the three promotion panels share: the descriptor downloaded from `configFileUrl`, read, cached
// in the panel's own files with its icons, and replaced only by a descriptor of a greater version.
// Every failure is logged with the panel's prefix and leaves the cache as it was; nothing is shown to
// the player. A run without a data folder, a web client or an image decoder (a bare test) and a run
// whose grown-up switched the promotions off leave the panels as the scene built them.
class PromoHandler : public Component {
  public:
    bool logOn = false;
    std::string configFileUrl;
    std::optional<PromoDescriptor> _currentDesc;

    std::optional<PromoDescriptor> parseResponse(std::string_view json) const;
    void loadConfig();
    // Marks this handler class's update check as started in this run and downloads the descriptor.
    void checkForUpdates();
    Routine DownloadJsonDescriptor();
    // The update routine (updateNativeAds / updateMoreAppsPage) with the downloaded text.
    Routine UpdateDescriptor(std::string text);
    // Downloads the icon of item `index` of the current descriptor into its icon file; true when saved.
    Task<bool> downloadImage(int index);
    // The display routine; `forceReplace` downloads every icon again.
    virtual Routine updateUI(bool forceReplace) = 0;

    PromoFiles Files() const;
    // A grown-up switched the promotion panels off (kept in the preference store).
    static bool PromotionsOff(Runtime& runtime);

  protected:
    struct Kind {
        PromoCacheNames names;
        // The small and the large panel leave the running application out when reading the list.
        bool leaveOutOwnApp;
        // The small and the large panel download icons only while the device is online.
        bool iconsNeedNetwork;
    };
    virtual const Kind& kind() const = 0;
    // The update check of this handler class was started in this run.
    virtual bool& UpdatesChecked() const = 0;

    std::string Prefix() const { return std::string(kind().names.logPrefix); }
    bool HasNetwork() const;
    // The game runs with the network switched off (--offline, replays, self-play): nothing is asked
    // for, not even what the more-apps list would try regardless.
    bool ForcedOffline() const;
    // The data folder, the web client and the image decoder are there, and promotions are allowed.
    bool CanRun();

  private:
    WebClient* Web() const;
    bool toldWhyIdle_ = false;
};

}  // namespace tt

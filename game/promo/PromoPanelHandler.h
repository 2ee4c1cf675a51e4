#pragma once
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "game/promo/PromoHandler.h"

namespace tt {

// The small and the large promotion panel: one app's icon at a time, a new random app every
// RenewSeconds while the panel is enabled, its store page through the grown-up check when tapped.
// Each enabling starts over: once the device was online with the panel enabled (the panel's preference
// key is 1), the cached descriptor is shown, or the first one is downloaded.
class PromoPanelHandler : public PromoHandler {
  public:
    using CrossPromoDescriptor = PromoDescriptor;
    // Unscaled: the large panel shows on the pause panel, where the game's time may stand still.
    static constexpr float RenewSeconds = 2;

    // The store identifier GoToLink opens: the default app until a downloaded one is shown.
    std::string link;
    // The object whose picture (an interface image or a sprite) shows the current icon.
    Ref<GameObject> PromoImage;
    int randomNumberofApps = 0;
    std::string id;
    SpritePtr img;

    void OnEnable() override;
    void GoToLink();
    Routine updateUI(bool forceReplace) override;

  protected:
    virtual std::string_view PreferenceKey() const = 0;
    // The large panel takes the identifier before it loads the icon, the small one after.
    virtual bool IdentifierFirst() const = 0;

  private:
    // One display run; it renews itself while no newer run was started (`generation` is the newest).
    Routine DisplayRun(bool forceReplace, int generation);
    // False when the icon could not be loaded.
    bool LoadIcon();
    int generation_ = 0;
};

class NativeAdsHandler : public Behaviour<NativeAdsHandler, PromoPanelHandler> {
  public:
    TT_RUN_STATIC(bool, _updatesChecked, false);
    static void DeclareCalls(CallTable& t);

  protected:
    const Kind& kind() const override;
    bool& UpdatesChecked() const override { return _updatesChecked; }
    std::string_view PreferenceKey() const override;
    bool IdentifierFirst() const override { return false; }
};

class SelfCrossPromotionHandler : public Behaviour<SelfCrossPromotionHandler, PromoPanelHandler> {
  public:
    TT_RUN_STATIC(bool, _updatesChecked, false);
    static void DeclareCalls(CallTable& t);

  protected:
    const Kind& kind() const override;
    bool& UpdatesChecked() const override { return _updatesChecked; }
    std::string_view PreferenceKey() const override;
    bool IdentifierFirst() const override { return true; }
};

}  // namespace tt

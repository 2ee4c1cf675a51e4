#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "game/promo/PromoHandler.h"

namespace tt {

// The more-apps list: first the apps authored in the scene (MoreAppsItemLoader), then, from the first
// descriptor app whose icon is there, the descriptor's apps; the running application is left out of
// the rows. The more-apps button shows only while the list has a row. Each row's button opens the
// app's store web page through the grown-up check. Sits on the object of its MoreAppsScrollController.
class MoreAppsHandler : public Behaviour<MoreAppsHandler, PromoHandler> {
  public:
    using MoreAppsDescriptor = PromoDescriptor;
    static constexpr float StaticItemsLifetime = 0.1f;
    TT_RUN_STATIC(bool, _updatesChecked, false);

    Ref<GameObject> _moreAppsBtn;

    void Start() override;
    Routine updateUI(bool forceReplace) override;
    // The store's web page of the app, with the query "id" (nothing else is sent).
    static std::string StoreWebPage(const std::string& appId);
    void OpenStorePage(const std::string& appId);
    // The more-apps button shows when the list has a row and promotions are allowed.
    void RefreshButton();

    void DeclareNames(NameCheck& names) const override;
    static void DeclareCalls(CallTable& t);

  protected:
    const Kind& kind() const override;
    bool& UpdatesChecked() const override { return _updatesChecked; }

  private:
    void LoadStaticItems();
    void RemoveStaticItems();
};

}  // namespace tt

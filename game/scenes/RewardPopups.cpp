#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenes.h"

namespace tt {

// Placeholders until the rewards and rating popups are built.
GameObject& BuildRatePopup(Transform& popups) { return kit::Popup(popups, "PopUpRate", {600, 700}); }
GameObject& BuildDailyRewardsPopup(Transform& popups) { return kit::Popup(popups, "PopUpDailyReward", {600, 800}); }
GameObject& BuildRateUsPanel(Transform& parent) { return kit::Popup(parent, "RateUsPanel", {600, 500}); }

}  // namespace tt

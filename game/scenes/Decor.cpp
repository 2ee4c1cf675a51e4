/*
 * Puts small decorations into a scene by adding components and filling in their fields, which then
 * do the work while the scene runs.
 */
#include "game/scenes/Decor.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/menus/ActiveThisInScene.h"
#include "game/menus/Toggle_Sprite.h"

namespace tt::decor {

void Blink(GameObject& eyes, std::string_view openArt, std::string_view closedArt, float interval,
           bool randomly, float min, float max) {
    Runtime& runtime = eyes.runtime();
    auto& blink = eyes.AddComponent<Toggle_Sprite>();
    // The open eyes take index 0 and the closed ones index 1.
    blink.spritesToToggle = {kit::Art(runtime, openArt), kit::Art(runtime, closedArt)};
    blink.onOffAfterTime = interval;
    blink.onOffRandomly = randomly;
    blink.minRange = min;
    blink.maxRange = max;
}

GameObject& TopGames(Transform& parent) {
    GameObject& badge =
        kit::Picture(parent, "TopGames", "logo_tooth", {0, -40}, {120, 120}, kit::anchor::Top);
    badge.GetComponent<Image>()->raycastTarget = false;
    // The component sits on the parent and reaches the badge through its TopGames field.
    parent.gameObject().AddComponent<ActiveThisInScene>().TopGames = badge;
    return badge;
}

}  // namespace tt::decor

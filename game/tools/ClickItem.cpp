#include "game/tools/ClickItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

void ClickItem::Start() {
    ComponentOf<ItemDragScript>(gameObject()).SetEnabled(false);
    ComponentOf<HoldItemOverItem>(gameObject()).SetEnabled(false);
    SetActive(actualItemGraphics, false);
}

void ClickItem::OnPointerDown(const PointerEventData&) {
    if (miniGameCompleted) return;
    auto& drag = ComponentOf<ItemDragScript>(gameObject());
    drag.SetEnabled(false);
    drag.isHoldingItem = false;
    drag.returningToStartPosition = true;
    // Another tool's unlock may have switched the drag on again, and it took this press first: the
    // tool is not held, so it does not keep the size of a held one.
    if (drag.scaleWhenGrabbed) transform().SetLocalScale(drag.originalScale);
    ComponentOf<HoldItemOverItem>(gameObject()).SetEnabled(false);
    tools::RunningLevel().menuManager.Require().ShowPopUpMenu(miniGamePanel.get());
}

void ClickItem::SwapGraphicsWhenMiniGameIsCompleted() {
    miniGameCompleted = true;
    SetActive(actualItemGraphics, true);
    SetActive(miniGameNotPlayedGraphics, false);
    ComponentOf<ItemDragScript>(gameObject()).SetEnabled(true);
    auto& hold = ComponentOf<HoldItemOverItem>(gameObject());
    hold.SetEnabled(true);
    SetEnabled(false);
    hold.anim = &ComponentOf<Animator>(actualItemGraphics.Require());
}

void ClickItem::DeclareCalls(CallTable& t) {
    t.Add("SwapGraphicsWhenMiniGameIsCompleted", &ClickItem::SwapGraphicsWhenMiniGameIsCompleted);
}

void ClickItem::DeclareNames(NameCheck& names) const {
    // The won tool is worked through its real look's animator.
    const GameObject* look = actualItemGraphics.get();
    if (!look || !look->GetComponent<Animator>())
        names.Problem("ClickItem of '" + gameObject().name() + "' has no real look with an animator");
    if (!miniGamePanel) names.Problem("ClickItem of '" + gameObject().name() + "' has no mini-game panel");
}

}  // namespace tt

/*
 * Hands the variant of a tapped popup entry to its tool, then closes the popup. GiveVariant
 * branches on the entry's object name: colour and sticker entries only load the sticker tool,
 * while the others may play the fitting animation, count the item into the phase and unlock the
 * tools. For those others, the tool's selectorType decides whether the picture is applied now or
 * kept for later use. DeclareNames checks the same branches ahead of play, so the two must be
 * changed together.
 */
#include "game/minigames/popups/PopupItem.h"

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/StickerTool.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* ItemDoneAnimation = "ItemDoneAnimation";

// The teeth whose turn a fitted picture assumes: the right-hand ones are the left-hand ones turned
// half round, so that they show mirrored.
struct ToothTurn {
    const char* row;
    const char* tooth;
    float yaw;
};
// The tooth names repeat in both rows, so a tooth is identified only by row and name together.
constexpr ToothTurn ToothTurns[] = {
    {"TeethLowerRowHolder", "TeethUpLeft1", 0},
    {"TeethLowerRowHolder", "TeethUpRight1", 180},
    {"TeethUpperRowHolder", "TeethUpLeft1", 0},
    {"TeethUpperRowHolder", "TeethUpRight1", 180},
};

// Looks the teeth up by name at each call, and throws when a row or tooth is missing instead of
// fitting a picture onto a wrongly turned tooth.
void ResetToothTurns(const Runtime& runtime) {
    for (const ToothTurn& t : ToothTurns) {
        const GameObject* row = runtime.Find(t.row);
        Transform* tooth = row ? row->transform().Find(t.tooth) : nullptr;
        if (!tooth)
            throw MissingReference("MissingReference: the mouth has no \"" + std::string(t.row) + "/" +
                                   t.tooth + "\"");
        tooth->SetLocalEulerAngles({0, t.yaw, 0});
    }
}

}  // namespace

// The variant is given before the popup closes, so the tool already holds its new picture or
// colour when the closing starts.
void PopupItem::PopupItemClicked() {
    SoundManager::PlaySound("ButtonClick");
    GiveVariant();
    tools::RunningLevel().menuManager.Require().ClosePopUpMenu(popup.get());
}

void PopupItem::GiveVariant() {
    const std::string_view kind = gameObject().name();
    GameObject& item = itemForThisPopup.Require();
    if (kind == ColorEntry) {
        // This flag and the sticker flag below belong to the class, not to one tool, so they are
        // seen by every ItemDragScript.
        ItemDragScript::colorIt = true;
        auto& tool = ComponentOf<StickerTool>(item);
        // The colour is stored twice: on the tool's own image, which shows the choice, and in
        // toothColor, kept by the tool itself.
        tool.stickerImageHolder.Require().color = popupItemColor;
        tool.toothColor = popupItemColor;
        return;
    }
    if (kind == StickerEntry) {
        ItemDragScript::sticker = true;
        ComponentOf<StickerTool>(item).stickerImageHolder.Require().sprite = popupItemSprite;
        return;
    }
    // Leaves before the drag and hold components are looked up, so this entry's item needs neither
    // of them.
    if (kind == ThermometerEntry) return;

    auto& drag = ComponentOf<ItemDragScript>(item);
    auto& hold = ComponentOf<HoldItemOverItem>(item);
    const bool selector = drag.selectorType;
    // An entry without a second picture leaves the tool's earlier second picture in place.
    auto takeSprites = [&] {
        hold.spriteThatNeedsToBeSet = popupItemSprite;
        if (popupItemSprite2) hold.spriteThatNeedsToBeSet2 = popupItemSprite2;
    };
    // A selector normally keeps its picture for later, so nothing is played here for it; a Braces
    // entry is the exception and plays at once even on a selector.
    if (hold.needSpriteSetAndAnimationPlay && (!selector || kind == BracesEntry)) {
        takeSprites();
        // The turns are reset before the animation starts, because the pictures are drawn for
        // teeth in these positions.
        ResetToothTurns(runtime());
        hold.SetSpriteForImageHolderAndPlayAnimation();
    }
    // Only a tool that is not a selector can wait; for a selector needsWaitTime is ignored and the
    // other branch runs immediately.
    if (!selector && needsWaitTime) {
        // The waiting sequence counts the item and unlocks the others at its end.
        hold.WaitForItemToFinishWorking(timeWait);
    } else {
        if (hold.CheckIfAllItemsAreFinished()) {
            // The checked access throws when no phase is running: a currentPhase of -1 becomes a
            // huge index.
            LevelManager& level = tools::RunningLevel();
            level.phaseQuestsCompleted.at(std::size_t(level.currentPhase)) += 1;
            // Counted here rather than by the tool's own finishing step, so the tool's done mark is
            // shown here too.
            if (GameObject* mark = hold.finishedUsingItemMarkHolder.get())
                ComponentOf<Animator>(*mark).Play(ItemDoneAnimation);
            if (level.CheckIfPhaseIsFinished())
                ComponentOf<ParticleSystem>(level.successParticleHolder.Require()).Play();
        }
        // Movement is released even when some spots are still unfinished, so that the child can go
        // on with them.
        hold.EnableMovementForAllItems();
    }
    if (selector) {
        // For a Braces entry this repeats the assignment made above, which is harmless; for other
        // selectors it is the first time the pictures are taken.
        takeSprites();
        drag.selectedSprite = popupItemSprite;
        drag.selectorImage.Require().sprite = popupItemSprite;
    }
}

void PopupItem::DeclareCalls(CallTable& t) {
    t.Add("PopupItemClicked", &PopupItem::PopupItemClicked);
}

void PopupItem::DeclareNames(NameCheck& names) const {
    const std::string who = "PopupItem '" + gameObject().name() + "'";
    if (!popup) names.Problem(who + " has no popup to close");
    // Without its item the entry's popup is never opened: the treatment has no such tool.
    const GameObject* item = itemForThisPopup.get();
    if (!item) return;
    const std::string_view kind = gameObject().name();
    if (kind == ColorEntry || kind == StickerEntry) {
        const auto* tool = item->GetComponent<StickerTool>();
        if (!tool || !tool->stickerImageHolder)
            names.Problem(who + ": '" + item->name() + "' has no sticker tool");
    } else if (kind != ThermometerEntry) {
        const auto* hold = item->GetComponent<HoldItemOverItem>();
        const auto* drag = item->GetComponent<ItemDragScript>();
        if (!hold || !drag) names.Problem(who + ": '" + item->name() + "' has no hold-over-target tool");
        // ResetToothTurns runs only for tools with this flag, so only they need the tooth rows in
        // the scene.
        if (hold && hold->needSpriteSetAndAnimationPlay)
            for (const ToothTurn& t : ToothTurns) names.ScenePath(t.row);
        if (drag && drag->selectorType && !drag->selectorImage)
            names.Problem(who + ": the selector '" + item->name() + "' has no image to show its choice");
    }
}

}  // namespace tt

/*
 * Fits the chosen replacement tooth when an entry is tapped. ToothSelected locks the sibling
 * entries, picks the gap from the popup's name, copies the entry's picture into that gap and
 * records it in the level's toothOneSet or toothTwoSet. It then resets the clamp tool's spots and
 * closes the popup. ToothGapPopups reads those two flags to decide which popup comes next, so they
 * must be set before the popup closes.
 */
#include "game/minigames/popups/ToothPopup.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/state/SoundManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ToolSteps.h"

namespace tt {

using namespace lookup;

namespace {

constexpr const char* ItemDoneAnimation = "ItemDoneAnimation";

}  // namespace

// Looks only at the clamp's first two targets, which may be in either order. If the first one has
// another name, the second is returned without checking its name.
GameObject& ToothPopup::Gap(const char* name) const {
    const HoldItemOverItem& clamp = clampItem.Require();
    if (clamp.targetItems.size() < 2)
        throw MissingReference("MissingReference: '" + clamp.gameObject().name() +
                               "' has fewer than two chosen spots for the gaps");
    GameObject& first = clamp.targetItems[0].Require();
    return first.name() == name ? first : clamp.targetItems[1].Require();
}

void ToothPopup::Fit(GameObject& gap, bool mirrored) const {
    GameObject& tooth = Child(gap, NewTooth);
    GameObject& picture = ChildAt(tooth, NewToothPicture);
    // Both the picture and its first child carry a collider, and both are switched on so that the
    // new tooth can be touched by tools.
    ComponentOf<BoxCollider2D>(picture).SetEnabled(true);
    ComponentOf<BoxCollider2D>(ChildAt(picture, 0)).SetEnabled(true);
    Image& image = ComponentOf<Image>(picture);
    image.sprite = ComponentOf<Image>(gameObject()).sprite;
    // White leaves the sprite's own colours unchanged, whatever tint the picture had before.
    image.color = {1, 1, 1, 1};
    // A negative width flips the picture left to right.
    if (mirrored) picture.transform().SetLocalScale({-1, 1, 1});
    // Shown last, once the picture, tint and direction are in place.
    tooth.SetActive(true);
}

void ToothPopup::ToothSelected() {
    // One choice per popup: every entry beside this one stops taking presses.
    if (Transform* entries = transform().parent())
        for (int i = 0; i < entries->childCount(); ++i)
            if (auto* button = entries->GetChild(i)->gameObject().GetComponent<Button>())
                button->SetEnabled(false);

    LevelManager& level = tools::RunningLevel();
    GameObject& panel = popup.Require();
    if (panel.name() == FirstPopup) {
        Fit(Gap(FirstGap), false);
        level.toothOneSet = true;
    } else if (panel.name() == SecondPopup) {
        Fit(Gap(SecondGap), true);
        level.toothTwoSet = true;
    }
    HoldItemOverItem& clamp = clampItem.Require();
    // Either order of filling works, since the mark waits for both flags.
    if (level.toothOneSet && level.toothTwoSet)
        if (GameObject* mark = clamp.finishedUsingItemMarkHolder.get()) {
            Animator& done = ComponentOf<Animator>(*mark);
            // A mark already in this state is left alone, so its animation does not start over.
            if (!done.IsInState(ItemDoneAnimation)) done.Play(ItemDoneAnimation);
        }
    // Clears all of the clamp's spots after each choice, the first one included. ToothGapPopups
    // therefore cannot ask the clamp again whether the teeth were pulled and remembers it instead.
    std::fill(clamp.itemsDone.begin(), clamp.itemsDone.end(), false);

    SoundManager::PlaySound("ButtonClick");
    level.menuManager.Require().ClosePopUpMenu(&panel);
}

void ToothPopup::DeclareCalls(CallTable& t) {
    t.Add("ToothSelected", &ToothPopup::ToothSelected);
}

void ToothPopup::DeclareNames(NameCheck& names) const {
    const std::string who = "ToothPopup '" + gameObject().name() + "'";
    if (!clampItem) names.Problem(who + " has no clamp tool");
    const GameObject* panel = popup.get();
    if (!panel)
        names.Problem(who + " has no popup");
    else if (panel->name() != FirstPopup && panel->name() != SecondPopup)
        names.Problem(who + ": its popup '" + panel->name() + "' is neither \"" + FirstPopup + "\" nor \"" +
                      SecondPopup + "\"");
    // Fit copies the sprite from this image, so the entry cannot work without one.
    if (!GetComponent<Image>()) names.Problem(who + " has no image of the tooth it offers");
}

}  // namespace tt

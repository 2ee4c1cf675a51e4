/*
 * Watches the clamp tool each frame and drives the tooth replacement as a small sequence. It waits
 * until both teeth are out, then opens a popup for the first unfilled gap whenever no popup is
 * open, reading progress from the level's toothOneSet and toothTwoSet, which ToothPopup sets. When
 * both are set it unlocks the tools and switches itself off.
 */
#include "game/minigames/popups/ToothGapPopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/minigames/popups/ToothPopup.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace tt {

namespace {

// Other spots may be among the targets, but both gap names must be present, all spots finished and
// the tool released. A clamp without a drag script counts as released.
bool PulledBothTeeth(const HoldItemOverItem& clamp) {
    int gaps = 0;
    for (const auto& spot : clamp.targetItems)
        if (spot && (spot->name() == ToothPopup::FirstGap || spot->name() == ToothPopup::SecondGap)) ++gaps;
    if (gaps < 2 || !clamp.CheckIfAllItemsAreFinished()) return false;
    const auto* drag = clamp.GetComponent<ItemDragScript>();
    return !drag || !drag->isHoldingItem;
}

// The gap being filled shows its marker, so that a child sees where the new tooth goes.
void ShowMarkers(const HoldItemOverItem& clamp, const char* gap) {
    // With a null gap every marker is hidden, which clears the last one after the second tooth.
    for (const auto& spot : clamp.targetItems)
        if (GameObject* s = spot.get())
            if (Transform* marker = s->transform().Find(ToothGapPopups::GapMarker))
                marker->gameObject().SetActive(gap && s->name() == gap);
}

}  // namespace

void ToothGapPopups::Update() {
    HoldItemOverItem* clamp = clampItem.get();
    LevelManager* level = LevelManager::levelManager.get();
    if (!clamp || !level) return;
    if (!teethPulled_) {
        if (!PulledBothTeeth(*clamp)) return;
        teethPulled_ = true;
    }
    MenuManager& menus = level->menuManager.Require();
    // Waiting for the menu to be clear keeps this from reopening a popup each frame and holds back
    // the second one until the first has closed.
    if (menus.popupOpened || menus.popupFullyOpened) return;
    const char* gap = !level->toothOneSet   ? ToothPopup::FirstGap
                      : !level->toothTwoSet ? ToothPopup::SecondGap
                                            : nullptr;
    ShowMarkers(*clamp, gap);
    if (gap) {
        // Comparing pointers is enough here, because gap was assigned from these same constants.
        menus.ShowPopUpMenu(gap == ToothPopup::FirstGap ? toothOnePopup.get() : toothTwoPopup.get());
        clamp->DisableMovementForAllItemsAfterTime(0);
        return;
    }
    clamp->EnableMovementForAllItems();
    // Ends the per-frame work; the tools stay unlocked from here on.
    SetEnabled(false);
}

void ToothGapPopups::DeclareNames(NameCheck& names) const {
    if (!clampItem || !toothOnePopup || !toothTwoPopup)
        names.Problem("ToothGapPopups of '" + gameObject().name() + "' lacks its clamp tool or a popup");
}

}  // namespace tt

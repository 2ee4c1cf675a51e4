#include "game/tools/IdleHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/CanvasGroup.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/state/PreferenceKeys.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace tt {

namespace {

bool Shown(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

}  // namespace

bool IdleHint::showing() const {
    return Shown(hand);
}

void IdleHint::Hide() {
    lookup::SetActive(hand, false);
    stroke_ = 0;
}

bool IdleHint::FindStep(Step& step) const {
    const LevelManager* level = LevelManager::levelManager.get();
    if (!level) return false;
    // The page on screen: its tools stand within half a page of its place in the strip.
    const float page = float(level->distanceBetweenPhases * level->currentPhase);
    const float half = float(level->distanceBetweenPhases) / 2;
    const GameObject* camera = nullptr;
    if (const GameObject* inner = level->innerItemsHolder.get()) {
        const Transform& items = inner->transform();
        for (int c = 0; c < items.childCount(); ++c) {
            const GameObject& item = items.GetChild(c)->gameObject();
            if (!item.activeInHierarchy() || std::abs(item.transform().localPosition().x - page) > half)
                continue;
            if (item.name() == LevelManager::CameraButtonName) camera = &item;
            const auto* hold = item.GetComponent<HoldItemOverItem>();
            const auto* drag = item.GetComponent<ItemDragScript>();
            if (!hold || !hold->enabled() || !drag || !drag->enabled()) continue;
            for (std::size_t i = 0; i < hold->targetItems.size() && i < hold->itemsDone.size(); ++i) {
                const GameObject* spot = hold->targetItems[i].get();
                if (hold->itemsDone[i] || !spot || !spot->activeInHierarchy()) continue;
                // A spot that waits for another tool first is not this tool's next step.
                if (hold->itemNeedsToBeDoneBeforeThisOne && hold->itemThatNeedToBeDone &&
                    !hold->CheckIfNeededItemIsFinishedForCurrentObject(*spot))
                    continue;
                step = {item.transform().position(), spot->transform().position(), false};
                return true;
            }
        }
    }
    // The page's tools are done: the photo, then the way on.
    if (camera && !Shown(level->nextPatientButton)) {
        step = {camera->transform().position(), camera->transform().position(), true};
        return true;
    }
    for (const Ref<GameObject>& button : {level->nextPhaseButton, level->nextPatientButton})
        if (Shown(button)) {
            step = {button->transform().position(), button->transform().position(), true};
            return true;
        }
    return false;
}

void IdleHint::Update() {
    const Input& input = Input::Of(runtime());
    const LevelManager* level = LevelManager::levelManager.get();
    const MenuManager* menus = level ? level->menuManager.get() : nullptr;
    // The strip takes touches once the opening is over.
    const CanvasGroup* strip =
        level && level->itemsHolder ? level->itemsHolder->GetComponent<CanvasGroup>() : nullptr;
    const bool busy = input.GetMouseButton(0) || input.GetMouseButtonDown(0) || input.GetMouseButtonUp(0) ||
                      !level || !strip || !strip->interactable || !level->itemsHolder->activeInHierarchy() ||
                      (menus && (menus->popupOpened || menus->currentPopUpMenu)) ||
                      runtime().prefs().GetInt(prefkeys::Pause) == 1 ||
                      (buttonsHolder && !buttonsHolder->activeInHierarchy());
    if (busy) {
        idle_ = 0;
        Hide();
        return;
    }
    // Scaled time: a paused treatment does not count as a child waiting.
    idle_ += runtime().time().deltaTime;
    if (idle_ < IdleSeconds) return;
    Step step;
    if (!FindStep(step)) {
        Hide();
        return;
    }
    GameObject& pointer = hand.Require();
    pointer.SetActive(true);
    stroke_ = std::fmod(stroke_ + runtime().time().deltaTime, StrokeSeconds);
    const float t = stroke_ / StrokeSeconds;
    if (step.tap) {
        // A press: the hand dips onto the button and lifts again.
        const float dip = 0.5f - 0.5f * std::cos(t * 6.2831853f);
        pointer.transform().SetPosition(step.to);
        pointer.transform().SetLocalScale(glm::vec3(1 - 0.18f * dip, 1 - 0.18f * dip, 1));
    } else {
        // A carry: from the tool to the spot, easing in and out, a short rest at each end.
        const float move = std::clamp((t - 0.15f) / 0.7f, 0.0f, 1.0f);
        const float eased = move * move * (3 - 2 * move);
        pointer.transform().SetPosition(step.from + (step.to - step.from) * eased);
        pointer.transform().SetLocalScale(glm::vec3(1));
    }
}

}  // namespace tt

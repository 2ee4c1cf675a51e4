/*
 * Holds helpers that tools call to find the level, draw their spots and lock each other. Locking
 * means disabling ItemDragScript on an object, and the group functions apply that to a holder's
 * children and the level's outer items. The two routines delay the same lock and take Refs by
 * value, since they resume after the caller has returned.
 */
#include "game/tools/ToolSteps.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/level/LevelManager.h"
#include "game/tools/ItemDragScript.h"

namespace tt::tools {

LevelManager& RunningLevel() {
    if (LevelManager* level = LevelManager::levelManager.get()) return *level;
    throw MissingReference("MissingReference: there is no level controller (LevelManager.levelManager)");
}

// With bounds 2 and 4 and five candidates, n is 2 or 3 and the draws come from 0..4, 0..3 and
// 0..2. Draws 1, 1 on A, B, C mean B, then C. The count must not exceed the candidates, or the
// range runs empty.
std::vector<int> DrawSpots(Random& random, int countMin, int countMax, std::size_t candidates) {
    const int n = countMin == countMax ? countMin : random.Range(countMin, countMax);
    std::vector<int> draws;
    for (int step = 0; step < n; ++step) draws.push_back(random.Range(0, int(candidates) - step));
    return draws;
}

void DestroyAll(Runtime& runtime, std::span<const Ref<GameObject>> objects) {
    for (const auto& o : objects)
        if (GameObject* g = o.get()) runtime.Destroy(*g);
}

namespace {

// Objects without a drag behaviour are passed over, so holders may contain other children. Locking
// leaves the return flag as it was, and an interrupted glide resumes on unlock.
void SetMovement(GameObject* o, bool enabled, bool sendHome) {
    if (!o) return;
    auto* drag = o->GetComponent<ItemDragScript>();
    if (!drag) return;
    drag->SetEnabled(enabled);
    if (enabled && sendHome) drag->returningToStartPosition = true;
}

void SetChildrenMovement(const GameObject* holder, bool enabled, bool sendHome) {
    if (!holder) return;
    const Transform& t = holder->transform();
    for (int c = 0; c < t.childCount(); ++c) SetMovement(&t.GetChild(c)->gameObject(), enabled, sendHome);
}

}  // namespace

void SetGroupMovement(const GameObject* items, const GameObject* sideTools, bool enabled) {
    const LevelManager& level = RunningLevel();
    SetChildrenMovement(items, enabled, true);
    for (const auto& outer : level.outerItems) SetMovement(outer.get(), enabled, true);
    SetChildrenMovement(sideTools, enabled, false);
}

Routine LockGroupAfter(Ref<GameObject> items, Ref<GameObject> sideTools, float seconds) {
    if (seconds > 0)
        co_await WaitForSeconds(seconds);
    else
        co_await NextFrame();
    SetGroupMovement(items.get(), sideTools.get(), false);
}

void SetToolsMovement(const GameObject& tool, bool enabled, bool withSideTools) {
    const LevelManager& level = RunningLevel();
    const Transform* parent = tool.transform().parent();
    // A tool with a parent is reached below among its siblings; one without has no such group and
    // is switched here.
    if (!parent) SetMovement(const_cast<GameObject*>(&tool), enabled, true);
    SetGroupMovement(parent ? &parent->gameObject() : nullptr,
                     withSideTools ? level.sidetoolsHolder.get() : nullptr, enabled);
}

Routine LockToolsAfter(Ref<GameObject> tool, float seconds, bool withSideTools) {
    if (seconds > 0)
        co_await WaitForSeconds(seconds);
    else
        co_await NextFrame();
    SetToolsMovement(tool.Require(), false, withSideTools);
}

}  // namespace tt::tools

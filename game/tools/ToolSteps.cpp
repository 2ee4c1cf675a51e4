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

void SetToolsMovement(const GameObject& tool, bool enabled, bool withSideTools) {
    const LevelManager& level = RunningLevel();
    auto set = [enabled](GameObject* o, bool sendHome) {
        if (!o) return;
        auto* drag = o->GetComponent<ItemDragScript>();
        if (!drag) return;
        drag->SetEnabled(enabled);
        if (enabled && sendHome) drag->returningToStartPosition = true;
    };
    if (const Transform* parent = tool.transform().parent())
        for (int c = 0; c < parent->childCount(); ++c) set(&parent->GetChild(c)->gameObject(), true);
    else
        set(const_cast<GameObject*>(&tool), true);
    for (const auto& outer : level.outerItems) set(outer.get(), true);
    if (!withSideTools) return;
    if (const GameObject* side = level.sidetoolsHolder.get())
        for (int c = 0; c < side->transform().childCount(); ++c)
            set(&side->transform().GetChild(c)->gameObject(), false);
}

Routine LockToolsAfter(Ref<GameObject> tool, float seconds, bool withSideTools) {
    if (seconds > 0)
        co_await WaitForSeconds(seconds);
    else
        co_await NextFrame();
    SetToolsMovement(tool.Require(), false, withSideTools);
}

}  // namespace tt::tools

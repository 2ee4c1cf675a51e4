/*
 * Plays the active side tools found under the level's holder one after another. PlaySideTools
 * collects them first and hands each one whose target can still take it to PlaySideTool, which
 * clears popups, waits for rest, presses, carries and releases. AtRest is checked both before the
 * press and after the work, so a tool is finished once it is free to be picked up again.
 */
#include "game/autoplay/SideToolPlayer.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Log.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/OnScreen.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/SideTool.h"

namespace tt::autoplay {

namespace {

// Time for a tool to start its work once it touches its target, and to come home after it.
constexpr double StartSeconds = 1;
constexpr double HomeSeconds = 4;

bool TakesTool(const GameObject* target) {
    if (!target || !target->activeInHierarchy()) return false;
    for (const Collider2D* c : target->GetComponents<Collider2D>())
        if (c->enabled()) return true;
    return false;
}

// At rest and free to be picked up.
bool AtRest(const Ref<SideTool>& tool) {
    const ItemDragScript* drag = tool ? tool->GetComponent<ItemDragScript>() : nullptr;
    // The returning flag counts only for tools that have returnToStartPosition set.
    return drag && drag->enabled() && !tool->doingWork && !drag->isHoldingItem &&
           !(drag->returnToStartPosition && drag->returningToStartPosition);
}

Task<bool> PlaySideTool(Runtime& runtime, Finger& finger, Ref<SideTool> tool) {
    const std::string name = tool->gameObject().name();
    Log::Info("autoplay: patient " + std::to_string(finger.patientNumber()) + ": " + name);
    // The manager is fetched anew each round, as closing a popup suspends the coroutine. Having no
    // manager also ends the loop.
    while (MenuManager* menus = CurrentMenus(runtime)) {
        if (!menus->popupOpened) break;
        if (!co_await finger.CloseOpenPopup(menus)) co_return false;
    }
    if (!co_await finger.WaitFor([tool] { return AtRest(tool); }, 10, name + " at rest")) co_return false;
    Ref<GameObject> object = &tool->gameObject();
    Ref<GameObject> target = tool->target;
    if (!co_await finger.PressItem(object, name)) co_return false;
    co_await finger.CarryTo(object, target);
    const bool started = co_await finger.WaitFor([tool] { return tool && tool->doingWork; }, StartSeconds,
                                                 name + " on its target");
    co_await finger.Release();
    if (!started) co_return false;
    // The time limit grows with the tool: an animation length of 2.5 gives 6.5 seconds. A tool
    // already gone counts as 0.
    const double work = tool ? double(tool->activeAnimationLength) : 0;
    co_return co_await finger.WaitFor([tool] { return AtRest(tool); }, work + HomeSeconds,
                                      name + " working and coming home");
}

}  // namespace

Task<bool> PlaySideTools(Runtime& runtime, Finger& finger, const LevelManager& level) {
    // Refs are gathered up front because playing a tool takes many frames; one destroyed meanwhile
    // tests as null below and is skipped.
    std::vector<Ref<SideTool>> tools;
    if (const GameObject* holder = level.sidetoolsHolder.get()) {
        const Transform& t = holder->transform();
        for (int i = 0; i < t.childCount(); ++i)
            if (SideTool* tool = t.GetChild(i)->gameObject().GetComponent<SideTool>())
                if (tool->gameObject().activeInHierarchy()) tools.emplace_back(tool);
    }
    bool all = true;
    for (const Ref<SideTool>& tool : tools) {
        if (finger.TimeUp()) co_return false;
        if (!tool || !TakesTool(tool->target.get())) continue;
        const bool played = co_await PlaySideTool(runtime, finger, tool);
        // A failed tool lowers the result, but the remaining ones are still played.
        all = all && played;
        if (finger.pressed()) co_await finger.Release();
    }
    co_return all;
}

}  // namespace tt::autoplay

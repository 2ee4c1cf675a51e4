/*
 * Tells the auto player where things are on screen and what is in the way. World positions pass
 * through ScreenOf, which maps them by the object's canvas or else by the main camera.
 * CurrentMenus builds on CurrentLevel to find the menus in use, and PopupOver joins a hit test
 * with the list of known interruptions. Nothing here waits or presses.
 */
#include "game/autoplay/OnScreen.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/ParentalGate.h"
#include "game/tools/ItemDragScript.h"

namespace tt::autoplay {

namespace {

constexpr std::string_view TreatmentScene = "Level";

// The popups nobody asked for, each with its ways out, the first one on screen pressed: closing,
// "later", or taking the day's gift (the coins, or on the sixth day the gift box).
struct Interruption {
    std::string_view popup;
    std::vector<std::string_view> wayOut;
};
// The entries are views that own no text, so names added here must outlive the list, as literals
// do.
const std::vector<Interruption>& Interruptions() {
    static const std::vector<Interruption> all{
        {ParentalGate::PopupName, {"Close"}},
        {"PopUpRate", {"LaterButton"}},
        {"DailyReward", {"CollectButton", "OpenGift"}},
        {"RateUsPanel", {"LaterButton"}},
    };
    return all;
}

// The first enabled collider stands for the object; disabled ones are passed over.
const Collider2D* ColliderOf(const GameObject& o) {
    for (Collider2D* c : o.GetComponents<Collider2D>())
        if (c->enabled()) return c;
    return nullptr;
}

}  // namespace

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

// The middle of two opposite corners does not depend on the pivot: corners (0, 0) and (4, 2) give
// (2, 1).
glm::vec3 CentreOf(const GameObject& o) {
    if (const RectTransform* r = RectTransform::Of(&o.transform())) {
        auto corners = r->WorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    return o.transform().position();
}

// The canvas comes first, even when there is a main camera. With neither, the result is (0, 0),
// which looks like any other point to the caller.
glm::vec2 ScreenOf(const GameObject& o, const glm::vec3& world) {
    if (const Canvas* canvas = o.GetComponentInParent<Canvas>()) return canvas->WorldToScreen(world);
    if (const Camera* camera = Camera::Main(o.runtime())) return glm::vec2(camera->WorldToScreenPoint(world));
    return {0, 0};
}

// A collider may sit away from the object's centre, so its own centre is preferred. Its shape is
// flat, and the depth comes from the transform.
glm::vec2 ContactPointOf(const GameObject& o) {
    if (const Collider2D* c = ColliderOf(o)) {
        const glm::vec2 centre = c->WorldShape().Center();
        return ScreenOf(o, {centre, o.transform().position().z});
    }
    return ScreenOf(o, CentreOf(o));
}

// Points in the order to try them: centre, contact point, then three widening rings of eight.
// Without a RectTransform there are only the first two.
std::vector<glm::vec2> PressPointsOf(const GameObject& o) {
    std::vector<glm::vec2> points{ScreenOf(o, CentreOf(o)), ContactPointOf(o)};
    if (const RectTransform* r = RectTransform::Of(&o.transform())) {
        auto c = r->WorldCorners();
        for (float off : {0.2f, 0.35f, 0.45f})
            for (glm::vec2 d : {glm::vec2(-1, 0), glm::vec2(1, 0), glm::vec2(0, -1), glm::vec2(0, 1),
                                glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
                // A share of the width and height: 0.2 to the right gives (0.7, 0.5), and 0.45
                // down and left gives (0.05, 0.05), so the points stay inside the edges.
                const glm::vec2 f = glm::vec2(0.5f) + off * d;
                // Going along the bottom and top edges and then between them keeps the points on
                // the rectangle even when it is turned.
                const glm::vec3 bottom = glm::mix(c[0], c[3], f.x), top = glm::mix(c[1], c[2], f.x);
                points.push_back(ScreenOf(o, glm::mix(bottom, top, f.y)));
            }
    }
    return points;
}

// Depth first; the root's own name is not compared. An inactive child is skipped with everything
// below it.
GameObject* FindNamedBelow(const GameObject& root, std::string_view name) {
    Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (child.name() == name) return &child;
        if (GameObject* found = FindNamedBelow(child, name)) return found;
    }
    return nullptr;
}

bool ActiveObject(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

ItemDragScript* DragOf(const Ref<GameObject>& o) {
    return o ? o->GetComponent<ItemDragScript>() : nullptr;
}

// True for an empty list, so a tool without spots counts as done.
bool AllDone(const std::vector<bool>& done) {
    return std::all_of(done.begin(), done.end(), [](bool d) { return d; });
}

bool InScene(const Runtime& rt, std::string_view name) {
    return rt.activeSceneName() == name;
}

// The static pointer alone is not enough: the active scene must have the treatment scene's name
// and also be the one that holds this level.
LevelManager* CurrentLevel(Runtime& rt) {
    LevelManager* level = LevelManager::levelManager.get();
    if (!level || !InScene(rt, TreatmentScene) || level->gameObject().scene() != &rt.activeScene())
        return nullptr;
    return level;
}

// The level's own menus come first; otherwise the MenuManager on the object named "Canvas" is
// used, or null.
MenuManager* CurrentMenus(Runtime& rt) {
    if (LevelManager* level = CurrentLevel(rt))
        if (MenuManager* m = level->menuManager.get()) return m;
    GameObject* canvas = rt.Find("Canvas");
    return canvas ? canvas->GetComponent<MenuManager>() : nullptr;
}

// Empty when no known popup covers the target's centre. A popup with a null button means one is in
// the way but none of its ways out is active.
PopupInTheWay PopupOver(Runtime& rt, const GameObject& target) {
    InputSystem* input = rt.GetSystem<InputSystem>();
    if (!input) return {};
    const PointerHit hit = input->HitTest(ScreenOf(target, CentreOf(target)));
    // Climbs from the object that was hit, usually a part deep inside the popup, until an ancestor
    // has a known popup's name or also holds the target.
    for (Transform* t = hit.object ? &hit.object->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        // A button of the popup itself is not covered by it.
        if (target.transform().IsChildOf(*t)) return {};
        for (const Interruption& kind : Interruptions()) {
            if (o.name() != kind.popup) continue;
            for (std::string_view name : kind.wayOut)
                if (GameObject* button = FindNamedBelow(o, name)) return {&o, button};
            return {&o, nullptr};
        }
    }
    return {};
}

}  // namespace tt::autoplay

/*
 * Moves a tool in two ways, following the pointer or gliding home, steered by flags that tool
 * behaviours on the same object may set too. ItemDragAwake records the home place and scale that
 * releasing and returning rely on, and Start fixes the height limit in screen units. Pointer
 * events switch the flags, and Update does the moving, closing part of the remaining distance each
 * frame. A selector's short tap is judged at release, from the press time and the distance from
 * home.
 */
#include "game/tools/ItemDragScript.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/kit/Lookups.h"
#include "game/level/LevelManager.h"
#include "game/level/ToolBehaviour.h"
#include "game/menus/MenuManager.h"
#include "game/state/SoundManager.h"

namespace tt {

using lookup::SetActive;

namespace {

// Linear interpolation with the factor held to 0..1, so a long frame lands on the goal instead of
// overshooting it.
glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

// Home is kept in the parent's local space. Calling this while the item is away from home or
// enlarged would make that place and size its new home.
void ItemDragScript::ItemDragAwake() {
    if (selectorType) selectorStartTime = 0;
    isHoldingItem = false;
    startPosition = transform().localPosition();
    returningToStartPosition = false;
    originalScale = transform().localScale();
}

Camera& ItemDragScript::MainCamera() const {
    Camera* camera = Camera::Main(runtime());
    if (!camera)
        throw MissingReference("MissingReference: there is no main camera to drag '" + gameObject().name() +
                               "' under");
    return *camera;
}

void ItemDragScript::Start() {
    colorIt = false;
    sticker = false;
    GameObject* limit = runtime().Find(TopLimitPath);
    if (!limit)
        throw MissingReference(std::string("MissingReference: the level has no \"") + TopLimitPath + "\"");
    glm::vec3 world = limit->transform().position();
    // The drop is applied in world units before the projection, so the stored limit is in the
    // screen units that Update compares with the pointer.
    if (gameObject().name() == LowerLimitItem) world -= glm::vec3(0, LowerLimitDrop, 0);
    topLimit = MainCamera().WorldToScreenPoint(world);
}

bool ItemDragScript::CarriesToolBehaviour() const {
    return GetComponent<ToolBehaviour>() != nullptr;
}

// One tool behaviour asking for it is enough; OnPointerUp then leaves the scale alone and starts
// no glide.
bool ItemDragScript::KeepsItemInPlace() const {
    const auto tools = gameObject().GetComponents<ToolBehaviour>();
    return std::any_of(tools.begin(), tools.end(),
                       [](const ToolBehaviour* tool) { return tool->KeepsReleasedItemInPlace(); });
}

bool ItemDragScript::LetGoWithoutEffect() const {
    const auto tools = gameObject().GetComponents<ToolBehaviour>();
    // all_of is true for an empty list, so the emptiness test keeps an item without tool
    // behaviours from counting as dropped in vain.
    return !tools.empty() && std::all_of(tools.begin(), tools.end(), [](const ToolBehaviour* tool) {
        return tool->LetGoWithoutEffect();
    });
}

void ItemDragScript::OnPointerDown(const PointerEventData&) {
    SoundManager::PlaySound("ButtonClick");
    if (!CarriesToolBehaviour()) return;
    if (colorIt && sticker && particles) particles->SetActive(true);
    isHoldingItem = true;
    if (scaleWhenGrabbed) transform().SetLocalScale(scaleVector);
    selectorStartTime = float(runtime().time().timeSinceLevelLoad);
}

void ItemDragScript::OnPointerUp(const PointerEventData&) {
    // Read before the lift: a tool that had already let go (its work done) is on its way home.
    const bool carried = isHoldingItem && glm::distance(glm::vec2(transform().localPosition()),
                                                        glm::vec2(startPosition)) >= TapDistance;
    isHoldingItem = false;
    if (!KeepsItemInPlace()) {
        if (scaleWhenGrabbed) transform().SetLocalScale(originalScale);
        returningToStartPosition = true;
        if (carried && returnToStartPosition && LetGoWithoutEffect())
            SoundManager::PlaySound(UselessDropSound);
    }
    if (!selectorType) return;
    // With the default delay of 0.3, a press at 12.0 s counts as quick if it is released before
    // 12.3 s.
    const bool quick =
        runtime().time().timeSinceLevelLoad < double(selectorStartTime) + double(selectorTimeDelay);
    // The item follows the finger even during a tap, so some drift is allowed; 250 units or more
    // from home makes it a drag.
    const bool near = glm::distance(transform().localPosition(), startPosition) < TapDistance;
    if (!quick || !near) return;
    SetActive(obj, false);
    LevelManager* level = LevelManager::levelManager.get();
    if (!level)
        throw MissingReference("MissingReference: there is no level controller to open the selector of '" +
                               gameObject().name() + "'");
    level->menuManager.Require().ShowPopUpMenu(selectorPopup.get());
}

void ItemDragScript::Update() {
    const float dt = runtime().time().deltaTime;
    if (isHoldingItem) {
        glm::vec2 screen = Input::Of(runtime()).mousePosition() + glm::vec2(offsetVector);
        // Only the height is limited; the item follows the finger sideways anywhere.
        if (screen.y >= topLimit.y) screen.y = topLimit.y;
        const glm::vec3 goal = MainCamera().ScreenToWorldPoint({screen.x, screen.y, DragDepth});
        // At speed 10 and a 0.02 s frame the factor is 0.2, a fifth of the gap per frame; from 0.1
        // s upward the item reaches the goal at once.
        transform().SetPosition(Lerp(transform().position(), goal, draggingSpeed * dt));
        // Holding wins over a glide still flagged from an earlier release, because a press does
        // not clear returningToStartPosition.
        return;
    }
    if (!returnToStartPosition || !returningToStartPosition) return;
    // Home is always at the same depth, whatever depth was captured.
    const glm::vec3 home(startPosition.x, startPosition.y, HomeDepth);
    const glm::vec3 at = Lerp(transform().localPosition(), home, draggingSpeed * dt / ReturnSlowdown);
    transform().SetLocalPosition(at);
    // Each step covers only a share of the gap, so the item would creep on without this snap. The
    // depth difference counts in the distance too.
    if (glm::distance(at, home) < ArrivalDistance) Arrive(home);
}

void ItemDragScript::Arrive(const glm::vec3& home) {
    transform().SetLocalPosition(home);
    returningToStartPosition = false;
    // Needed here as well as in OnPointerUp: a tool kept in place at release still has its grabbed
    // scale when it finally comes home.
    transform().SetLocalScale(originalScale);
    for (ToolBehaviour* tool : gameObject().GetComponents<ToolBehaviour>())
        if (tool->ShowRestingLook()) break;
}

void ItemDragScript::DeclareCalls(CallTable& t) {
    t.Add("ItemDragAwake", &ItemDragScript::ItemDragAwake);
}

void ItemDragScript::DeclareNames(NameCheck& names) const {
    names.ScenePath(TopLimitPath);
}

}  // namespace tt

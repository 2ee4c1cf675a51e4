/*
 * Moves an object with the pointer while it is held and back home afterwards. The pointer handlers
 * only switch flags and scale; Update does the moving, with the hold taking precedence over the
 * return. Following clamps the pointer in screen space, between limits that Start must have read,
 * and then converts it to a world position. The return works in local space instead, because home
 * is given in the parent's units.
 */
#include "game/tools/BlacknesDragScript.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/tools/HoldItemOverItem.h"

namespace tt {

namespace {

glm::vec3 Lerp(const glm::vec3& from, const glm::vec3& to, float t) {
    // The clamp keeps a long frame from overshooting: speed 10 with a frame of 0.2 s gives 2,
    // which is cut to 1 and lands exactly on the goal.
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

glm::vec3 ScreenPositionOf(const Runtime& runtime, const Camera& camera, const char* path) {
    GameObject* o = runtime.Find(path);
    if (!o) throw MissingReference(std::string("MissingReference: the scene has no \"") + path + "\"");
    return camera.WorldToScreenPoint(o->transform().position());
}

}  // namespace

Camera& BlacknesDragScript::MainCamera() const {
    Camera* camera = Camera::Main(runtime());
    if (!camera)
        throw MissingReference("MissingReference: there is no main camera to drag '" + gameObject().name() +
                               "' under");
    return *camera;
}

void BlacknesDragScript::Start() {
    topLimit = ScreenPositionOf(runtime(), MainCamera(), TopLimitPath);
    downLimit = ScreenPositionOf(runtime(), MainCamera(), DownLimitPath);
}

void BlacknesDragScript::OnPointerDown(const PointerEventData&) {
    isHoldingItem = true;
    if (scaleWhenGrabbed) transform().SetLocalScale(scaleVector);
}

void BlacknesDragScript::LetGo() {
    isHoldingItem = false;
    if (scaleWhenGrabbed) transform().SetLocalScale({1, 1, 1});
    // Set even when returnToStartPosition is off; Update then ignores it.
    returningToStartPosition = true;
}

void BlacknesDragScript::OnPointerUp(const PointerEventData&) {
    LetGo();
}

void BlacknesDragScript::OnApplicationPause(bool) {
    // The flag is not looked at, so both pausing and resuming let go.
    LetGo();
}

void BlacknesDragScript::Update() {
    const float dt = runtime().time().deltaTime;
    if (isHoldingItem) {
        glm::vec2 screen = Input::Of(runtime()).mousePosition() + glm::vec2(offsetVector);
        // Only the height is limited. The lower limit is applied last, so it wins if the two ever
        // cross.
        screen.y = std::min(screen.y, topLimit.y);
        screen.y = std::max(screen.y, downLimit.y);
        const glm::vec3 goal = MainCamera().ScreenToWorldPoint({screen.x, screen.y, DragDepth});
        // Each frame covers a share of the remaining way: at speed 10 and 0.02 s that is a fifth,
        // so the object slows down as it nears the pointer.
        transform().SetPosition(Lerp(transform().position(), goal, draggingSpeed * dt));
        return;
    }
    if (!returnToStartPosition || !returningToStartPosition) return;
    // The z of startPosition is not used; home lies at the drag depth.
    const glm::vec3 home(startPosition.x, startPosition.y, DragDepth);
    const glm::vec3 at = Lerp(transform().localPosition(), home, draggingSpeed * dt / ReturnSlowdown);
    transform().SetLocalPosition(at);
    // Shrinking steps would approach home without quite reaching it, so within 0.2 units the
    // object is put there and the return ends.
    if (glm::distance(at, home) >= ArrivalDistance) return;
    // No scale restore here: a grabbed scale was undone on release.
    transform().SetLocalPosition(home);
    returningToStartPosition = false;
    // The resting look comes back on arrival, not on release, so the working look stays visible
    // during the glide.
    if (auto* hold = GetComponent<HoldItemOverItem>(); hold && hold->swapItemGraphics) {
        if (GameObject* resting = hold->inactiveItemGraphicsHoler.get()) resting->SetActive(true);
        if (GameObject* working = hold->activeItemGraphicsHolder.get()) working->SetActive(false);
    }
}

void BlacknesDragScript::DeclareNames(NameCheck& names) const {
    names.ScenePath(TopLimitPath);
    names.ScenePath(DownLimitPath);
}

}  // namespace tt

#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/input/PointerHandlers.h"

namespace tt {

class Camera;

// The light the child drags over a dark panel: it follows the finger between the panel's upper and
// lower limits, a little nearer the camera than the tools, and glides home when it is let go.
class BlacknesDragScript : public Behaviour<BlacknesDragScript>,
                           public PointerDownHandler,
                           public PointerUpHandler {
  public:
    static constexpr const char* TopLimitPath = "Canvas/TopLimit";
    static constexpr const char* DownLimitPath = "Canvas/DownLimit";
    static constexpr float DragDepth = 70;
    static constexpr float ReturnSlowdown = 1.5f;  // the glide home is this much slower than the follow
    static constexpr float ArrivalDistance = 0.2f;

    float draggingSpeed = 10;
    bool isHoldingItem = false;
    glm::vec3 startPosition{0, 0, 0};  // home, in the parent's units
    glm::vec3 offsetVector{0, 0, 0};
    bool scaleWhenGrabbed = false;
    glm::vec3 scaleVector{1, 1, 1};
    bool returnToStartPosition = true;
    bool returningToStartPosition = false;
    glm::vec3 topLimit{0, 0, 0};   // screen position
    glm::vec3 downLimit{0, 0, 0};  // screen position

    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnApplicationPause(bool paused) override;

    void DeclareNames(NameCheck& names) const override;

  private:
    void LetGo();
    Camera& MainCamera() const;
};

}  // namespace tt

#pragma once
#include <glm/glm.hpp>

#include "engine/anim/Easing.h"
#include "engine/core/Component.h"

namespace tt {

// Turns its object in when the scene starts: one rotation to EndingRotation, or from it back to the
// object's present rotation.
class RotateHelperSplash : public Behaviour<RotateHelperSplash> {
  public:
    enum class ToTransform { RotateTo = 0, RotateFrom = 1 };

    tt::EaseType EaseType = tt::EaseType::Linear;
    tt::LoopType loopType = tt::LoopType::None;
    ToTransform toTransform = ToTransform::RotateTo;
    glm::vec3 EndingRotation{0, 0, 0};
    float time = 1;
    float delay = 0;

    void Start() override;
};

}  // namespace tt

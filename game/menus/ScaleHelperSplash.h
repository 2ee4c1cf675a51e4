#pragma once
#include <glm/glm.hpp>

#include "engine/anim/Easing.h"
#include "engine/core/Component.h"

namespace tt {

// Grows its object in when the scene starts: one scale to EndPoint, or from EndPoint back to the
// object's present scale (x and y; the depth scale stays).
class ScaleHelperSplash : public Behaviour<ScaleHelperSplash> {
  public:
    enum class ToTransform { ScaleTo = 0, ScaleFrom = 1 };

    tt::EaseType EaseType = tt::EaseType::Linear;
    tt::LoopType loopType = tt::LoopType::None;
    ToTransform toTransform = ToTransform::ScaleTo;
    glm::vec3 EndPoint{0, 0, 0};
    float time = 1;
    float delay = 0;

    void Start() override;
};

}  // namespace tt

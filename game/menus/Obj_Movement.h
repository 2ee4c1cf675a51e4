#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace tt {

// Asks the tweening facility for one tween of its object each time it is enabled, after waitTime:
// a drifting cloud, a turning sun, a breathing button.
class Obj_Movement : public Behaviour<Obj_Movement> {
  public:
    enum class Loop { loop = 0, pingPong = 1, none = 2 };
    enum class Ease { easeInBack = 0, easeInOutBack = 1, linear = 2 };
    enum class Transforms { move = 0, rotateTo = 1, rotateBy = 2, scale = 3 };

    float x = 0, y = 0, z = 0;
    float time = 0;
    float delay = 0;
    float waitTime = 0;
    glm::vec3 f_scale{0, 0, 0};
    bool islocal = false;
    Loop LoopType = Loop::loop;
    Ease EaseType = Ease::easeInBack;
    Transforms transforms = Transforms::move;

    static const char* Name(Loop loop);
    static const char* Name(Ease ease);

    void OnEnable() override;

  private:
    Routine Move();
};

}  // namespace tt

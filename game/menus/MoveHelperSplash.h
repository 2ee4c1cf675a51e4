#pragma once
#include <glm/glm.hpp>

#include "engine/anim/Easing.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace tt {

// Brings its object in when the scene starts: one move to EndPoint, or from EndPoint back to where
// the object stands.
//
// With playOnce set nothing moves at the start. PlayTweenOnce() (an operation buttons and
// animation events can call) is then the object's one greeting per application run: a move to
// EndPoint and, `time` seconds later, a move back to where it stood. The first call clears the
// shared playTweenForOnce, so later calls, in this scene or the next, request nothing.
class MoveHelperSplash : public Behaviour<MoveHelperSplash> {
  public:
    enum class ToTransform { MoveTo = 0, MoveFrom = 1 };

    TT_RUN_STATIC(bool, playTweenForOnce, true);

    tt::EaseType EaseType = tt::EaseType::Linear;
    tt::LoopType loopType = tt::LoopType::None;
    ToTransform toTransform = ToTransform::MoveTo;
    glm::vec3 EndPoint{0, 0, 0};
    float time = 1;
    float delay = 0;
    bool playOnce = false;

    void Start() override;
    void PlayTweenOnce();

    static void DeclareCalls(CallTable& t);

  private:
    Routine MoveOnceAndBack(glm::vec3 from);
};

}  // namespace tt

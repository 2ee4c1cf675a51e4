#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"

namespace tt {

class Animator;
class TweenRunner;

// Advances every enabled animator, then every object's tweens, in the animation phase of the frame,
// each in the order it was enabled. Add it to the runtime when the runtime is set up (Ensure), not
// from inside a frame: the runtime's list of systems must not grow while it runs them.
class AnimationSystem : public RuntimeSystem {
  public:
    static AnimationSystem& Ensure(Runtime& runtime);

    void Animate(Runtime& runtime) override;

    // Animators and tween runners register themselves while enabled.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(TweenRunner& runner);
    void Remove(TweenRunner& runner);

    int animatorCount() const;
    int tweenRunnerCount() const;

  private:
    void AdoptExisting(Runtime& runtime);

    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<TweenRunner>> runners_;
    bool adopted_ = false;
    bool needsCompaction_ = false;
};

}  // namespace tt

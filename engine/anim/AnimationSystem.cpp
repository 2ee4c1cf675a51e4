/*
 * Advances animators and then tween runners once per Animate call, from two lists of references.
 * Components enter and leave through Add and Remove, and the registered_ flag on each keeps it
 * from being listed twice. Removal only blanks an entry; Animate drops the blanks after both
 * passes, so indices hold still while callbacks enable and disable things.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Runtime.h"

namespace tt {

AnimationSystem& AnimationSystem::Ensure(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<AnimationSystem>()) return *s;
    return runtime.AddSystem<AnimationSystem>();
}

void AnimationSystem::Add(Animator& animator) {
    // AdoptExisting may meet components that already registered themselves when they were enabled;
    // the flag turns that second Add into a no-op.
    if (animator.registered_) return;
    animator.registered_ = true;
    animators_.emplace_back(animator);
}

void AnimationSystem::Remove(Animator& animator) {
    if (!animator.registered_) return;
    animator.registered_ = false;
    // Erasing here would shift later entries under the index Animate is using, and one of them
    // would miss its frame.
    for (auto& r : animators_)
        if (r.get() == &animator) r = nullptr;
    needsCompaction_ = true;
}

void AnimationSystem::Add(TweenRunner& runner) {
    if (runner.registered_) return;
    runner.registered_ = true;
    runners_.emplace_back(runner);
}

void AnimationSystem::Remove(TweenRunner& runner) {
    if (!runner.registered_) return;
    runner.registered_ = false;
    for (auto& r : runners_)
        if (r.get() == &runner) r = nullptr;
    needsCompaction_ = true;
}

// Blanked entries linger until the next Animate, so the list's size can be higher than the true
// count.
int AnimationSystem::animatorCount() const {
    return int(std::count_if(animators_.begin(), animators_.end(), [](auto& r) { return bool(r); }));
}

int AnimationSystem::tweenRunnerCount() const {
    return int(std::count_if(runners_.begin(), runners_.end(), [](auto& r) { return bool(r); }));
}

void AnimationSystem::AdoptExisting(Runtime& runtime) {
    // Animators enabled before this system was added never met it; take them in once, in scene order.
    adopted_ = true;
    runtime.ForEachObject(
        [&](GameObject& o) {
            for (auto& c : o.components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* a = dynamic_cast<Animator*>(c.get()))
                    Add(*a);
                else if (auto* t = dynamic_cast<TweenRunner*>(c.get()))
                    Add(*t);
            }
        },
        false);
}

void AnimationSystem::Animate(Runtime& runtime) {
    if (!adopted_) AdoptExisting(runtime);
    const Time& time = runtime.time();
    // Ones enabled during the pass start next frame; the lists may grow, so index.
    const size_t animators = animators_.size();
    for (size_t i = 0; i < animators; ++i) {
        Animator* a = animators_[i].get();
        if (!a || !a->isActiveAndEnabled()) continue;
        float dt =
            a->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
        runtime.Guard(a, "Animate", [&] { a->Advance(dt); });
    }
    // Counted only after the animators have run, so a runner added by an animation event still
    // advances in this frame.
    const size_t runners = runners_.size();
    for (size_t i = 0; i < runners; ++i) {
        TweenRunner* r = runners_[i].get();
        if (!r || !r->isActiveAndEnabled()) continue;
        runtime.Guard(r, "Tween", [&] { r->Advance(time.deltaTime, time.unscaledDeltaTime); });
    }
    if (needsCompaction_) {
        needsCompaction_ = false;
        std::erase_if(animators_, [](auto& r) { return !r; });
        std::erase_if(runners_, [](auto& r) { return !r; });
    }
}

}  // namespace tt

/*
 * Turns the component's fields into tween requests: a single one from Start, or an outward and a
 * return move from PlayTweenOnce. Only x and y of EndPoint are passed on.
 */
#include "game/menus/MoveHelperSplash.h"

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"

namespace tt {

void MoveHelperSplash::Start() {
    if (playOnce) return;
    const TweenArgs args{{"x", EndPoint.x},      {"y", EndPoint.y}, {"time", time},
                         {"easetype", EaseType}, {"delay", delay},  {"looptype", loopType}};
    if (toTransform == ToTransform::MoveTo)
        Tween::MoveTo(gameObject(), args);
    else
        Tween::MoveFrom(gameObject(), args);
}

void MoveHelperSplash::PlayTweenOnce() {
    if (!playTweenForOnce) return;
    // Cleared before the coroutine starts, so a second call during the move is refused too.
    playTweenForOnce = false;
    StartCoroutine(MoveOnceAndBack(transform().position()), "MoveOnceAndBack");
}

// The starting position is read by the caller before the first move and held by value; read after
// the wait, it would be wherever the tween had brought the object.
Routine MoveHelperSplash::MoveOnceAndBack(glm::vec3 from) {
    Tween::MoveTo(gameObject(), {{"x", EndPoint.x},
                                 {"y", EndPoint.y},
                                 {"time", time},
                                 {"easetype", EaseType},
                                 {"delay", delay},
                                 {"looptype", loopType}});
    co_await WaitForSeconds(time);
    Tween::MoveTo(gameObject(), {{"x", from.x},
                                 {"y", from.y},
                                 {"time", time},
                                 {"easetype", EaseType},
                                 {"delay", delay},
                                 {"looptype", loopType}});
}

void MoveHelperSplash::DeclareCalls(CallTable& t) {
    t.Add("PlayTweenOnce", &MoveHelperSplash::PlayTweenOnce);
}

}  // namespace tt

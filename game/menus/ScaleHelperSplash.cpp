/*
 * Starts one tween built from the fields, passing no z; `toTransform` decides whether EndPoint is
 * the final or the first scale.
 */
#include "game/menus/ScaleHelperSplash.h"

#include "engine/anim/Tween.h"

namespace tt {

void ScaleHelperSplash::Start() {
    const TweenArgs args{{"x", EndPoint.x},      {"y", EndPoint.y}, {"time", time},
                         {"easetype", EaseType}, {"delay", delay},  {"looptype", loopType}};
    if (toTransform == ToTransform::ScaleTo)
        Tween::ScaleTo(gameObject(), args);
    else
        Tween::ScaleFrom(gameObject(), args);
}

}  // namespace tt

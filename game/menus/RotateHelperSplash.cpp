/*
 * Starts one tween built wholly from the fields; `toTransform` decides whether EndingRotation is
 * where the turn ends or where it begins.
 */
#include "game/menus/RotateHelperSplash.h"

#include "engine/anim/Tween.h"

namespace tt {

void RotateHelperSplash::Start() {
    const TweenArgs args{{"x", EndingRotation.x}, {"y", EndingRotation.y}, {"z", EndingRotation.z},
                         {"time", time},          {"easetype", EaseType},  {"delay", delay},
                         {"looptype", loopType}};
    if (toTransform == ToTransform::RotateTo)
        Tween::RotateTo(gameObject(), args);
    else
        Tween::RotateFrom(gameObject(), args);
}

}  // namespace tt

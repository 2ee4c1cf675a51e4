/*
 * Waits, then hands one tween, chosen by the transforms field, to the tweening facility. OnEnable
 * starts the Move coroutine, which turns the two enums into names through the Name overloads and
 * passes them along with the numeric fields.
 */
#include "game/menus/Obj_Movement.h"

#include "engine/anim/Tween.h"

namespace tt {

// The tween receives these strings as its looptype, so they must keep their spelling. A value
// outside the enum gives an empty string.
const char* Obj_Movement::Name(Loop loop) {
    switch (loop) {
        case Loop::loop:
            return "loop";
        case Loop::pingPong:
            return "pingPong";
        case Loop::none:
            return "none";
    }
    return "";
}

const char* Obj_Movement::Name(Ease ease) {
    switch (ease) {
        case Ease::easeInBack:
            return "easeInBack";
        case Ease::easeInOutBack:
            return "easeInOutBack";
        case Ease::linear:
            return "linear";
    }
    return "";
}

void Obj_Movement::OnEnable() {
    StartCoroutine(Move(), "Move");
}

// The fields are read only after waitTime, so changes made during the wait still count. The
// tween's own delay comes on top: waitTime 1 and delay 0.5 make 1.5 s.
Routine Obj_Movement::Move() {
    co_await WaitForSeconds(waitTime);
    const char* ease = Name(EaseType);
    const char* loop = Name(LoopType);
    switch (transforms) {
        case Transforms::move:
            Tween::MoveTo(gameObject(), {{"x", x},
                                         {"y", y},
                                         {"time", time},
                                         {"delay", delay},
                                         {"islocal", islocal},
                                         {"easetype", ease},
                                         {"looptype", loop}});
            break;
        case Transforms::rotateTo:
            Tween::RotateTo(
                gameObject(),
                {{"z", z}, {"time", time}, {"delay", delay}, {"easetype", ease}, {"looptype", loop}});
            break;
        // Here the time field is passed as the speed, not as a duration, so the same number means
        // something else than in the other cases.
        case Transforms::rotateBy:
            Tween::RotateBy(gameObject(), {{"z", z},
                                           {"speed", time},
                                           {"delay", delay},
                                           {"islocal", islocal},
                                           {"easetype", ease},
                                           {"looptype", loop}});
            break;
        case Transforms::scale:
            Tween::ScaleTo(gameObject(), {{"scale", f_scale},
                                          {"time", time},
                                          {"delay", delay},
                                          {"islocal", islocal},
                                          {"easetype", ease},
                                          {"looptype", loop}});
            break;
    }
}

}  // namespace tt

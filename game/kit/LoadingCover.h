#pragma once
#include "engine/core/GameObject.h"

namespace tt::kit {

// The loading holder of a scene: a full-screen "LoadingHolder" whose pointer-blocking switch, while
// on, swallows every touch, and whose first child "LoadingCover" has the animation states
// "LoadingArriving" (the cover drops over the screen and stays) and "LoadingDeparting" (it lifts
// away). Off screen and not blocking until one of them plays. Build it last in its canvas, so that it
// covers everything else there.
GameObject& LoadingHolder(Transform& canvas);

// The holder's pointer-blocking switch.
void SetPointerBlocking(GameObject& holder, bool on);
bool PointerBlocking(const GameObject& holder);

}  // namespace tt::kit

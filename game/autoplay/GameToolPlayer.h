#pragma once
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/autoplay/PhasePlayer.h"

namespace tt {

class Runtime;

namespace autoplay {

class Finger;

// The tools whose spot opens a mini-game the player plays through the finger, as a child does: the
// germ kit, whose torch opens the dark mouth (the light is dragged over each bacterium, which is then
// tapped) and whose rinse cup is held over the mouth, and the needle, whose panel is stitched thread
// by thread (the first thread once with another thread's end touched in between).
bool PlaysMiniGameTool(const Item& item);
Task<bool> PlayMiniGameTool(Runtime& runtime, Finger& finger, Item item);

}  // namespace autoplay
}  // namespace tt

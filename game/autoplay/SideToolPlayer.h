#pragma once
#include "engine/core/Routine.h"

namespace tt {

class LevelManager;
class Runtime;

namespace autoplay {

class Finger;

// Brings each side tool of the treatment onto its target once, as a child tries the tools beside the
// strip: pressed, carried onto the target and let go, then left to work and glide home. A tool whose
// target takes it no more (the water already removed) is left alone. True when every tool worked.
Task<bool> PlaySideTools(Runtime& runtime, Finger& finger, const LevelManager& level);

}  // namespace autoplay
}  // namespace tt

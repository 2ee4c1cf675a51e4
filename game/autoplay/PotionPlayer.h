#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

class ClickItem;
class Runtime;

namespace autoplay {

class Finger;

// A tool locked behind the potion panel, as a child plays it: a tap on the tool opens the panel,
// the wanted bottles are carried into the blender one by one (the run's first potion also gets one
// bottle nobody wants, so the mission reshuffles once), and the close button closes the panel. True
// once the tool is won and the panel closed.
Task<bool> PlayPotion(Runtime& runtime, Finger& finger, Ref<ClickItem> tool);

}  // namespace autoplay
}  // namespace tt

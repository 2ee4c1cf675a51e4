#include "game/Game.h"

namespace tt {
void RegisterGameScenes(Runtime&) {}
}  // namespace tt

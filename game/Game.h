#pragma once

namespace tt {
class Runtime;
// Registers every scene of the game with the runtime, in build order.
void RegisterGameScenes(Runtime& runtime);
}  // namespace tt

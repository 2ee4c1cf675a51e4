#pragma once

namespace tt {
class Runtime;
// Registers every scene of the game with the runtime, in build order.
void RegisterGameScenes(Runtime& runtime);
// For a start in another scene than the first (the --scene option): what the splash does for every
// start, so that the game begins with the sound on.
void SkipSplash(Runtime& runtime);
// Puts every static value of the game back to what a fresh process starts with, for a run of the
// game in a process that has run it before (tests, benchmarks). Every game static is declared
// through RunStatic (engine/core/RunStatics.h), which is what lets this miss none.
void ResetGameStatics();
}  // namespace tt

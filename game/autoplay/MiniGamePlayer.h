#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RunStatics.h"

namespace tt {

class GameObject;
class MenuManager;

namespace autoplay {

class Finger;

// Plays the mini-game on the popup that is open, as a child plays it: the bone pieces dragged onto
// their slots one by one, the filling's stars traced in order without lifting the finger (and once
// in a run a star touched out of turn first, which sends the path back). A popup without one of
// these games is left alone. True when there was nothing to play or the game was won; the popup is
// still open, its close button pressable again.
class MiniGamePlayer {
  public:
    static Task<bool> Play(Finger& finger, MenuManager& menus);

    // Once a run the filling path is started at the wrong star.
    TT_RUN_STATIC(bool, wrongStarTried, false);

  private:
    static Task<bool> PlayBonePuzzle(Finger& finger, Ref<GameObject> popup);
    static Task<bool> PlayFilling(Finger& finger, Ref<GameObject> nozzle);
};

}  // namespace autoplay
}  // namespace tt

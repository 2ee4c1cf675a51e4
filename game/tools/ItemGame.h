#pragma once
#include "engine/core/Component.h"

namespace tt {

// What a mini-game reports to the level when it is won: it may count as one finished item of the
// phase on screen, and it always celebrates.
class ItemGame : public Behaviour<ItemGame> {
  public:
    // Winning counts as one finished item of the current phase.
    bool partOfPhase = false;

    // Counts the win (when part of the phase) and, if that finishes the phase, celebrates it and shows
    // the next-phase button, or on the last phase takes the photo step; then celebrates the win itself.
    void GameFinished();

    static void DeclareCalls(CallTable& t);
};

}  // namespace tt

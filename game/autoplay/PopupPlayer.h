#pragma once
#include "engine/core/Routine.h"
#include "game/autoplay/PhasePlayer.h"

namespace tt {

class HoldItemOverItem;
class MenuManager;

namespace autoplay {

// The choice popups as a child meets them: a tool's variants, a new tooth for a gap. Taps one of the
// popup's entries, a different one per patient (drawn from the game's seed), and waits until the
// popup has closed. False, without a tap, when the popup on screen offers no choice.
Task<bool> PickPopupEntry(Runtime& runtime, Finger& finger, MenuManager* menus);

// A sticker or colouring tool: a tap for its popup and a choice there, then carried over a few teeth.
Task<bool> PlayDecoratingTool(Runtime& runtime, Finger& finger, Item item);
// It has been counted for its choice and for its first decoration.
bool DecoratingDone(const Item& item);

// The pliers after the gaps are filled: filling them counts the spots as unfinished again.
bool GapsFilledBy(const HoldItemOverItem& clamp);

}  // namespace autoplay
}  // namespace tt

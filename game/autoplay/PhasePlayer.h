#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

class GameObject;
class ClickItem;
class HoldItemOverItem;
class LevelManager;
class Runtime;
class StickerTool;
class TapingItem;

namespace autoplay {

class Finger;

// One tool of a treatment as the player sees it.
struct Item {
    Ref<GameObject> object;
    Ref<HoldItemOverItem> hold;
    Ref<TapingItem> taping;
    Ref<ClickItem> locked;  // locked behind a mini-game until it is won
    Ref<StickerTool> decorating;
    int phase = 0;
    bool rottenToothTool = false;  // "Item20": no spots of its own, worked over the rotten teeth
};

// The tools of the treatment on screen, each with the phase (page) it stands on.
std::vector<Item> FindItems(const LevelManager& level);
// Items with every spot done (the rotten-tooth tool once it has retired).
int CountDone(const std::vector<Item>& items);

// Plays the items of one page, each in a turn in which it can finish, with the finger: every kind of
// tool is worked as a child works it (held or rubbed on its spots, flown and tapped, carried over the
// rotten teeth).
class PhasePlayer {
  public:
    PhasePlayer(Runtime& runtime, Finger& finger) : runtime_(&runtime), finger_(&finger) {}

    // True when every item was played to its end.
    Task<bool> Play(std::vector<Item> items);

  private:
    Task<bool> PlayItem(Item item);
    Task<bool> PlayHoldItem(Item item);
    Task<bool> PlayTapingItem(Item item);
    Task<bool> PlayRottenToothTool(Item item);
    // Waits until the item may be picked up again: no popup, its dragging on, at rest.
    Task<bool> Settle(Item item);

    Runtime* runtime_;
    Finger* finger_;
};

}  // namespace autoplay
}  // namespace tt

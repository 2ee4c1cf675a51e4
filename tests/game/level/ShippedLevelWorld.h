#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "game/autoplay/Finger.h"
#include "game/autoplay/PhasePlayer.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuWorld.h"

namespace tt::test {

// Plays the given items with the autoplay player's finger, as a child plays them; `played` is set
// when the player is done.
class PagePlay : public Behaviour<PagePlay> {
  public:
    std::vector<autoplay::Item> items;
    std::shared_ptr<autoplay::Finger> finger;
    std::optional<bool> played;
    void Start() override { StartCoroutine(Run()); }

  private:
    Routine Run() {
        autoplay::PhasePlayer player(runtime(), *finger);
        played = co_await player.Play(items);
    }
};

// The shipped treatment scene with the shipped level file, for any patient.
class ShippedLevelWorld : public MenuWorld {
  protected:
    ShippedLevelWorld() { UseShippedLevels(); }

    // The patient's treatment, started; with `openMouth` the mouth is opened and the tools are out.
    LevelManager& OpenLevel(int patient, bool openMouth = false) {
        StartGame();
        GlobalVariables::selectedCharacterIndex = patient;
        rt().LoadSceneNow("Level");
        Frames(1);
        LevelManager* level = LevelManager::levelManager.get();
        if (!level) throw std::runtime_error("the level controller did not start:\n" + h->Log());
        if (openMouth) {
            Tap("OpenMouthButton");
            Seconds(5);
        }
        return *level;
    }
};

}  // namespace tt::test

/*
 * Handles the home button: it requests the menu scene, plays the click and swaps the music by
 * muting "Music" and unmuting "MainSound".
 */
#include "game/menus/Home.h"

#include "engine/core/Runtime.h"
#include "game/menus/MenuManager.h"
#include "game/state/SoundManager.h"

namespace tt {

namespace {
constexpr const char* HomeScene = "MainScene";
}  // namespace

void Home::HomeBtn() {
    runtime().LoadScene(HomeScene);
    SoundManager::PlaySound("ButtonClick");
    MenuManager::SetMusicMuted(runtime(), "Music", true);
    MenuManager::SetMusicMuted(runtime(), "MainSound", false);
}

void Home::DeclareCalls(CallTable& t) {
    t.Add("HomeBtn", &Home::HomeBtn);
}

// Declares the same constant that HomeBtn loads.
void Home::DeclareNames(NameCheck& names) const {
    names.SceneName(HomeScene);
}

}  // namespace tt

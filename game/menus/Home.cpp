#include "game/menus/Home.h"

#include "engine/core/Runtime.h"
#include "game/menus/MenuManager.h"
#include "game/state/SoundManager.h"

namespace tt {

void Home::HomeBtn() {
    runtime().LoadScene("MainScene");
    SoundManager::PlaySound("ButtonClick");
    MenuManager::SetMusicMuted(runtime(), "Music", true);
    MenuManager::SetMusicMuted(runtime(), "MainSound", false);
}

void Home::DeclareCalls(CallTable& t) {
    t.Add("HomeBtn", &Home::HomeBtn);
}

}  // namespace tt

#include "game/Game.h"

#include "engine/core/RunStatics.h"
#include "engine/core/Runtime.h"
#include "game/scenes/Scenes.h"

namespace tt {

// Build order: the main menu is index 1, the patient selection 2 (the main menu's play button loads
// index 2), the level 3 (the pause panel's back loads the index before it: the selection). The menu
// music starts after loading 1, 2 and 3. The scenes the main flow does not visit come last.
void RegisterGameScenes(Runtime& runtime) {
    runtime.RegisterScene("Intro", BuildIntroScene);
    runtime.RegisterScene("MainScene", BuildMainScene);
    runtime.RegisterScene("CharacterSelect", BuildCharacterSelectScene);
    runtime.RegisterScene("Level", BuildLevelScene);
    runtime.RegisterScene("Splash", BuildSplashScene);
    runtime.RegisterScene("MapScene", BuildMapScene);
    runtime.RegisterScene("Loading", BuildLoadingScene);
    runtime.RegisterScene("Scene1", BuildScene1);
}

void ResetGameStatics() {
    ResetRunStatics();
}

}  // namespace tt

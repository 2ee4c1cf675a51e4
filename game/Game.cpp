#include "game/Game.h"

#include "engine/core/RunStatics.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "game/scenes/Scenes.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

// Build order: the main menu is index 1, the patient selection 2 (the main menu's play button loads
// index 2), the level 3 (the pause panel's back loads the index before it: the selection). The menu
// music starts after loading 1, 2 and 3. The scenes the main flow does not visit come last.
void RegisterGameScenes(Runtime& runtime) {
    // The game may start in any scene (the --scene option); the first scene loaded makes the game
    // state and the sound manager that every later one relies on.
    auto add = [&runtime](const char* name, void (*build)(Runtime&)) {
        runtime.RegisterScene(name, [build](Runtime& rt) {
            BuildGameState(rt);
            build(rt);
        });
    };
    add("Intro", BuildIntroScene);
    add("MainScene", BuildMainScene);
    add("CharacterSelect", BuildCharacterSelectScene);
    add("Level", BuildLevelScene);
    add("Splash", BuildSplashScene);
    add("MapScene", BuildMapScene);
    add("Loading", BuildLoadingScene);
    add("Scene1", BuildScene1);
}

void SkipSplash(Runtime& runtime) {
    if (runtime.hasPreferences()) runtime.prefs().SetInt(prefkeys::Sounds, 1);
}

void ResetGameStatics() {
    ResetRunStatics();
}

}  // namespace tt

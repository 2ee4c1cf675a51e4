#include "game/Game.h"

#include "engine/core/Runtime.h"
#include "game/level/LevelManager.h"
#include "game/menus/LevelSelectManager.h"
#include "game/menus/MoveHelperSplash.h"
#include "game/menus/Paused_Menu.h"
#include "game/menus/Rate.h"
#include "game/menus/RateUs.h"
#include "game/menus/colasf.h"
#include "game/scenes/Scenes.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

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
    GlobalVariables::ResetStatics();
    SoundManager::ResetStatics();
    LevelManager::levelManager = nullptr;
    LevelManager::allItemsDone = false;
    LevelSelectManager::lsm = nullptr;
    ItemDragScript::colorIt = false;
    ItemDragScript::sticker = false;
    HoldItemOverItem::countth = 0;
    Rate::alreadyRated = 0;
    Rate::appStartedNumber = 0;
    RateUs::counter = 1;
    Paused_Menu::initialCamerPosition = {0, 0, -10};
    Paused_Menu::nameOfCanvas = "none";
    MoveHelperSplash::playTweenForOnce = true;
    colasf::count = 0;
}

}  // namespace tt

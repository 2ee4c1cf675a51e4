#pragma once

namespace tt {
class Runtime;
class GameObject;
class Transform;

// One builder per scene, registered in build order by RegisterGameScenes (game/Game.cpp).
void BuildIntroScene(Runtime& runtime);  // 0: the first scene; holds the game state and the sound manager
void BuildMainScene(Runtime& runtime);   // 1: the main menu
void BuildCharacterSelectScene(Runtime& runtime);  // 2: the patient selection
void BuildLevelScene(Runtime& runtime);            // 3: the treatment
void BuildSplashScene(Runtime& runtime);           // 4
void BuildMapScene(Runtime& runtime);              // 5
void BuildLoadingScene(Runtime& runtime);          // 6
void BuildScene1(Runtime& runtime);                // 7

// What the first scene makes and every later scene relies on: the game state, the sound manager and
// the treatment music. Nothing when a sound manager is already there, so whichever scene the game
// starts in (the --scene option) makes them once.
void BuildGameState(Runtime& runtime);

// Popups of the daily rewards and the rating, built into the main menu's "PopUps".
GameObject& BuildRatePopup(Transform& popups);          // "PopUpRate"
GameObject& BuildDailyRewardsPopup(Transform& popups);  // the daily-reward popup
GameObject& BuildRateUsPanel(Transform& parent);        // the rate-us panel of the main menu's back key

}  // namespace tt

/*
 * Raises the stored start count, then lets a coroutine pass the time before the next scene loads.
 * Start has to set sceneToLoad before it starts LoadScene, which reads the name after its last
 * wait.
 */
#include "game/menus/SplashScene.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

void SplashScene::Start() {
    PreferenceStore& prefs = runtime().prefs();
    // Every start begins with sound on, whatever the last run left.
    prefs.SetInt(prefkeys::Sounds, 1);
    sceneToLoad = "MainScene";
    appStartedNumber =
        prefs.HasKey(prefkeys::AppStartedNumber) ? prefs.GetInt(prefkeys::AppStartedNumber) + 1 : 1;
    prefs.SetInt(prefkeys::AppStartedNumber, appStartedNumber);
    StartCoroutine(LoadScene(), "LoadScene");
}

// The progress is only a timer: steps of 0.05, each followed by 0.05 seconds, reach 1 after about
// twenty rounds.
Routine SplashScene::LoadScene() {
    while (myProgress < 1) {
        myProgress += ProgressStep;
        co_await WaitForSeconds(StepSeconds);
    }
    runtime().LoadScene(sceneToLoad);
}

void SplashScene::LoadSceneSetFakeLoading() {
    runtime().LoadScene(sceneToLoad);
}

void SplashScene::DeclareCalls(CallTable& t) {
    t.AddRoutine("LoadScene", &SplashScene::LoadScene);
    t.Add("LoadSceneSetFakeLoading", &SplashScene::LoadSceneSetFakeLoading);
}

void SplashScene::DeclareNames(NameCheck& names) const {
    if (!sceneToLoad.empty()) names.SceneName(sceneToLoad);
}

}  // namespace tt

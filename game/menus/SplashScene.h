#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace tt {

// The splash: counts the application's starts (for the rating prompt), switches sound on, shows
// itself for about a second and loads the main menu.
class SplashScene : public Behaviour<SplashScene> {
  public:
    static constexpr float ProgressStep = 0.05f;
    static constexpr float StepSeconds = 0.05f;

    int appStartedNumber = 0;
    float myProgress = 0;
    std::string sceneToLoad;

    void Start() override;
    Routine LoadScene();
    // Loads `sceneToLoad` at once.
    void LoadSceneSetFakeLoading();

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;
};

}  // namespace tt

#include <gtest/gtest.h>

#include "engine/core/NameCheck.h"
#include "engine/ui/Button.h"
#include "game/menus/MenuWorld.h"

namespace tt {
namespace {

// Every scene of the game as it is built and started, with the shipped levels: each name a component
// will use later (button and tap operations, animation events, object paths, animation states) is there.
class SceneNamesTest : public test::MenuWorld {
  protected:
    SceneNamesTest() { UseShippedLevels(); }

    // Builds `scene` as the game arrives there and checks it once its components have started.
    std::string Check(const std::string& scene, int patient = 0, const Builders& replaced = {}) {
        StartGame(replaced);
        GlobalVariables::selectedCharacterIndex = patient;
        rt().LoadSceneNow(scene);
        Frames(1);
        if (Scene() != scene)
            return "scene \"" + scene + "\" left for \"" + Scene() + "\" in its first frame";
        return CheckSceneNames(rt(), rt().activeScene()).Report();
    }
};

TEST_F(SceneNamesTest, EverySceneNamesOnlyWhatItHas) {
    StartGame();
    std::vector<std::string> scenes;
    for (int i = 0; i < rt().sceneCountInBuild(); ++i) scenes.push_back(rt().SceneNameAt(i));
    for (const std::string& scene : scenes) {
        if (scene == "Level") continue;
        EXPECT_EQ(Check(scene), "") << h->Log();
    }
}

TEST_F(SceneNamesTest, EveryPatientsLevelNamesOnlyWhatItHas) {
    for (int patient = 0; patient < 8; ++patient) {
        SCOPED_TRACE("patient " + std::to_string(patient + 1));
        EXPECT_EQ(Check("Level", patient), "") << h->Log();
    }
}

// The shipped main menu with one letter missing from the play button's operation.
TEST_F(SceneNamesTest, AMistypedButtonOperationIsNamedWithItsSceneAndButton) {
    const std::string report = Check(
        "MainScene", 0, {{"MainScene", [](Runtime& rt) {
                              BuildMainScene(rt);
                              GameObject* play = nullptr;
                              rt.ForEachObject([&](GameObject& o) {
                                  if (o.name() == "PlayButton") play = &o;
                              });
                              play->GetComponent<Button>()->onClick.at(0).operation = "PlayButtonPresed";
                          }}});
    EXPECT_NE(report.find("scene \"MainScene\": object \"Canvas/"), std::string::npos) << report;
    EXPECT_NE(report.find("/PlayButton\": button operation \"PlayButtonPresed\" is not an operation of "
                          "MenuManager on \"Canvas\"\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
}

}  // namespace
}  // namespace tt

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/menus/ClickedDetactorAds.h"
#include "game/menus/MenuWorld.h"
#include "game/tools/ItemDragScript.h"

namespace tt {
namespace {

// The children's rules for everything a finger takes, in every shipped scene and in every patient's
// treatment once the tools are out: a button or tool is at least 96 canvas units each way, and nothing
// on screen that takes a finger comes within 64 units of the bottom edge (a phone's gesture zone).
// Closed panels are measured too (their size does not change when they open).
class TargetRulesTest : public test::MenuWorld {
  protected:
    static constexpr float MinTarget = 96;
    static constexpr float BottomMargin = 64;

    TargetRulesTest() { UseShippedLevels(); }

    std::string Breaches() {
        std::ostringstream out;
        Camera* camera = Camera::Main(rt());
        rt().ForEachObject([&](GameObject& o) {
            const bool tappable = o.GetComponent<Button>() || o.GetComponent<ItemDragScript>() ||
                                  o.GetComponent<ClickedDetactorAds>();
            const auto* rect = RectTransform::Of(&o.transform());
            if (!tappable || !rect) return;
            const glm::vec2 size = rect->size();
            if (size.x < MinTarget || size.y < MinTarget)
                out << Scene() << " " << o.Path() << ": " << size.x << " x " << size.y << "\n";
            if (!o.activeInHierarchy() || !camera) return;
            // Where it stands on screen now (the headless screen is one pixel per canvas unit).
            const auto corners = rect->WorldCorners();
            const glm::vec2 a{camera->WorldToScreenPoint(corners[0])},
                b{camera->WorldToScreenPoint(corners[2])};
            const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
            const bool onScreen = hi.x > 0 && lo.x < 720 && hi.y > 0 && lo.y < 1280 && hi.x - lo.x > 1;
            if (onScreen && lo.y < BottomMargin)
                out << Scene() << " " << o.Path() << ": " << lo.y << " above the bottom edge\n";
        });
        return out.str();
    }
};

TEST_F(TargetRulesTest, EveryTargetIsBigAndClearOfTheBottomEdge) {
    StartGame();
    std::vector<std::string> scenes;
    for (int i = 0; i < rt().sceneCountInBuild(); ++i) scenes.push_back(rt().SceneNameAt(i));
    for (const std::string& scene : scenes) {
        if (scene == "Level") continue;
        StartGame();
        rt().LoadSceneNow(scene);
        Frames(1);
        EXPECT_EQ(Breaches(), "");
    }
    for (int patient = 0; patient < 8; ++patient) {
        StartGame();
        GlobalVariables::selectedCharacterIndex = patient;
        rt().LoadSceneNow("Level");
        Frames(1);
        Tap("OpenMouthButton");
        Seconds(4.5);
        EXPECT_EQ(Breaches(), "") << "patient " << patient + 1;
    }
}

}  // namespace
}  // namespace tt

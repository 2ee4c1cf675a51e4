#include <gtest/gtest.h>

#include <sstream>

#include "engine/backends/sdl/FontLibrary.h"
#include "engine/backends/sdl/TextMeasure.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuWorld.h"

namespace tt {
namespace {

// Every text of every shipped scene, and of the level scene for every patient, fits its box when it is
// drawn with the game's font: broken into lines as the drawer breaks it, no line wider than the box and
// the block no taller. Panels that are closed count too: they open later with the same texts.
class TextFitTest : public test::MenuWorld {
  protected:
    TextFitTest() { UseShippedLevels(); }

    int checked = 0;  // texts measured

    static FontLibrary& Fonts() {
        static FontLibrary fonts;
        return fonts;
    }

    // The texts of the running scene that do not fit, one line each.
    std::string Overflows() {
        std::ostringstream out;
        rt().ForEachObject([&](GameObject& o) {
            const auto* text = o.GetComponent<Text>();
            const auto* rect = RectTransform::Of(&o.transform());
            if (!text || !rect || text->text.empty()) return;
            const glm::vec2 box = rect->size();
            const glm::vec2 block = MeasureTextBlock(Fonts(), text->text, text->fontSize, text->bold, box.x);
            ++checked;
            // Half a unit for rounding to whole pixels.
            if (block.x <= box.x + 0.5f && block.y <= box.y + 0.5f) return;
            out << Scene() << " " << o.Path() << " \"" << text->text << "\": " << block.x << " x " << block.y
                << " in a box of " << box.x << " x " << box.y << "\n";
        });
        return out.str();
    }

    std::string CheckScene(const std::string& scene, int patient = 0) {
        StartGame();
        GlobalVariables::selectedCharacterIndex = patient;
        rt().LoadSceneNow(scene);
        Frames(1);
        return Overflows();
    }
};

TEST_F(TextFitTest, EveryTextOfEverySceneFitsItsBox) {
    if (!Fonts().Available()) GTEST_SKIP() << "no font on this machine";
    StartGame();
    std::vector<std::string> scenes;
    for (int i = 0; i < rt().sceneCountInBuild(); ++i) scenes.push_back(rt().SceneNameAt(i));
    for (const std::string& scene : scenes) {
        if (scene == "Level") continue;
        EXPECT_EQ(CheckScene(scene), "");
    }
    for (int patient = 0; patient < 8; ++patient) EXPECT_EQ(CheckScene("Level", patient), "") << patient + 1;
    EXPECT_GT(checked, 0) << "no text was found to measure";
}

}  // namespace
}  // namespace tt

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/OnScreen.h"
#include "game/autoplay/PhasePlayer.h"
#include "game/autoplay/SideToolPlayer.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuWorld.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/SideTool.h"

// The side tools in the shipped treatment scene: where they stand, that a child's finger makes them
// work, and a child who taps, drags and opens things at random while they work.

namespace tt {
namespace {

// Runs a player's routine with the autoplay finger until it is over.
class BotRun : public Behaviour<BotRun> {
  public:
    std::function<Task<bool>()> play;
    std::optional<bool> result;
    void Start() override { StartCoroutine(Run()); }

  private:
    Routine Run() { result = co_await play(); }
};

// A screen rectangle, pixels from the lower left (one pixel is one canvas unit on the reference
// screen).
struct Box {
    glm::vec2 low, high;
    glm::vec2 Size() const { return high - low; }
    bool Overlaps(const Box& o) const {
        return low.x < o.high.x && o.low.x < high.x && low.y < o.high.y && o.low.y < high.y;
    }
};

class SideToolsSceneTest : public test::MenuWorld {
  protected:
    SideToolsSceneTest() { UseShippedLevels(); }

    LevelManager& OpenMouth(int patient) {
        StartGame();
        GlobalVariables::selectedCharacterIndex = patient;
        rt().LoadSceneNow("Level");
        Frames(1);
        LevelManager* level = LevelManager::levelManager.get();
        if (!level) throw std::runtime_error("the level controller did not start:\n" + h->Log());
        Tap("OpenMouthButton");
        Seconds(5);
        return *level;
    }

    std::vector<SideTool*> SideTools(LevelManager& level) {
        std::vector<SideTool*> tools;
        const Transform& holder = level.sidetoolsHolder->transform();
        for (int i = 0; i < holder.childCount(); ++i)
            if (auto* tool = holder.GetChild(i)->gameObject().GetComponent<SideTool>()) tools.push_back(tool);
        return tools;
    }

    Box ScreenBox(GameObject& o) {
        const auto corners = RectTransform::Of(&o.transform())->WorldCorners();
        Camera* camera = Camera::Main(rt());
        const glm::vec2 a(camera->WorldToScreenPoint(corners[0])), b(camera->WorldToScreenPoint(corners[2]));
        return {glm::min(a, b), glm::max(a, b)};
    }
    Box AreaBox(GameObject& target) {
        const Shape2D shape = target.GetComponent<BoxCollider2D>()->WorldShape();
        Camera* camera = Camera::Main(rt());
        const glm::vec2 c(camera->WorldToScreenPoint({shape.Center(), 0}));
        const glm::vec2 half = glm::vec2(target.GetComponent<BoxCollider2D>()->size) * 0.5f;
        return {c - half, c + half};
    }

    BotRun& RunBot(std::function<Task<bool>()> play) {
        auto& run = rt().CreateObject("BotRun").AddComponent<BotRun>();
        run.play = std::move(play);
        return run;
    }
    std::shared_ptr<autoplay::Finger> NewFinger() {
        return std::make_shared<autoplay::Finger>(rt(), std::make_shared<ScriptedPointer>(*systems.input));
    }
    bool RunUntilDone(BotRun& run, double seconds) {
        for (int frame = 0; frame < int(seconds * 60) && !run.result; ++frame) Frames(1);
        return run.result.value_or(false);
    }
};

TEST_F(SideToolsSceneTest, TheSideToolsStandBesideTheStripClearOfItsButtonsAndStayThereOnEveryPage) {
    LevelManager& level = OpenMouth(0);
    const std::vector<SideTool*> tools = SideTools(level);
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0]->gameObject().name(), SideTool::WaterRemovalToolName) << "the saliva straw is one";
    std::vector<Box> clear;  // what a side tool must not cover
    for (const char* name :
         {"StripBackground", "SettingsButton", "PauseButton", LevelManager::RottenToothToolName})
        clear.push_back(ScreenBox(Get(name)));
    for (GameObject* arrow : {level.previousPhaseButton.get(), level.nextPhaseButton.get()})
        clear.push_back(ScreenBox(*arrow));
    std::vector<Box> seen;
    for (SideTool* tool : tools) {
        GameObject& o = tool->gameObject();
        SCOPED_TRACE(o.name());
        for (const auto& item : level.allItems)
            EXPECT_NE(item.get(), &o) << "a side tool is no item of a phase";
        const Box box = ScreenBox(o);
        EXPECT_GE(box.Size().x, 96);
        EXPECT_GE(box.Size().y, 96);
        EXPECT_GE(box.low.y, 64) << "nothing to press near the bottom edge";
        EXPECT_GE(box.low.x, 0);
        EXPECT_LE(box.high.x, 720);
        for (const Box& other : clear) EXPECT_FALSE(box.Overlaps(other));
        for (const Box& other : seen) EXPECT_FALSE(box.Overlaps(other));
        seen.push_back(box);
        const Box area = AreaBox(tool->target.Require());
        EXPECT_GE(area.Size().x, 96) << "its target";
        EXPECT_GE(area.Size().y, 96) << "its target";
        EXPECT_GE(area.low.y, 64);
    }
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
    // The pages slide under them; they stay.
    Tap(*level.nextPhaseButton);
    Seconds(1);
    ASSERT_EQ(level.currentPhase, 1);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const Box box = ScreenBox(tools[i]->gameObject());
        EXPECT_NEAR(glm::distance(box.low, seen[i].low), 0, 0.5f) << tools[i]->gameObject().name();
    }
}

TEST_F(SideToolsSceneTest, EachSideToolBroughtOntoItsTargetWorksAndTheWaterGoesForGood) {
    for (int patient : {0, 5}) {
        SCOPED_TRACE("patient " + std::to_string(patient + 1));
        LevelManager& level = OpenMouth(patient);
        const std::vector<SideTool*> tools = SideTools(level);
        ASSERT_EQ(tools.size(), 2u);
        std::vector<Ref<GameObject>> targets;
        for (SideTool* tool : tools) targets.emplace_back(tool->target);
        const int sucks = systems.audio->ownMixer().PlayCount("LiquidSuck");
        Ref<LevelManager> ref(&level);
        auto finger = NewFinger();
        BotRun& run = RunBot([this, finger, ref] { return autoplay::PlaySideTools(rt(), *finger, *ref); });
        ASSERT_TRUE(RunUntilDone(run, 30)) << h->Log();
        EXPECT_EQ(systems.audio->ownMixer().PlayCount("LiquidSuck"), sucks + 1);
        // The saliva is gone and its target takes the straw no more; the lamp's takes it again.
        GameObject& pool = targets[0].Require();
        EXPECT_FALSE(pool.GetComponent<BoxCollider2D>()->enabled());
        EXPECT_EQ(pool.transform().GetChild(0)->gameObject().GetComponent<Animator>()->GetCurrentStateName(),
                  pool.name() + "Active");
        EXPECT_TRUE(targets[1]->GetComponent<BoxCollider2D>()->enabled());
        for (SideTool* tool : tools) {
            EXPECT_FALSE(tool->doingWork);
            EXPECT_TRUE(tool->GetComponent<ItemDragScript>()->enabled());
        }
        EXPECT_TRUE(level.itemsHolder->activeInHierarchy());
        EXPECT_TRUE(level.innerItemsHolder->activeInHierarchy());
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
        h->log.Clear();
    }
}

}  // namespace
}  // namespace tt

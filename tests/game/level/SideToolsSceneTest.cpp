#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/autoplay/TreatmentPlan.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuWorld.h"
#include "game/minigames/taping/TapingItem.h"
#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/SideTool.h"
#include "game/tools/StickerTool.h"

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

// The treatment's tools as the bot's finger meets them, locked ones too: a child may have left the
// strip locked with a tool at work.
std::vector<autoplay::Item> TreatmentItems(const LevelManager& level) {
    std::vector<autoplay::Item> items;
    const Transform& t = level.innerItemsHolder->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& o = t.GetChild(i)->gameObject();
        auto* hold = o.GetComponent<HoldItemOverItem>();
        auto* taping = o.GetComponent<TapingItem>();
        auto* decorating = o.GetComponent<StickerTool>();
        if (!o.activeInHierarchy() || !o.GetComponent<ItemDragScript>() || (!hold && !taping && !decorating))
            continue;
        autoplay::Item item;
        item.object = &o;
        item.hold = decorating ? nullptr : hold;
        item.taping = hold ? nullptr : taping;
        item.decorating = decorating;
        // A tool still locked behind its mini-game is played through the game first.
        if (auto* locked = o.GetComponent<ClickItem>();
            locked && locked->enabled() && !locked->miniGameCompleted)
            item.locked = locked;
        item.phase = autoplay::NearestPhase(o.transform().localPosition().x, level.distanceBetweenPhases,
                                            std::max(level.numberOfPhases, 1));
        item.rottenToothTool = o.name() == LevelManager::RottenToothToolName;
        items.push_back(item);
    }
    return items;
}

// What a child left unfinished, played to its end by the bot's finger: first a taping tool left on
// its spot (it keeps everything else locked until it is tapped), then every page, the side tools once
// the first page is done, and the photo.
Task<bool> FinishTreatment(Runtime& rt, std::shared_ptr<autoplay::Finger> finger, Ref<LevelManager> level) {
    autoplay::Finger& f = *finger;
    const std::vector<autoplay::Item> items = TreatmentItems(*level);
    autoplay::PhasePlayer pages(rt, f);
    std::vector<autoplay::Item> atWork;
    for (const autoplay::Item& item : items)
        if (item.taping && item.taping->readyForTapping && !autoplay::AllDone(item.taping->itemsDone))
            atWork.push_back(item);
    bool all = co_await pages.Play(atWork);
    for (int p = 0; p < level->numberOfPhases; ++p) {
        for (int guard = 0; level->currentPhase != p && guard < 6; ++guard) {
            Ref<GameObject> arrow =
                level->currentPhase < p ? level->nextPhaseButton : level->previousPhaseButton;
            if (!co_await f.TapWhenReachable(arrow, 5, "a phase arrow")) co_return false;
            co_await f.Frames(60);
        }
        std::vector<autoplay::Item> page;
        for (const autoplay::Item& item : items)
            if (item.phase == p) page.push_back(item);
        all = co_await pages.Play(page) && all;
        if (p == 0) all = co_await autoplay::PlaySideTools(rt, f, *level) && all;
    }
    if (autoplay::CountDone(items) != int(items.size())) co_return false;
    Ref<GameObject> camera = rt.Find(LevelManager::CameraButtonName);
    if (!co_await f.TapWhenReachable(camera, 5, "the camera button")) co_return false;
    co_return all&& co_await f.WaitFor([level] { return level && level->nextPatientButton->activeSelf(); }, 3,
                                       "the next-patient button");
}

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

// A child taps and drags anywhere, fast, drops side tools onto their targets and keeps going while
// they work, opens and closes the pause panel, the settings and the popups the tools open: nothing
// may fail, and afterwards the treatment can still be finished. Each patient starts with a side tool
// at work under a quick pause and a popup opened and closed at once, then plays at random. The
// buttons that lead out of the treatment (the camera, the next patient, the pause panel's other
// buttons) are left alone.
TEST_F(SideToolsSceneTest, AChildPlayingWildlyWhileTheSideToolsWorkBreaksNothing) {
    int popupsClosed = 0;
    for (int patient = 0; patient < 8; ++patient) {
        SCOPED_TRACE("patient " + std::to_string(patient + 1));
        LevelManager& level = OpenMouth(patient);
        const std::vector<SideTool*> sideTools = SideTools(level);
        GameObject& pausePanel = Get("RewardedVideoCaller/PausePanel");
        Random& random = rt().random();
        auto between = [&](glm::vec2 low, glm::vec2 high) {
            return glm::vec2(random.Range(low.x, high.x), random.Range(low.y, high.y));
        };
        std::vector<Ref<GameObject>> leaveAlone{rt().Find(LevelManager::CameraButtonName),
                                                level.nextPatientButton, rt().Find("PauseButton")};
        auto somewhere = [&] {
            for (;;) {
                const glm::vec2 p = between({0, 0}, {720, 1280});
                const PointerHit hit = systems.input->HitTest(p);
                bool allowed = true;
                for (const auto& o : leaveAlone)
                    allowed =
                        allowed && !(hit.object && o && hit.object->transform().IsChildOf(o->transform()));
                if (allowed) return p;
            }
        };
        auto aTool = [&]() -> std::optional<glm::vec2> {
            std::vector<GameObject*> tools;
            const Transform& items = level.innerItemsHolder->transform();
            for (int i = 0; i < items.childCount(); ++i)
                if (GameObject& o = items.GetChild(i)->gameObject(); o.activeInHierarchy())
                    tools.push_back(&o);
            for (SideTool* tool : sideTools) tools.push_back(&tool->gameObject());
            const glm::vec2 at = ScreenPointOf(*tools[std::size_t(random.Range(0, int(tools.size())))]);
            if (at.x < 0 || at.x > 720) return std::nullopt;  // on another page
            return at;
        };
        auto drag = [&](glm::vec2 from, glm::vec2 to, int steps) {
            pointer->Press(from);
            Frames(1);
            for (int step = 1; step <= steps; ++step) {
                pointer->MoveTo(glm::mix(from, to, float(step) / float(steps)));
                Frames(1);
            }
        };
        auto drop = [&](const GameObject& tool, const GameObject& spot) {
            drag(ScreenPointOf(const_cast<GameObject&>(tool)), autoplay::ContactPointOf(spot), 8);
            Frames(2);
            pointer->Release();
            Frames(1);
        };
        auto pauseAndResume = [&] {
            if (GameObject* pause = rt().Find("PauseButton")) Tap(*pause);
            Frames(random.Range(1, 20));
            if (GameObject* resume = rt().Find("Resume"); resume && resume->activeInHierarchy()) {
                Tap(*resume);
                for (int f = 0; f < 120 && pausePanel.activeSelf(); ++f) Frames(1);
            }
        };
        // A tool of this page that opens a popup from its spot.
        auto popupTool = [&]() -> HoldItemOverItem* {
            std::vector<HoldItemOverItem*> openers;
            const Transform& items = level.innerItemsHolder->transform();
            for (int i = 0; i < items.childCount(); ++i)
                if (auto* hold = items.GetChild(i)->gameObject().GetComponent<HoldItemOverItem>())
                    if (hold->opensPopup && !hold->targetItems.empty() && hold->targetItems[0] &&
                        hold->gameObject().activeInHierarchy() && ScreenPointOf(hold->gameObject()).x > 0 &&
                        ScreenPointOf(hold->gameObject()).x < 720)
                        openers.push_back(hold);
            return openers.empty() ? nullptr : openers[std::size_t(random.Range(0, int(openers.size())))];
        };
        auto closePopup = [&] {
            MenuManager& menus = level.menuManager.Require();
            const Menu* popup = menus.popupOpened ? menus.currentPopUpMenu.get() : nullptr;
            GameObject* close =
                popup ? autoplay::FindNamedBelow(popup->gameObject(), "CloseButton") : nullptr;
            if (!close) return;
            Tap(*close);
            ++popupsClosed;
        };

        // A side tool at work, paused over; a popup opened and closed at once.
        SideTool& first = *sideTools[std::size_t(random.Range(0, int(sideTools.size())))];
        drop(first.gameObject(), first.target.Require());
        EXPECT_TRUE(first.doingWork) << first.gameObject().name() << " was not set working";
        pauseAndResume();
        EXPECT_TRUE(first.doingWork) << "paused and resumed within its work";
        Seconds(first.activeAnimationLength + 2);
        if (HoldItemOverItem* opener = popupTool()) {
            drop(opener->gameObject(), *opener->targetItems[0]);
            for (int f = 0; f < 300 && !level.menuManager->popupOpened; ++f) Frames(1);
            Frames(random.Range(1, 10));
            closePopup();
        }

        const double until = rt().time().time + 30;
        while (rt().time().time < until) {
            ASSERT_EQ(Scene(), "Level");
            switch (random.Range(0, 8)) {
                case 0:
                    pointer->Tap(somewhere());
                    Frames(random.Range(1, 20));
                    break;
                case 1:
                case 2: {
                    const std::optional<glm::vec2> tool = aTool();
                    drag(tool ? *tool : somewhere(), between({60, 620}, {660, 1100}), 10);
                    for (int m = random.Range(0, 90); m > 0; --m) {
                        pointer->MoveTo(pointer->position() + between({-30, -30}, {30, 30}));
                        Frames(1);
                    }
                    pointer->Release();
                    Frames(random.Range(1, 30));
                    break;
                }
                case 3: {
                    // A side tool dropped onto its target, and on at once to the next thing.
                    SideTool& tool = *sideTools[std::size_t(random.Range(0, int(sideTools.size())))];
                    drop(tool.gameObject(), tool.target.Require());
                    break;
                }
                case 4:
                    pauseAndResume();
                    break;
                case 5:
                    // The settings opened and closed in a hurry.
                    if (GameObject* settings = rt().Find("SettingsButton")) Tap(*settings);
                    Frames(random.Range(1, 30));
                    if (GameObject* close = rt().Find("CloseSettingsButton")) Tap(*close);
                    break;
                case 6:
                    if (HoldItemOverItem* opener = popupTool())
                        drop(opener->gameObject(), *opener->targetItems[0]);
                    Frames(random.Range(1, 10));
                    break;
                default:
                    // Whatever popup came up is closed as soon as it may be.
                    closePopup();
                    Frames(random.Range(1, 10));
                    break;
            }
        }
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();

        // Let the last sequences end, then the bot finishes the treatment.
        Seconds(5);
        Ref<LevelManager> ref(&level);
        auto finger = NewFinger();
        BotRun& run = RunBot([this, finger, ref] { return FinishTreatment(rt(), finger, ref); });
        EXPECT_TRUE(RunUntilDone(run, 240)) << finger->lastStuck() << "\n" << h->Log();
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
        h->log.Clear();
    }
    EXPECT_GT(popupsClosed, 0) << "no popup was opened and closed";
}

}  // namespace
}  // namespace tt

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/fx/ParticleSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/PhasePlayer.h"
#include "game/level/CameraFlash.h"
#include "game/level/LevelDefinition.h"
#include "game/level/LevelManager.h"
#include "game/level/ShippedLevelWorld.h"
#include "game/minigames/taping/TapingItem.h"
#include "game/scenes/LevelLayout.h"
#include "game/scenes/LevelToolKit.h"
#include "game/state/PreferenceKeys.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/IdleHint.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/SideTool.h"

namespace tt {
namespace {

// The shipped treatment scene with the shipped level file, for every patient.
class LevelSceneTest : public test::ShippedLevelWorld {
  protected:
    static bool Placed(const GameObject* o) { return o && !o->destroyPending(); }

    glm::vec2 OnScreen(const GameObject& o) { return ScreenPointOf(const_cast<GameObject&>(o)); }
};

TEST_F(LevelSceneTest, EveryPatientsItemsStandApartOnTheirOwnPages) {
    for (int patient = 0; patient < 8; ++patient) {
        SCOPED_TRACE("patient " + std::to_string(patient + 1));
        LevelManager& level = OpenLevel(patient);
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
        EXPECT_FALSE(h->log.Contains("Animation clip")) << h->Log();
        const auto& listed = level.thisCharacterItemsIndices;
        const float d = float(level.distanceBetweenPhases);
        // Items the patient does not use are gone with their spots; the listed ones stay.
        for (std::size_t i = 0; i < level.allItems.size(); ++i) {
            const GameObject* item = level.allItems[i].get();
            const bool isListed = std::find(listed.begin(), listed.end(), int(i)) != listed.end();
            const bool isTool =
                item && (item->GetComponent<HoldItemOverItem>() || item->GetComponent<TapingItem>());
            if (isListed) {
                EXPECT_TRUE(Placed(item)) << "item " << i;
            } else if (isTool) {
                EXPECT_FALSE(Placed(item)) << "item " << i << " should have been removed";
            }
        }
        // Each listed item stands in a page's row, apart from the others of its page.
        // The closest places of a row are 118 apart; the mirror waits above the row.
        std::vector<std::vector<glm::vec2>> pages(3);
        for (int i : listed) {
            const GameObject& item = level.allItems.at(std::size_t(i)).Require();
            const glm::vec3 at = item.transform().localPosition();
            const int page = int(std::lround(at.x / d));
            ASSERT_GE(page, 0) << item.name();
            ASSERT_LT(page, level.numberOfPhases) << item.name();
            EXPECT_LE(std::abs(at.x - d * float(page)), 300) << item.name() << " is off its page";
            EXPECT_LT(at.y, -400) << item.name() << " is not in the strip";
            for (glm::vec2 other : pages[std::size_t(page)])
                EXPECT_GE(glm::distance(other, glm::vec2(at)), 85) << item.name() << " covers another item";
            pages[std::size_t(page)].push_back(glm::vec2(at));
            if (item.name() == LevelManager::CameraButtonName) {
                EXPECT_EQ(page, level.numberOfPhases - 1);
            }
        }
        h->log.Clear();
    }
}

TEST_F(LevelSceneTest, OpeningTheMouthGivesThePliersTheRottenTeethAndShowsTheMirror) {
    LevelManager& level = OpenLevel(0);
    GameObject& mirror = level.allItems.at(LevelManager::RottenToothToolItem).Require();
    EXPECT_FALSE(mirror.activeSelf());
    Tap("OpenMouthButton");
    Seconds(5);
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
    const auto& pliers =
        level.allItems.at(LevelManager::RottenToothItem)->GetComponent<HoldItemOverItem>()->targetItems;
    ASSERT_EQ(pliers.size(), 2u);
    std::vector<std::string> names{pliers[0]->name(), pliers[1]->name()};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"RottenTooth1", "RottenTooth2"}));
    EXPECT_TRUE(mirror.activeInHierarchy());
    EXPECT_TRUE(level.injuriesHolder->activeSelf());
    EXPECT_TRUE(level.nextPhaseButton->activeSelf());
}

// The photo ends the treatment: a flash that clears, confetti, and the way to the next patient.
TEST_F(LevelSceneTest, TheCameraOnTheLastPageTakesThePhotoAndShowsTheNextPatientButton) {
    LevelManager& level = OpenLevel(1);
    Tap("OpenMouthButton");
    Seconds(5);
    for (int page = 1; page < level.numberOfPhases; ++page) {
        Tap(*level.nextPhaseButton);
        Seconds(1);
    }
    ASSERT_EQ(level.currentPhase, level.numberOfPhases - 1);
    EXPECT_FALSE(level.nextPatientButton->activeSelf());
    Animator& camera = *Get(LevelManager::CameraButtonName).GetComponent<Animator>();
    EXPECT_TRUE(camera.IsInState("CameraButtonPulse")) << "it invites the photo";
    Tap(LevelManager::CameraButtonName);
    EXPECT_TRUE(camera.IsInState("CameraButtonStill"));
    EXPECT_TRUE(level.nextPatientButton->activeSelf());
    EXPECT_TRUE(level.successParticleHolder->GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_TRUE(level.characterAnimator->IsInState("CharacterHappy"));
    GameObject& flash = Get("Canvas/LevelMenu/AnimationHolder/CameraFlashOverlay");
    EXPECT_TRUE(flash.activeSelf());
    Seconds(0.6);
    EXPECT_FALSE(flash.activeSelf()) << "the white flash must clear";
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// The picture the camera took comes in framed over the patient, above the next-patient button, and
// the patient's card in the selection shows it from then on.
TEST_F(LevelSceneTest, ThePhotoIsShownFramedAndKeptForThePatientsCard) {
    drawn = true;
    LevelManager& level = OpenLevel(2, true);
    for (int page = 1; page < level.numberOfPhases; ++page) {
        Tap(*level.nextPhaseButton);
        Seconds(1);
    }
    const std::string key = std::string(prefkeys::PatientPhoto) + "2";
    EXPECT_FALSE(prefs->HasKey(key));
    GameObject& frame = Get("Canvas/LevelMenu/AnimationHolder/PhotoFrame");
    EXPECT_FALSE(frame.activeSelf());
    Tap(LevelManager::CameraButtonName);
    EXPECT_TRUE(level.nextPatientButton->activeSelf()) << "the way on comes with the camera, as before";
    Frames(2);
    EXPECT_TRUE(OnDisk().HasKey(key)) << "kept at once";
    Seconds(1.3);
    EXPECT_TRUE(frame.activeInHierarchy());
    const Image& photo =
        *Get("Canvas/LevelMenu/AnimationHolder/PhotoFrame/Picture/Photo").GetComponent<Image>();
    ASSERT_TRUE(photo.sprite && photo.sprite->picture);
    EXPECT_EQ(photo.sprite->picture->pixels().width, CameraFlash::PhotoPixels);
    EXPECT_GT(ScreenPointOf(Get("Canvas/LevelMenu/AnimationHolder/PhotoFrame/Picture")).y,
              ScreenPointOf(*level.nextPatientButton).y + 300)
        << "above the button";

    Tap(*level.nextPatientButton);
    Seconds(4);
    ASSERT_EQ(Scene(), "CharacterSelect") << h->Log();
    EXPECT_TRUE(
        rt().Find("Canvas/CharacterSelectMenu/AnimationHolder/ScrollView/Content/Character2/Card/Photo"));
    EXPECT_FALSE(
        rt().Find("Canvas/CharacterSelectMenu/AnimationHolder/ScrollView/Content/Character1/Card/Photo"));
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// The settings' bib button puts the dentist's bib on the patient, before or during the treatment, and
// changes nothing else of the face: no smile before the work is done, the mouth as it was.
TEST_F(LevelSceneTest, TheBibButtonPutsTheBibOnAndLeavesTheFaceAsItIs) {
    for (bool mouthOpen : {false, true}) {
        SCOPED_TRACE(mouthOpen ? "mouth open" : "mouth closed");
        LevelManager& level = OpenLevel(0);
        if (mouthOpen) {
            Tap("OpenMouthButton");
            Seconds(5);
        } else {
            Seconds(1);
        }
        Transform& body = level.characterAnimator->transform();
        auto shown = [&](const char* part) { return body.Find(part)->gameObject().activeSelf(); };
        ASSERT_FALSE(shown("Dressed"));
        Tap("SettingsButton");
        Seconds(1);
        for (int press = 0; press < 2; ++press) {
            Tap("TurnButton");
            Seconds(1);
            EXPECT_TRUE(shown("Dressed")) << "press " << press + 1;
            EXPECT_FALSE(shown("Happy"));
            EXPECT_FALSE(shown("Sad"));
            EXPECT_EQ(shown("MouthOpen"), mouthOpen);
            EXPECT_EQ(shown("MouthClosed"), !mouthOpen);
        }
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
    }
}

// A child who stops is shown the next step without words: after a few quiet seconds a hand carries a
// tool of the page towards one of its spots; a touch puts it away and the wait starts again, and a
// paused treatment never shows it.
TEST_F(LevelSceneTest, AHandShowsTheNextStepAfterAQuietWhile) {
    LevelManager& level = OpenLevel(0);
    Tap("OpenMouthButton");
    Seconds(5);
    IdleHint& hint = *level.GetComponent<IdleHint>();
    pointer->Tap({360, 900});  // a touch on nothing
    Frames(2);
    Seconds(IdleHint::IdleSeconds - 1);
    EXPECT_FALSE(hint.showing());
    Seconds(2);
    ASSERT_TRUE(hint.showing());
    // Over a stroke the hand travels from the strip up to the teeth.
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        const float y = OnScreen(Get("Canvas/LevelMenu/AnimationHolder/HintHand")).y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_LT(lowest, 260) << "it starts at a tool in the strip";
    EXPECT_GT(highest, 600) << "it reaches the teeth";

    pointer->Tap({360, 900});
    Frames(2);
    EXPECT_FALSE(hint.showing());
    Seconds(IdleHint::IdleSeconds - 1);
    EXPECT_FALSE(hint.showing());
    Seconds(2);
    EXPECT_TRUE(hint.showing());

    Tap("PauseButton");
    Seconds(1);
    EXPECT_FALSE(hint.showing());
    Seconds(IdleHint::IdleSeconds * 2);
    EXPECT_FALSE(hint.showing()) << "the pause panel is up";
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// A finished phase points the way on: the next-phase button pulses until the next page is shown.
TEST_F(LevelSceneTest, TheNextPhaseButtonPulsesOnceThePhaseIsFinished) {
    LevelManager& level = OpenLevel(0);
    Tap("OpenMouthButton");
    Seconds(5);
    Animator& arrow = *level.nextPhaseButton->GetComponent<Animator>();
    EXPECT_FALSE(arrow.IsInState("NextPhaseButtonPulse"));
    level.phaseQuestsCompleted[0] = level.phaseQuests[0];
    Frames(2);
    EXPECT_TRUE(arrow.IsInState("NextPhaseButtonPulse"));
    Tap(*level.nextPhaseButton);
    Frames(2);
    EXPECT_EQ(level.currentPhase, 1);
    EXPECT_TRUE(arrow.IsInState("NextPhaseButtonStill")) << "the second phase has work left";
}

// Whatever tool is used after the phase is finished, the button points the way on again once it
// is put back: a held tool hides the button bar, and the bar coming back must not leave the button
// still. Patient 1's first page played with the finger, then the mirror over the mouth and let go.
TEST_F(LevelSceneTest, TheNextPhaseButtonPulsesAgainAfterTheMirrorIsCarriedOverTheMouth) {
    LevelManager& level = OpenLevel(0);
    Tap("OpenMouthButton");
    Seconds(5);
    auto& play = rt().CreateObject("PagePlay").AddComponent<test::PagePlay>();
    for (const autoplay::Item& item : autoplay::FindItems(level))
        if (item.phase == 0 && !item.rottenToothTool) play.items.push_back(item);
    ASSERT_EQ(play.items.size(), 5u);
    play.finger = std::make_shared<autoplay::Finger>(rt(), std::make_shared<ScriptedPointer>(*systems.input));
    for (int frame = 0; frame < 60 * 120 && !play.played; ++frame) Frames(1);
    ASSERT_EQ(play.played, std::optional<bool>(true)) << h->Log();
    Seconds(2);
    ASSERT_EQ(level.currentPhase, 0);
    ASSERT_GE(level.phaseQuestsCompleted[0], level.phaseQuests[0]);
    Animator& arrow = *level.nextPhaseButton->GetComponent<Animator>();
    ASSERT_TRUE(arrow.IsInState("NextPhaseButtonPulse")) << arrow.GetCurrentStateName();

    GameObject& mirror = level.allItems.at(LevelManager::RottenToothToolItem).Require();
    const ItemDragScript& drag = *mirror.GetComponent<ItemDragScript>();
    ASSERT_TRUE(mirror.activeInHierarchy());
    ASSERT_TRUE(drag.enabled());
    const glm::vec2 from = OnScreen(mirror);
    const glm::vec2 mouth =
        OnScreen(level.allItems.at(0)->GetComponent<HoldItemOverItem>()->targetItems.at(0).Require());
    pointer->Press(from);
    Frames(1);
    for (int step = 1; step <= 20; ++step) {
        pointer->MoveTo(glm::mix(from, mouth, float(step) / 20));
        Frames(1);
    }
    ASSERT_TRUE(drag.isHoldingItem);
    EXPECT_FALSE(level.nextPhaseButton->activeInHierarchy()) << "a held tool hides the bar";
    pointer->Release();
    for (int frame = 0; frame < 60 * 5 && (drag.isHoldingItem || drag.returningToStartPosition); ++frame)
        Frames(1);
    ASSERT_FALSE(drag.returningToStartPosition) << "the mirror is home";
    Frames(2);
    EXPECT_TRUE(level.nextPhaseButton->activeInHierarchy());
    EXPECT_TRUE(arrow.IsInState("NextPhaseButtonPulse")) << arrow.GetCurrentStateName();
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// Every tool a patient brings out that sounds while it works has a sound of its own: no two share one.
// The torch only opens its game, with the buttons' click; the kits, the mirror and the needle open
// something that has its own sounds, and play none themselves.
TEST_F(LevelSceneTest, EveryToolHasASoundOfItsOwn) {
    std::map<std::string, std::set<std::string>> toolsBySound;
    for (int patient = 0; patient < 8; ++patient) {
        OpenLevel(patient, true);
        for (const HoldItemOverItem* tool : rt().FindObjectsOfType<HoldItemOverItem>(true))
            toolsBySound[tool->soundName].insert(tool->gameObject().name());
        for (const SideTool* tool : rt().FindObjectsOfType<SideTool>(true))
            toolsBySound[tool->soundName].insert(tool->gameObject().name());
    }
    toolsBySound.erase("ButtonClick");
    toolsBySound.erase("");
    ASSERT_GE(toolsBySound.size(), 15u) << "the tools were found";
    for (const auto& [sound, tools] : toolsBySound) {
        EXPECT_EQ(tools.size(), 1u) << sound << " is shared by " << testing::PrintToString(tools);
    }
}

// A tool carried off and let go where it does nothing glides home with the soft drop sound; one that
// worked a spot on the way, and one only tapped in its place, glide home without it.
TEST_F(LevelSceneTest, OnlyADropThatDidNothingPlaysTheDropSound) {
    LevelManager& level = OpenLevel(0, true);
    GameObject& brush = level.allItems.at(0).Require();
    const ItemDragScript& drag = *brush.GetComponent<ItemDragScript>();
    const glm::vec2 home = OnScreen(brush);
    const glm::vec2 spot = OnScreen(brush.GetComponent<HoldItemOverItem>()->targetItems.at(0).Require());
    auto drops = [&] { return systems.audio->ownMixer().PlayCount(ItemDragScript::UselessDropSound); };
    // Carries the brush along the points, a few frames each, lets go and waits until it is home.
    auto carry = [&](std::initializer_list<glm::vec2> path) {
        pointer->Press(home);
        Frames(1);
        for (glm::vec2 at : path) {
            pointer->MoveTo(at);
            Frames(20);
        }
        pointer->Release();
        for (int frame = 0; frame < 60 * 5 && (drag.isHoldingItem || drag.returningToStartPosition); ++frame)
            Frames(1);
        ASSERT_FALSE(drag.returningToStartPosition) << "the brush is home";
    };
    // Beside the face, level with the teeth: nothing of the brush's there.
    const glm::vec2 aside{home.x - 420, spot.y};
    carry({aside});
    EXPECT_EQ(drops(), 1) << "dropped where it does nothing";
    carry({spot, spot + glm::vec2(30, 20), spot + glm::vec2(60, 40), aside});
    EXPECT_EQ(drops(), 1) << "it scrubbed a spot on the way";
    carry({home + glm::vec2(4, 4)});
    EXPECT_EQ(drops(), 1) << "only tapped where it stands";
    carry({aside});
    EXPECT_EQ(drops(), 2) << "each useless drop sounds";
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// A child who grabs tools and scrubs them anywhere over the face, taps anything, and presses and
// drags at random, fast, for a while with every patient: nothing the treatment does on the way may
// fail. The pause button is left alone (it leads out of the treatment).
TEST_F(LevelSceneTest, RandomPressesAndDragsAnywhereNeverFail) {
    int worked = 0;  // spots worked at least a little
    for (int patient = 0; patient < 8; ++patient) {
        SCOPED_TRACE("patient " + std::to_string(patient + 1));
        LevelManager& level = OpenLevel(patient);
        Tap("OpenMouthButton");
        Seconds(5);
        Random& random = rt().random();
        auto between = [&](glm::vec2 low, glm::vec2 high) {
            return glm::vec2(random.Range(low.x, high.x), random.Range(low.y, high.y));
        };
        auto somewhere = [&] {
            glm::vec2 p = between({0, 0}, {720, 1280});
            if (p.x < 170 && p.y > 1110) p.y -= 300;  // not the pause button
            return p;
        };
        auto aTool = [&]() -> std::optional<glm::vec2> {
            std::vector<GameObject*> tools;
            const Transform& items = level.innerItemsHolder->transform();
            for (int i = 0; i < items.childCount(); ++i)
                if (GameObject& o = items.GetChild(i)->gameObject(); o.activeInHierarchy())
                    tools.push_back(&o);
            if (tools.empty()) return std::nullopt;
            const glm::vec2 at = OnScreen(*tools[std::size_t(random.Range(0, int(tools.size())))]);
            if (at.x < 0 || at.x > 720) return std::nullopt;  // on another page
            return at;
        };
        const double until = rt().time().time + 40;
        while (rt().time().time < until && Scene() == "Level") {
            const int kind = random.Range(0, 4);
            if (kind == 0) {
                pointer->Tap(somewhere());
                Frames(random.Range(1, 20));
                continue;
            }
            const std::optional<glm::vec2> tool = kind == 1 ? std::nullopt : aTool();
            pointer->Press(tool ? *tool : somewhere());
            Frames(1);
            if (tool) {
                // Over the mouth, then scrubbing about.
                const glm::vec2 goal = between({60, 620}, {660, 1100});
                for (int step = 1; step <= 10; ++step) {
                    pointer->MoveTo(glm::mix(*tool, goal, float(step) / 10));
                    Frames(1);
                }
            }
            const int moves = random.Range(0, 90);
            for (int m = 0; m < moves; ++m) {
                pointer->MoveTo(pointer->position() + between({-30, -30}, {30, 30}));
                Frames(1);
            }
            pointer->Release();
            Frames(random.Range(1, 30));
        }
        for (const auto& item : level.allItems)
            if (const GameObject* o = item.get())
                if (const auto* hold = o->GetComponent<HoldItemOverItem>())
                    for (std::size_t i = 0; i < hold->itemsDone.size(); ++i)
                        if (hold->itemsDone[i] || hold->progressTimeByItem.at(i) < hold->progressTime)
                            ++worked;
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
        h->log.Clear();
    }
    EXPECT_GT(worked, 0) << "the presses never worked a spot";
}

// The spots of the mouth are scene objects over the patient copy: once zoomed in they must lie on
// the teeth the patient shows.
TEST_F(LevelSceneTest, ToothSpotsLieOnThePatientsTeeth) {
    for (int patient : {0, 5}) {
        SCOPED_TRACE("patient " + std::to_string(patient + 1));
        LevelManager& level = OpenLevel(patient);
        Tap("OpenMouthButton");
        Seconds(5);
        std::vector<glm::vec2> teeth;
        for (const char* row : {"TeethUpperRowHolder", "TeethLowerRowHolder"})
            for (const char* side : {"TeethUpLeft", "TeethUpRight"})
                for (int i = 1; i <= 3; ++i)
                    if (Transform* tooth = Get(row).transform().Find(side + std::to_string(i)))
                        teeth.push_back(OnScreen(tooth->gameObject()));
        for (const char* rotten : {"RottenTooth1", "RottenTooth2"}) teeth.push_back(OnScreen(Get(rotten)));
        ASSERT_EQ(teeth.size(), 14u);  // six a row, and the rotten two in the places of two of them
        const int toothTool = 0;       // the toothbrush, which both use
        const auto& spots = level.allItems.at(toothTool)->GetComponent<HoldItemOverItem>()->targetItems;
        ASSERT_FALSE(spots.empty());
        for (const auto& spot : spots) {
            const glm::vec2 at = OnScreen(spot.Require());
            float nearest = 1e9f;
            for (glm::vec2 t : teeth) nearest = std::min(nearest, glm::distance(t, at));
            EXPECT_LT(nearest, 6) << spot->name() << " is not on a tooth";
        }
        h->log.Clear();
    }
    // The places a tooth tool draws its spots from: neighbouring teeth are a spot's width apart once
    // zoomed in, so a tool over one tooth is over that one only.
    const std::vector<glm::vec2> places = levelscene::TeethOnScreen();
    for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            const glm::vec2 gap = glm::abs(places[i] - places[j]);
            EXPECT_TRUE(gap.x >= levelscene::SpotSize.x || gap.y >= levelscene::SpotSize.y)
                << "the spots of teeth " << i << " and " << j << " overlap";
        }
}

}  // namespace
}  // namespace tt

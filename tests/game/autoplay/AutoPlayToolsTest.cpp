#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/AutoPlayWorld.h"
#include "game/kit/LoadingCover.h"
#include "game/kit/SceneKit.h"
#include "game/level/ItemStrip.h"
#include "game/level/LevelAnimations.h"
#include "game/menus/Menu.h"
#include "game/minigames/taping/TapingItem.h"
#include "game/scenes/LevelBuilder.h"

namespace tt {
namespace {

// The dressing tool's rule, in small: it may finish its spot once the tools it waits for are done.
class WaitsForTools : public Behaviour<WaitsForTools>, public HoldItemOverItem::FinishGate {
  public:
    std::vector<Ref<HoldItemOverItem>> tools;
    bool CheckIfLastTwoItemsAreFinished() override {
        for (auto& t : tools)
            if (!t || !t->CheckIfAllItemsAreFinished()) return false;
        return true;
    }
};

std::shared_ptr<AnimatorController> States(const std::string& name,
                                           std::initializer_list<std::string> states) {
    auto c = std::make_shared<AnimatorController>(name);
    for (const std::string& s : states) c->AddState(s);
    return c;
}

// The game's treatment scene with a small set of tools instead of the game's: one of each kind the
// player must handle, laid out by the level controller from the test's level file, in an order that
// does not work from left to right: the dressing tool first, the tool that follows another before the
// one it follows.
//
//  0 Brush     held on two spots; Polisher works the same places after it
//  1 Polisher  may work a spot only once Brush has done it
//  2 Rubber    rubbed: only moves to the right or upwards count
//  3 Dresser   arriving is enough, but only once Brush, Polisher, Rubber and Timer are done
//  4 Timer     arriving starts a wait of 1 s with the clock (3.9 s)
//  5 Mirror    arriving opens a popup, closed by its "CloseButton"
//  6 Tape      a taping tool: flies onto its spot, then two taps
//  7 the camera button
//  8 Stuck     its spot lies above the drag limit, out of its reach
//  9 Cup       held on one spot
struct ToolsLevel {
    static constexpr const char* Xml = R"(<xml>
  <level id="1"><numberOfPhases>2</numberOfPhases><itemsPerPhase>5,2</itemsPerPhase><itemsList>3,1,0,2,4,5,6,7</itemsList>
    <itemDependsOnThisItemList>-1,-1,-1,-1,-1,-1,-1,-1</itemDependsOnThisItemList>
    <itemThatNeedsToBeDoneBeforeThisOne>-1,-1,-1,-1,-1,-1,-1,-1</itemThatNeedsToBeDoneBeforeThisOne></level>
  <level id="2"><numberOfPhases>1</numberOfPhases><itemsPerPhase>2</itemsPerPhase><itemsList>9,7</itemsList>
    <itemDependsOnThisItemList>-1,-1</itemDependsOnThisItemList>
    <itemThatNeedsToBeDoneBeforeThisOne>-1,-1</itemThatNeedsToBeDoneBeforeThisOne></level>
  <level id="3"><numberOfPhases>1</numberOfPhases><itemsPerPhase>2</itemsPerPhase><itemsList>8,9,7</itemsList>
    <itemDependsOnThisItemList>-1,-1,-1</itemDependsOnThisItemList>
    <itemThatNeedsToBeDoneBeforeThisOne>-1,-1,-1</itemThatNeedsToBeDoneBeforeThisOne></level>
</xml>
)";

    // The tools of the scene being built, by name.
    static inline std::map<std::string, Ref<GameObject>> tools;

    static GameObject& Spot(Transform& parent, const std::string& name, glm::vec2 at,
                            glm::vec2 size = {80, 80}) {
        GameObject& o = kit::Node(parent, name, at, size);
        o.AddComponent<BoxCollider2D>(size).isTrigger = true;
        kit::Node(o.transform(), "AnimationHolder")
            .AddComponent<Animator>(States(name, {name + "Idle", name + "Active"}));
        return o;
    }

    static GameObject& Tool(Transform& strip, const std::string& name, int index) {
        GameObject& o = kit::Node(strip, name, {-900.0f + 40 * float(index), 333}, {100, 100});
        kit::AddImage(o, "");
        o.AddComponent<BoxCollider2D>(glm::vec2(60, 60)).isTrigger = true;
        o.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        // Slower than the finger, as the game's tools are: the item lags and catches up.
        o.AddComponent<ItemDragScript>().draggingSpeed = 20;
        tools[name] = o;
        return o;
    }

    static HoldItemOverItem& Hold(Transform& strip, Transform& mouth, const std::string& name, int index,
                                  std::vector<glm::vec2> places, float work = 0.5f) {
        GameObject& o = Tool(strip, name, index);
        auto& hold = o.AddComponent<HoldItemOverItem>();
        hold.anim = o.AddComponent<Animator>(States(name, {name + "Idle", name + "Working", "ItemBlinking"}));
        hold.animationName = name + "Working";
        hold.progressTime = work;
        GameObject& mark = kit::Node(o.transform(), "DoneMark", {40, 40}, {30, 30});
        mark.AddComponent<Animator>(States(name + "Mark", {"DoneMarkIdle", "ItemDoneAnimation"}));
        hold.finishedUsingItemMarkHolder = mark;
        for (std::size_t s = 0; s < places.size(); ++s)
            hold.allTargetItems.emplace_back(Spot(mouth, name + "Spot" + std::to_string(s), places[s]));
        hold.targetItemsCountMin = hold.targetItemsCountMax = int(places.size());
        return hold;
    }

    // The tools, in the strip's item parent, with their spots on a mouth of their own.
    static levelscene::LevelItems Items(const levelscene::ItemPlaces& at) {
        Transform& c = at.canvas.transform();
        Transform& inner = at.items;
        GameObject& mouth = kit::Node(c, "Mouth", {0, 200}, {600, 400});

        HoldItemOverItem& brush = Hold(inner, mouth.transform(), "Brush", 0, {{-200, 80}, {-60, 80}});
        HoldItemOverItem& polisher = Hold(inner, mouth.transform(), "Polisher", 1, {{-200, 80}, {-60, 80}});
        brush.itemDependsOnThisItem = true;
        brush.itemThatDependsOnThisItem = polisher;
        polisher.itemNeedsToBeDoneBeforeThisOne = true;
        polisher.itemThatNeedToBeDone = brush;
        HoldItemOverItem& rubber = Hold(inner, mouth.transform(), "Rubber", 2, {{100, 80}}, 0.6f);
        rubber.rub = true;
        HoldItemOverItem& dresser = Hold(inner, mouth.transform(), "Dresser", 3, {{0, -80}});
        dresser.justDragToAppropriatePlace = true;
        HoldItemOverItem& timer = Hold(inner, mouth.transform(), "Timer", 4, {{200, -80}});
        timer.justDragToAppropriatePlace = true;
        timer.needsWaitTime = true;
        timer.waitTime = 1;
        timer.needsToShowClockAnimation = true;
        dresser.gameObject().AddComponent<WaitsForTools>().tools = {brush, polisher, rubber, timer};
        HoldItemOverItem& mirror = Hold(inner, mouth.transform(), "Mirror", 5, {{-200, -80}});
        mirror.justDragToAppropriatePlace = true;
        mirror.opensPopup = true;
        GameObject& popup = kit::Popup(at.popups, "MirrorPopup", {500, 400});
        popup.AddComponent<Menu>();
        GameObject& close =
            kit::MakeButton(*popup.transform().Find("AnimationHolder/Body"), "CloseButton", "btn_yes",
                            {0, -120}, {120, 120}, &at.canvas, "ClosePopUpMenu", Ref<GameObject>(&popup));
        close.GetComponent<Button>()->AddAction(&mirror.gameObject(), "EnableMovementForAllItems");
        mirror.itemPopup = popup;

        GameObject& tape = Tool(inner, "Tape", 6);
        auto& taping = tape.AddComponent<TapingItem>();
        taping.allTargetItems = {&Spot(mouth.transform(), "TapeSpot", {240, 80})};
        kit::Node(tape.transform(), "Look");
        kit::Node(tape.transform(), "OnSpot").SetActive(false);
        taping.anim = tape.AddComponent<Animator>(States("Tape", {"TapeIdle", "TapeTap", "TapeTapingFinal"}));
        taping.animationName = "TapeTap";
        taping.tapsNeeded = 2;

        GameObject& camera = kit::MakeButton(inner, LevelManager::CameraButtonName, "btn_camera", {0, 0},
                                             {120, 120}, &at.level, "CameraButtonPhaseClicked");
        camera.transform().SetLocalPosition({-900, 333, 0});
        // Above the drag limit ("Canvas/TopLimit" at 560), beyond the reach of the tool held there.
        Hold(inner, c, "Stuck", 8, {{0, 680}});
        Hold(inner, mouth.transform(), "Cup", 9, {{-100, -80}}, 0.4f);
        levelscene::LevelItems items;
        for (const char* name : {"Brush", "Polisher", "Rubber", "Dresser", "Timer", "Mirror", "Tape"})
            items.allItems.push_back(tools[name]);
        items.allItems.emplace_back(camera);
        items.allItems.push_back(tools["Stuck"]);
        items.allItems.push_back(tools["Cup"]);
        return items;
    }

    static std::vector<Ref<GameObject>> Patients(Runtime& rt) {
        std::vector<Ref<GameObject>> characters;
        for (int i = 0; i < 3; ++i) {
            GameObject& t = rt.CreateTemplateWith<RectTransform>("Patient" + std::to_string(i + 1));
            rt.CreateObjectWith<RectTransform>("Body", &t.transform())
                .AddComponent<Animator>(
                    States("Patient", {"CharacterIdle", "CharacterDNormalMouthOpen", "CharacterClothes"}));
            characters.emplace_back(t);
        }
        return characters;
    }

    // The game's level scene with these tools and patients.
    static void Build(Runtime& rt) {
        tools.clear();
        levelscene::BuildLevel(rt, {.items = Items, .characters = Patients});
    }
};

// The real menus and patient selection, leading into the small treatment.
std::unique_ptr<test::AutoPlayWorld> ToolsWorld(const std::string& tag) {
    auto world = std::make_unique<test::AutoPlayWorld>(tag);
    world->WriteLevels(ToolsLevel::Xml);
    world->h.runtime.RegisterScene("Level", ToolsLevel::Build);
    return world;
}

// Each kind of tool is worked the way it works, in an order in which each can finish: the tool that
// follows another after it, the dressing tool last; the popup closed, the waits waited out, the taping
// tool tapped; the camera pressed and the patient left through the next-patient button.
TEST(AutoPlayTools, WorksEveryKindOfToolInAnOrderInWhichEachCanFinish) {
    auto owner = ToolsWorld("kinds");
    test::AutoPlayWorld& world = *owner;
    AutoPlayer::Config config;
    config.patients = {0};
    std::vector<std::string> pictures;
    config.takePicture = [&](const std::string& label) { pictures.push_back(label); };
    AutoPlayer& player = world.Play(config, 200);
    ASSERT_TRUE(player.done()) << world.Stuck();
    ASSERT_EQ(player.reports().size(), 1u);
    const PatientReport& r = player.reports()[0];
    EXPECT_TRUE(r.finished) << r.why << "\n" << world.Stuck();
    EXPECT_EQ(r.itemsTotal, 8) << "seven tools and the camera";
    EXPECT_EQ(r.itemsDone, 8) << world.Stuck();
    EXPECT_EQ(world.lines.at(0).rfind("patient 1: ", 0), 0u) << world.lines[0];
    EXPECT_EQ(world.h.runtime.activeSceneName(), "CharacterSelect");
    EXPECT_EQ(pictures,
              (std::vector<std::string>{"patient1-phase1-start", "patient1-phase1-done",
                                        "patient1-phase2-start", "patient1-phase2-done", "patient1-photo"}));
    EXPECT_EQ(world.Stuck(), "") << "nothing needed a second try";
}

// A patient with a tool that cannot reach its spot is given up, after its tries or when its time is
// over, reported with what was done, and left through the camera; the next patient is played as usual.
TEST(AutoPlayTools, APatientThatCannotBeFinishedIsReportedAndTheNextIsPlayed) {
    struct Case {
        double patientSeconds;
        int done;  // of the cup, the tool out of reach and the camera
        const char* why;
    };
    for (const Case& c :
         {Case{60, 2, "Stuck: spot 1 still not done"}, Case{14, 1, "not done within 14.0 s"}}) {
        SCOPED_TRACE(c.why);
        auto owner = ToolsWorld("stuck-" + std::to_string(int(c.patientSeconds)));
        test::AutoPlayWorld& world = *owner;
        AutoPlayer::Config config;
        config.patients = {2, 1};
        config.patientSeconds = c.patientSeconds;
        AutoPlayer& player = world.Play(config, 200);
        ASSERT_TRUE(player.done()) << world.Stuck();
        ASSERT_EQ(player.reports().size(), 2u);
        const PatientReport& stuck = player.reports()[0];
        EXPECT_FALSE(stuck.finished);
        EXPECT_EQ(stuck.itemsTotal, 3);
        EXPECT_EQ(stuck.itemsDone, c.done);
        EXPECT_NE(stuck.why.find(c.why), std::string::npos) << stuck.why;
        EXPECT_EQ(world.lines.at(0), stuck.Line());
        EXPECT_EQ(world.lines[0].rfind("patient 3: ", 0), 0u) << world.lines[0];

        const PatientReport& next = player.reports()[1];
        EXPECT_TRUE(next.finished) << next.why << "\n" << world.Stuck();
        EXPECT_EQ(next.itemsDone, 2);
        EXPECT_FALSE(player.allFinished());
    }
}

}  // namespace
}  // namespace tt

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/level/ToolBehaviour.h"
#include "game/level/fixtures/LevelWorld.h"

namespace tt {
namespace {

using test::ItemSpec;
using test::Kind;
using test::LevelRecord;
using test::LevelSetup;

class LevelSetupTest : public test::LevelWorld {
  protected:
    // What the layout left an item with: its place in the strip, whether its spots were drawn on the
    // teeth, and whether its drag behaviour took that place as home.
    struct Seen {
        glm::vec2 at;
        bool spotsDrawn;
        bool homeRecorded;
    };
    Seen SeenOf(int i) {
        GameObject& o = *ItemObject(i);
        const glm::vec3 p = o.transform().localPosition();
        bool drawn = false;
        if (auto* hold = o.GetComponent<HoldItemOverItem>()) drawn = !hold->targetItems.empty();
        if (auto* taping = o.GetComponent<TapingItem>()) drawn = !taping->targetItems.empty();
        const auto* drag = o.GetComponent<ItemDragScript>();
        return {glm::vec2(p), drawn, drag && drag->startPosition == p};
    }
    static glm::vec2 Kept(int i) { return glm::vec2(ScenePlace(i)); }
    // The shown patient: the copy under the character holder.
    GameObject* ShownPatient() {
        Transform* holder = Find("CharacterHolder") ? &Find("CharacterHolder")->transform() : nullptr;
        return holder && holder->childCount() ? &holder->GetChild(0)->gameObject() : nullptr;
    }
    bool Removed(int i) { return ItemObject(i) == nullptr; }
    bool SpotsRemoved(int i) {
        for (auto& spot : spotsOf.at(std::size_t(i)))
            if (spot) return false;
        return true;
    }
};

// Where each phase size puts the items of a phase, for hold-over-target and taping items and the
// camera button, and how the cursor through the record moves on.
TEST_F(LevelSetupTest, LaysEachPhaseOutByItsSize) {
    struct Expect {
        int item;
        glm::vec2 at;
        bool spotsDrawn;
        bool homeRecorded;
    };
    struct Case {
        const char* what;
        std::vector<ItemSpec> items;
        LevelRecord record;
        std::vector<Expect> expect;
        std::vector<int> quests;
    };
    const ItemSpec H{Kind::Hold}, T{Kind::Taping}, C{Kind::CameraButton};
    ItemSpec item20 = H;
    item20.name = "Item20";
    const std::vector<Case> cases = {
        {"one item in the middle, the camera button with it",
         {H, C},
         {"1", "1", "1", "0,1"},
         {{0, {0, -600}, true, true}, {1, {0, -582}, false, false}},
         {1}},
        {"a one-item phase that lists only the camera button",
         {C},
         {"1", "1", "1", "0"},
         {{0, {0, -582}, false, false}},
         {1}},
        {"two hold-over-target items and the camera button",
         {H, H, C},
         {"1", "1", "2", "0,1,2"},
         {{0, {-110, -600}, true, true}, {1, {70, -600}, true, true}, {2, {110, -582}, false, false}},
         {2}},
        {"a taping item first in a two-item phase",
         {T, H, C},
         {"1", "1", "2", "0,1,2"},
         {{0, {-70, -600}, true, true}, {1, {70, -600}, true, true}, {2, {110, -582}, false, false}},
         {2}},
        {"three places: hold-over-target items and the camera button between them stay, the cursor moves "
         "three on",
         {H, C, H, H, C},
         {"1", "2", "3,1", "0,1,2,3,4"},
         {{0, Kept(0), true, true},
          {1, Kept(1), false, false},
          {2, Kept(2), true, true},
          {3, {1000, -600}, true, true},
          {4, {1000, -582}, false, false}},
         {3, 1}},
        {"taping items of a three-item phase",
         {T, T},
         {"1", "1", "3", "0,1"},
         {{0, {-200, -600}, true, true}, {1, {200, -600}, true, true}},
         {3}},
        {"four items; the camera button after them opens the next phase, an extra item stays",
         {H, T, H, H, C, H},
         {"1", "2", "4,1", "0,1,2,3,4,5"},
         {{0, {-210, -600}, true, true},
          {1, {-70, -600}, true, true},
          {2, {70, -600}, true, true},
          {3, {210, -600}, true, true},
          {4, {1000, -582}, false, false},
          {5, Kept(5), false, false}},
         {4, 1}},
        {"five items; the rotten-tooth tool in the middle waits for the opening to draw its spots",
         {H, H, item20, T, H},
         {"1", "1", "5", "0,1,2,3,4"},
         {{0, {-236, -600}, true, true},
          {1, {-118, -600}, true, true},
          {2, {0, -600}, false, true},
          {3, {118, -600}, true, true},
          {4, {236, -600}, true, true}},
         {5}},
        {"the rotten-tooth tool anywhere else is woken",
         {item20, H, C},
         {"1", "1", "2", "0,1,2"},
         {{0, {-110, -600}, true, true}},
         {2}},
        {"the third phase stands twice the distance along",
         {H, C, H, C, H, C},
         {"1", "3", "1,1,1", "0,1,2,3,4,5"},
         {{0, {0, -600}, true, true}, {2, {1000, -600}, true, true}, {4, {2000, -600}, true, true}},
         {1, 1, 1}},
        {"a size written with a space counts but places nothing, and the cursor stays",
         {H, H, C},
         {"1", "2", " 2,2", "0,1,2"},
         {{0, {890, -600}, true, true}, {1, {1070, -600}, true, true}, {2, {1110, -582}, false, false}},
         {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLevels({c.record});
        Build({c.items});
        ASSERT_EQ(LevelManager::levelManager.get(), &Level()) << h->Log();
        EXPECT_EQ(Level().phaseQuests, c.quests);
        EXPECT_EQ(Level().phaseQuestsCompleted, std::vector<int>(c.quests.size(), 0));
        for (const Expect& e : c.expect) {
            SCOPED_TRACE("item " + std::to_string(e.item));
            ASSERT_NE(ItemObject(e.item), nullptr);
            const Seen seen = SeenOf(e.item);
            EXPECT_NEAR(seen.at.x, e.at.x, 1e-3f);
            EXPECT_NEAR(seen.at.y, e.at.y, 1e-3f);
            EXPECT_EQ(seen.spotsDrawn, e.spotsDrawn);
            EXPECT_EQ(seen.homeRecorded, e.homeRecorded);
        }
    }
}

// The items a patient does not use leave the scene with their spots, except those that are neither
// hold-over-target nor taping items.
TEST_F(LevelSetupTest, RemovesTheUnusedItemsWithTheirSpots) {
    ItemSpec twoSpots{Kind::Hold};
    twoSpots.spots = 2;
    const std::vector<ItemSpec> items = {
        {Kind::Hold}, twoSpots, {Kind::Taping}, {Kind::CameraButton}, {Kind::Plain}};
    struct Case {
        const char* what;
        std::vector<LevelRecord> records;
        std::vector<int> removed, kept, inPlace;
        std::vector<int> quests;
    };
    const std::vector<Case> cases = {
        {"the record uses the first item and the camera button",
         {{"1", "1", "1", "0,3"}},
         {1, 2},
         {0, 3, 4},
         {4},
         {1}},
        {"no record: zero phases", {{"2", "1", "1", "0,3"}}, {0, 1, 2}, {3, 4}, {3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLevels(c.records);
        Build({items});
        Frames(1);
        ASSERT_EQ(LevelManager::levelManager.get(), &Level()) << h->Log();
        EXPECT_EQ(Level().phaseQuests, c.quests);
        for (int i : c.removed) {
            EXPECT_TRUE(Removed(i)) << "item " << i;
            EXPECT_TRUE(SpotsRemoved(i)) << "spots of item " << i;
        }
        for (int i : c.kept) EXPECT_FALSE(Removed(i)) << "item " << i;
        for (int i : c.inPlace) EXPECT_EQ(SeenOf(i).at, Kept(i)) << "item " << i;
        EXPECT_NE(ShownPatient(), nullptr);
    }
}

// A kind of tool the level has never heard of, defined only here: it answers the tool interface.
class Stamp : public Behaviour<Stamp>, public ToolBehaviour {
  public:
    RowPlaces places = RowPlaces::None;
    std::vector<Ref<GameObject>> spots;
    int wakes = 0;
    RowPlaces Places() const override { return places; }
    void SetItemAwake() override { ++wakes; }
    std::span<Ref<GameObject>> CandidateSpots() override { return spots; }
};

// The setup lays out, wakes and removes any tool behaviour by the row places it takes, the first
// behaviour that takes some on an item that carries several.
TEST_F(LevelSetupTest, LaysOutAndRemovesANewKindOfToolByTheRowPlacesItTakes) {
    using RowPlaces = ToolBehaviour::RowPlaces;
    struct Case {
        std::vector<RowPlaces> behaviours;  // in the order the item carries them
        glm::vec2 at;                       // where the setup puts it; Kept(i): not moved
        bool used = true;
        bool removed = false;
    };
    const std::vector<Case> cases = {
        {{RowPlaces::Tapped}, {-70, -600}},
        {{RowPlaces::None, RowPlaces::Held}, {70, -600}},
        {{RowPlaces::Held}, Kept(2)},
        {{RowPlaces::Tapped}, {1200, -600}},
        {{RowPlaces::Held}, Kept(4), false, true},
        {{RowPlaces::None}, Kept(5), false, false},
    };
    std::vector<ItemSpec> plain;
    for (std::size_t i = 0; i < cases.size(); ++i) plain.emplace_back(Kind::Plain);
    // Built without a record, so that the first creation step leaves the plain objects alone.
    Build({plain});
    std::vector<std::vector<Stamp*>> stamps(cases.size());
    std::vector<std::vector<Ref<GameObject>>> spots(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        GameObject& o = *ItemObject(int(i));
        o.AddComponent<ItemDragScript>();
        for (RowPlaces places : cases[i].behaviours) {
            Stamp& stamp = o.AddComponent<Stamp>();
            stamp.places = places;
            stamp.spots = {kit::Node(Find("Mouth")->transform(), o.name() + "Spot")};
            stamps[i].push_back(&stamp);
            spots[i].push_back(stamp.spots.front());
        }
    }
    // The creation step again, on a copy of the controller, with the items as they are now.
    WriteLevels({{"1", "2", "2,3", "0,1,2,3"}});
    GameObject& copy = rt().Instantiate(Level().gameObject());
    ASSERT_EQ(LevelManager::levelManager.get(), copy.GetComponent<LevelManager>()) << h->Log();
    EXPECT_EQ(LevelManager::levelManager->phaseQuests, (std::vector<int>{2, 3}));
    Frames(1);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(Removed(int(i)), c.removed);
        for (const auto& spot : spots[i]) EXPECT_EQ(!spot, c.removed) << "its spot";
        if (c.removed) continue;
        EXPECT_EQ(SeenOf(int(i)).at, c.at);
        EXPECT_EQ(SeenOf(int(i)).homeRecorded, c.used);
        for (const Stamp* stamp : stamps[i])
            EXPECT_EQ(stamp->wakes, c.used && stamp->places != RowPlaces::None ? 1 : 0);
    }
}

// The rest of the creation step: the chosen patient shown in the holder, the interface in its
// places, the item strip hidden and the injuries too; the tooth popup's and the dressing's flags
// start over with every treatment.
TEST_F(LevelSetupTest, ShowsThePatientPlacesTheInterfaceAndHidesTheStrip) {
    WriteLevels({{"2", "1", "1", "0,1"}});
    LevelManager::allItemsDone = true;  // left over from the last patient's dressing
    Build({{{Kind::Hold}, {Kind::CameraButton}}, 3}, 1);
    ASSERT_EQ(LevelManager::levelManager.get(), &Level()) << h->Log();
    EXPECT_FALSE(LevelManager::allItemsDone);
    EXPECT_FALSE(Level().toothOneSet);
    EXPECT_FALSE(Level().toothTwoSet);

    GameObject* patient = ShownPatient();
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(Find("CharacterHolder")->transform().childCount(), 1);
    EXPECT_EQ(patient->name(), "Patient2(Clone)");
    EXPECT_EQ(patient->transform().localPosition(), glm::vec3(0, 440, 0));
    EXPECT_EQ(patient->transform().localScale(), glm::vec3(3.9f, 3.9f, 0));
    EXPECT_NEAR(patient->transform().eulerAngles().z, 5.0f, 1e-3f) << "the template's turn";
    ASSERT_TRUE(Level().characterAnimator);
    EXPECT_EQ(&Level().characterAnimator->gameObject(), &patient->transform().GetChild(0)->gameObject());

    struct Place {
        const char* what;
        GameObject* object;  // some wait hidden
        glm::vec2 at;
    };
    const Place places[] = {
        {"MainButtonsHolder", Level().mainButtonsHolder.get(), {SettingsPlace.x, 130}},
        {"ThroatCloseButton", Level().throatCloseButton.get(), {-62, -59}},
        {"TutorialHolder", Level().tutorialHolder.get(), {106, -140}},
        {"TutorialHolder2", Level().tutorialHolder2.get(), {106, -140}},
        {"PhaseOneTreatmentBoard", Find("PhaseOneTreatmentBoard"), {276, 555}},
        {"PhaseTwoTreatmentBoard", Find("PhaseTwoTreatmentBoard"), {276, 555}},
    };
    for (const Place& p : places) {
        ASSERT_NE(p.object, nullptr) << p.what;
        EXPECT_EQ(p.object->name(), p.what);
        EXPECT_EQ(kit::Rect(*p.object).anchoredPosition(), p.at) << p.what;
    }

    EXPECT_EQ(Find("Injuries"), nullptr) << "hidden until the mouth opens";
    const CanvasGroup& group = *strip->GetComponent<CanvasGroup>();
    EXPECT_EQ(group.alpha, 0);
    EXPECT_FALSE(group.interactable);
    EXPECT_FALSE(strip->activeSelf());
}

// A record the level cannot treat as it asks is said so once, naming the file, the record and the
// element; the level still opens, shows the patient, and lets the child leave by the next-patient
// button. The items of such a patient are never woken, so nothing there counts a completion.
TEST_F(LevelSetupTest, AnUnfinishableTreatmentIsSaidSoOnceAndTheLevelStillOpens) {
    const std::string none =
        "Levels: no record \"/xml/level\" has the id \"1\": the treatment cannot be finished";
    auto phases = [](const char* n) {
        return std::string("Levels: \"numberOfPhases\" of the record with id \"1\" is ") + n +
               ", not 1 to 3: the treatment cannot be finished";
    };
    auto size = [](int entry, const char* text) {
        return "Levels: entry " + std::to_string(entry) +
               " of \"itemsPerPhase\" of the record with id \"1\" is \"" + text +
               "\", not one of \"1\" to \"5\": the treatment cannot be finished";
    };
    const std::string record =
        "<numberOfPhases>1</numberOfPhases><itemsPerPhase>1</itemsPerPhase>"
        "<itemsList>0,1</itemsList><itemDependsOnThisItemList>-1,-1</itemDependsOnThisItemList>"
        "<itemThatNeedsToBeDoneBeforeThisOne>-1,-1</itemThatNeedsToBeDoneBeforeThisOne>";
    struct Case {
        const char* what;
        std::string xml;
        std::string logged;  // empty: a treatment that can be finished
    };
    const std::vector<Case> cases = {
        {"a record that can be finished", test::LevelsXml({{"1", "1", "1", "0,1"}}), ""},
        {"the id written with a leading zero", test::LevelsXml({{"01", "1", "1", "0,1"}}), none},
        {"a record without an id", "<xml><level>" + record + "</level></xml>", none},
        {"only another patient's record", test::LevelsXml({{"2", "1", "1", "0,1"}}), none},
        {"another root element", "<levels><level id=\"1\">" + record + "</level></levels>", none},
        {"no phase", test::LevelsXml({{"1", "0", "1", "0,1"}}), phases("0")},
        {"fewer than no phase", test::LevelsXml({{"1", "-1", "1", "0,1"}}), phases("-1")},
        {"more phases than pages", test::LevelsXml({{"1", "4", "1,1,1,1", "0,1"}}), phases("4")},
        {"phases far beyond the pages", test::LevelsXml({{"1", "2000000000", "1", "0,1"}}),
         phases("2000000000")},
        {"a phase size far beyond the items", test::LevelsXml({{"1", "2", "1,2000000000", "0,1"}}),
         size(1, "2000000000")},
        {"a negative phase size", test::LevelsXml({{"1", "1", "-2", "0,1"}}), size(0, "-2")},
        {"a phase of no item", test::LevelsXml({{"1", "1", "0", "0,1"}}), size(0, "0")},
        {"a phase size the layout has no row for", test::LevelsXml({{"1", "1", "6", "0,1"}}), size(0, "6")},
        {"a phase size written with a space", test::LevelsXml({{"1", "1", " 1", "0,1"}}), size(0, " 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h->log.Clear();
        WriteLevels(c.xml);
        // Item 3, which the opening wires the rotten teeth into, is not the patient's.
        Build({{{Kind::Hold}, {Kind::CameraButton}, {Kind::Plain}, {Kind::Hold}}});
        ASSERT_EQ(LevelManager::levelManager.get(), &Level()) << h->Log();
        EXPECT_EQ(Level().unfinishable, c.logged);
        int errors = 0;
        for (const auto& line : h->log.Lines()) errors += line.level == LogLevel::Error;
        EXPECT_EQ(errors, c.logged.empty() ? 0 : 1) << h->Log();
        if (!c.logged.empty()) {
            EXPECT_TRUE(h->log.Contains(LogLevel::Error, c.logged)) << h->Log();
        }
        EXPECT_NE(ShownPatient(), nullptr);

        // The opening runs to its end without another error, and the way to the next patient is open.
        Tap("OpenMouthButton");
        Seconds(4.5);
        Level().CallByName("CameraButtonPhaseClicked");
        Frames(1);
        Tap("NextPatientButton");
        for (int frame = 0; frame < 5 * 60 && Scene() != "CharacterSelect"; ++frame) Frames(1);
        EXPECT_EQ(Scene(), "CharacterSelect");
        errors = 0;
        for (const auto& line : h->log.Lines()) errors += line.level == LogLevel::Error;
        EXPECT_EQ(errors, c.logged.empty() ? 0 : 1) << h->Log();
    }
}

// A broken record, or a scene that does not fit it, ends the creation step where it fails: the
// error is in the log, the patient is not shown and no tool can reach the controller.
TEST_F(LevelSetupTest, AFailureEndsTheCreationStepUnpublished) {
    // Item 0 again where a two-item phase looks for the camera button.
    const std::string good = test::LevelsXml({{"1", "1", "2", "0,2,0"}});
    struct Case {
        const char* what;
        std::string xml;
        int characters;
        const char* logged;
        bool firstPlaced;  // item 0 moved to its place before the failure
        bool removed;      // the unused item 1 removed
    };
    const std::vector<Case> cases = {
        {"not XML", "<xml><level id=\"1\">", 2, "not an XML document", false, false},
        {"a record without its item list",
         "<xml><level id=\"1\"><numberOfPhases>1</numberOfPhases><itemsPerPhase>1</itemsPerPhase>"
         "<itemDependsOnThisItemList>-1</itemDependsOnThisItemList>"
         "<itemThatNeedsToBeDoneBeforeThisOne>-1</itemThatNeedsToBeDoneBeforeThisOne></level></xml>",
         2, "has no element \"itemsList\"", false, false},
        {"a dependency list shorter than the items",
         test::LevelsXml({{"1", "1", "2", "0,2,0", "-1,-1", "-1,-1,-1"}}), 2, "fewer than \"itemsList\"",
         false, false},
        {"too few items for the phase", test::LevelsXml({{"1", "1", "2", "0"}}), 2,
         "Levels: \"itemsList\" of the record with id \"1\" lists 1 items, too few for the places of phase 0",
         true, false},
        {"an item number beyond the scene's items", test::LevelsXml({{"1", "1", "2", "0,9"}}), 2,
         "Levels: entry 1 of \"itemsList\" of the record with id \"1\": there is no item 9 among the 3 items",
         true, false},
        {"a negative item number", test::LevelsXml({{"1", "1", "2", "-7,0"}}), 2,
         "Levels: entry 0 of \"itemsList\" of the record with id \"1\": there is no item -7", false, false},
        {"a phase size that is no number", test::LevelsXml({{"1", "1", "", "0,2,0"}}), 2,
         "Levels: entry 0 of \"itemsPerPhase\" of the record with id \"1\": \"\" is not a 32-bit integer",
         false, false},
        {"fewer phase sizes than phases", test::LevelsXml({{"1", "2", "2", "0,2,0"}}), 2,
         "\"itemsPerPhase\" of the record with id \"1\" has 1 entries for 2 phases", true, false},
        {"no character for the patient", good, 0, "no character for patient 0", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h->log.Clear();
        WriteLevels(c.xml);
        Build({{{Kind::Hold}, {Kind::Hold}, {Kind::Hold}}, c.characters});
        Frames(1);
        EXPECT_TRUE(h->log.Contains(LogLevel::Error, c.logged)) << h->Log();
        EXPECT_TRUE(h->log.Contains(LogLevel::Error, "LevelManager")) << h->Log();
        EXPECT_EQ(LevelManager::levelManager.get(), nullptr);
        EXPECT_EQ(ShownPatient(), nullptr);
        ASSERT_NE(ItemObject(0), nullptr);
        EXPECT_EQ(SeenOf(0).at, c.firstPlaced ? glm::vec2(-110, -600) : Kept(0));
        EXPECT_EQ(Removed(1), c.removed);
        EXPECT_NE(Find("Injuries"), nullptr) << "the step ended before hiding the injuries";
    }
}

}  // namespace
}  // namespace tt

/*
 * Runs one patient's treatment scene. Awake reads the patient's record, lays the listed tools out
 * phase by phase, removes the unlisted ones, adds the character and hides the item strip; the
 * other methods use the counters and references it fills in. OpenMouth then starts a timed
 * sequence that brings in the strip and the injuries and wires the rotten teeth. The methods
 * registered by name in DeclareCalls slide between the phases, lock items, show the clock and end
 * the treatment, with currentPhase as the state the phase methods share.
 */
#include "game/level/LevelManager.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/kit/Lookups.h"
#include "game/level/ItemDrag.h"
#include "game/level/LevelDefinition.h"
#include "game/level/ToolBehaviour.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"

namespace tt {

using namespace lookup;

namespace {

using RowPlaces = ToolBehaviour::RowPlaces;

// One place of a phase row. A held and a tapped tool may sit at different offsets, and a three-item
// row leaves its held tools where the scene has them.
struct Slot {
    float heldDx;
    float tappedDx;
    // False leaves only a held tool where it is; a tapped one is moved all the same.
    bool heldMoved = true;

    bool Moves(RowPlaces places) const { return places != RowPlaces::Held || heldMoved; }
    float Dx(RowPlaces places) const { return places == RowPlaces::Held ? heldDx : tappedDx; }
};

// One row of the layout by phase size: its places, and where the camera button is looked for (after
// `cameraAfter` places; 0: not at all) and whether it is moved. Every row stands at RowY, clear of
// the phase arrows above the strip's ends; a row of five is as wide as the side margins let it be.
struct Row {
    // Compared as text with the record's entry, not as a number.
    std::string_view size;
    // Only the first slotCount places are read; the rest of the array is padding.
    std::array<Slot, 5> slots;
    int slotCount;
    int cameraAfter;
    bool cameraMoved;
    float cameraDx;
};

constexpr float Kept = 0;  // the offset of a place whose held tool is not moved

// The size is not the number of tool places: "3" has two, with the camera button looked for
// between them. Offsets count from the phase's own x, so with phases 800 apart the last place of a
// "4" in the second phase is at 800 + 210 = 1010.
constexpr std::array<Row, 5> Rows{{
    {"1", {{{0, 0}}}, 1, 1, true, 0},
    {"2", {{{-110, -70}, {70, 70}}}, 2, 2, true, 110},
    {"3", {{{Kept, -200, false}, {Kept, 200, false}}}, 2, 1, false, 0},
    {"4", {{{-210, -210}, {-70, -70}, {70, 70}, {210, 210}}}, 4, 0, false, 0},
    {"5", {{{-236, -236}, {-118, -118}, {0, 0}, {118, 118}, {236, 236}}}, 5, 0, false, 0},
}};

// The middle place of a five-item row, where the rotten-tooth tool waits for the opening sequence.
constexpr int RottenToothToolSlot = 2;

// The order matters: the tooth at index j fills spot j and marker j of the tool.
constexpr std::array<std::string_view, 2> RottenTeeth{"RottenTooth1", "RottenTooth2"};

RectTransform& RectOf(const GameObject& o) {
    RectTransform* rect = RectTransform::Of(&o.transform());
    if (!rect) throw MissingReference("MissingReference: '" + o.name() + "' has no layout rectangle");
    return *rect;
}

// For objects the level cannot do without. Where an object may rightly be gone, the code calls
// Find itself and passes the result to DestroyIfThere.
GameObject& Named(const Runtime& runtime, std::string_view name) {
    GameObject* o = runtime.Find(name);
    if (!o) throw MissingReference("MissingReference: the level has no object \"" + std::string(name) + "\"");
    return *o;
}

// Null is passed over, so the result of Find or of a reference's get can be handed in unchecked.
void DestroyIfThere(Runtime& runtime, GameObject* o) {
    if (o) runtime.Destroy(*o);
}

void DestroyTargets(Runtime& runtime, std::span<const Ref<GameObject>> targets) {
    for (const auto& target : targets) DestroyIfThere(runtime, target.get());
}

void PlayFromStart(Animator& animator, std::string_view state) {
    animator.Play(state, 0, 0);
}

}  // namespace

// ---------------------------------------------------------------- creation step

void LevelManager::Awake() {
    numberOfPhases = 0;
    toothOneSet = false;
    toothTwoSet = false;
    // Dressing is final for one treatment only; the next patient starts undressed.
    allItemsDone = false;
    unfinishable.clear();

    // Must come first: the layout, the removal and the phase count test below all use the fields
    // it fills.
    ReadRecord();
    // Beyond the pages there is nowhere to lay a phase out.
    if (numberOfPhases >= 1 && numberOfPhases <= PhasePages) LayOutPhases();
    // Runs even when no phase was laid out. If no record was found the item list is empty, and
    // every item with a laid-out tool is destroyed.
    RemoveUnusedItems();
    ShowCharacter();
    injuriesHolder.Require().SetActive(false);
    PlaceInterface();
    // The strip stays invisible and untouchable until the opening sequence brings it in.
    CanvasGroup& strip = ComponentOf<CanvasGroup>(itemsHolderAnimator.Require().gameObject());
    strip.alpha = 0;
    strip.interactable = false;

    // Set last, so a creation step that throws leaves this pointer as it was.
    levelManager = this;
}

void LevelManager::ReadRecord() {
    LevelDefinition record =
        LevelDefinition::Read(runtime().resources(), GlobalVariables::selectedCharacterIndex);
    numberOfPhases = record.numberOfPhases;
    phaseSizes = std::move(record.phaseSizes);
    thisCharacterItemsIndices = std::move(record.thisCharacterItemsIndices);
    itemDependOnThisItemIndices = std::move(record.itemDependOnThisItemIndices);
    itemNeedToBeDoneBeforeIndices = std::move(record.itemNeedToBeDoneBeforeIndices);
    // Needed before WhyUnfinishable, which builds its text from the members; the local record has
    // already given its lists away.
    recordId_ = record.id;
    // Told once, here; the level still shows what it can, and the child leaves it as from any other.
    unfinishable = WhyUnfinishable(record.found);
    if (!unfinishable.empty()) Log::Error(unfinishable);
}

// Gives the first reason found, or an empty text when there is none. The order matters: without a
// record the phase count is 0, and the second test would blame the count instead of the missing
// id.
std::string LevelManager::WhyUnfinishable(bool found) const {
    const std::string cannot = ": the treatment cannot be finished";
    if (!found)
        return "Levels: no record \"" + std::string(LevelDefinition::RecordPath) + "\" has the id \"" +
               recordId_ + "\"" + cannot;
    if (numberOfPhases < 1 || numberOfPhases > PhasePages)
        return LevelDefinition::Fault(
            recordId_, "\"numberOfPhases\"",
            " is " + std::to_string(numberOfPhases) + ", not 1 to " + std::to_string(PhasePages) + cannot);
    // Entries beyond the phase count are ignored. Too few entries are not told here, because
    // LayOutPhases throws on them.
    for (std::size_t p = 0; p < std::size_t(numberOfPhases) && p < phaseSizes.size(); ++p) {
        const std::string& size = phaseSizes[p];
        if (std::any_of(Rows.begin(), Rows.end(), [&](const Row& r) { return r.size == size; })) continue;
        // One that is no integer at all fails the layout instead.
        try {
            LevelDefinition::ParseInteger(size);
        } catch (const LevelDefinitionError&) {
            continue;
        }
        // Reached by "6" and by " 3": both parse as integers, but no row is written exactly so,
        // and the phase would get no tools.
        return LevelDefinition::Fault(recordId_, "entry " + std::to_string(p) + " of \"itemsPerPhase\"",
                                      " is \"" + size + "\", not one of \"1\" to \"5\"" + cannot);
    }
    return {};
}

void LevelManager::LayOutPhases() {
    // One cursor runs through all phases, each taking up the item list where the one before
    // stopped. With sizes "3" and "2" and the items tool, camera, tool, tool, camera, the first
    // phase leaves it at 3 and the second at 5.
    std::size_t cursor = 0;
    for (int p = 0; p < numberOfPhases; ++p) {
        if (std::size_t(p) >= phaseSizes.size())
            throw LevelDefinitionError(
                LevelDefinition::Fault(recordId_, "\"itemsPerPhase\"",
                                       " has " + std::to_string(phaseSizes.size()) + " entries for " +
                                           std::to_string(numberOfPhases) + " phases"));
        const std::string& size = phaseSizes[std::size_t(p)];
        // Counted as written (white space allowed); laid out only when written exactly.
        phaseQuests.push_back(LevelDefinition::ParseInteger(
            size, recordId_, "entry " + std::to_string(p) + " of \"itemsPerPhase\""));
        // Both lists grow together, so that index p means phase p in each; CheckIfPhaseIsFinished
        // relies on it.
        phaseQuestsCompleted.push_back(0);
        LayOutPhase(p, size, cursor);
    }
}

void LevelManager::LayOutPhase(int phase, const std::string& size, std::size_t& cursor) {
    const auto row = std::find_if(Rows.begin(), Rows.end(), [&](const Row& r) { return r.size == size; });
    // The cursor is left alone, so the next phase begins with the item this one would have taken.
    if (row == Rows.end()) return;
    // The pages stand side by side under one sliding parent, so a phase's items are shifted by as
    // many page distances as its index.
    const float x = float(distanceBetweenPhases * phase);

    // Takes the item at the cursor only if it is the camera button; any other stays for the next
    // place. The list must still hold an item here, since ItemAtCursor throws past its end: a last
    // phase of size "1" needs an entry after its tool.
    auto lookForCamera = [&] {
        GameObject& item = ItemAtCursor(cursor, phase);
        if (item.name() != CameraButtonName) return;
        if (row->cameraMoved) item.transform().SetLocalPosition({x + row->cameraDx, CameraRowY, 0});
        ++cursor;
    };

    for (int s = 0; s < row->slotCount; ++s) {
        const Slot& slot = row->slots[std::size_t(s)];
        GameObject& item = ItemAtCursor(cursor, phase);
        // Anything else leaves the place empty, and the next place looks at the same item.
        if (ToolBehaviour* tool = LaidOutTool(item)) {
            const RowPlaces places = tool->Places();
            // In the first place of a "2", a held tool goes to x - 110 and a tapped one to x - 70.
            // If the second place finds the camera button, which has no laid-out tool, that place
            // stays empty and the button goes to x + 110.
            if (slot.Moves(places)) item.transform().SetLocalPosition({x + slot.Dx(places), RowY, 0});
            // This tool is not woken yet because its spots and markers are filled only at the end
            // of the opening sequence, by WireRottenTeeth. The same tool in another place or
            // another row is woken at once.
            const bool waitsForOpening =
                row->size == "5" && s == RottenToothToolSlot && item.name() == RottenToothToolName;
            if (!waitsForOpening) tool->SetItemAwake();
            // Home is recorded only now that the item stands at its place.
            ComponentOf<ItemDrag>(item).ItemDragAwake();
            ++cursor;
        }
        // cameraAfter counts places from 1, so the 0 of the rows "4" and "5" never matches and no
        // camera is looked for.
        if (s + 1 == row->cameraAfter) lookForCamera();
    }
}

// An item may carry several tool behaviours; the first that has a kind of place counts. Null means
// that the item does not belong in a row, and both the layout and the removal then leave it where
// it is.
ToolBehaviour* LevelManager::LaidOutTool(const GameObject& item) {
    for (ToolBehaviour* tool : item.GetComponents<ToolBehaviour>())
        if (tool->Places() != RowPlaces::None) return tool;
    return nullptr;
}

// Checks the two ways a record can be wrong here, a list that is too short and an entry that names
// no item, and tells both with their place in the record. Item repeats the range test for indices
// that come from the code.
GameObject& LevelManager::ItemAtCursor(std::size_t cursor, int phase) const {
    if (cursor >= thisCharacterItemsIndices.size())
        throw LevelDefinitionError(
            LevelDefinition::Fault(recordId_, "\"itemsList\"",
                                   " lists " + std::to_string(thisCharacterItemsIndices.size()) +
                                       " items, too few for the places of phase " + std::to_string(phase)));
    const int index = thisCharacterItemsIndices[cursor];
    if (index < 0 || std::size_t(index) >= allItems.size())
        throw LevelDefinitionError(
            LevelDefinition::Fault(recordId_, "entry " + std::to_string(cursor) + " of \"itemsList\"",
                                   ": there is no item " + std::to_string(index) + " among the " +
                                       std::to_string(allItems.size()) + " items of the level"));
    return Item(index);
}

GameObject& LevelManager::Item(int index) const {
    if (index < 0 || std::size_t(index) >= allItems.size())
        throw std::out_of_range("LevelManager: there is no item " + std::to_string(index) + " among the " +
                                std::to_string(allItems.size()) + " items of the level");
    return allItems[std::size_t(index)].Require();
}

void LevelManager::RemoveUnusedItems() {
    // The list keeps its length when items are destroyed, so the record's indices still fit and
    // WireRottenTeeth can test for an emptied entry.
    for (std::size_t i = 0; i < allItems.size(); ++i) {
        if (std::find(thisCharacterItemsIndices.begin(), thisCharacterItemsIndices.end(), int(i)) !=
            thisCharacterItemsIndices.end())
            continue;
        GameObject& item = allItems[i].Require();
        if (ToolBehaviour* tool = LaidOutTool(item)) {
            // The tool's target places go with it; otherwise they would stay in the scene without
            // the tool that works them. Places already gone are passed over.
            DestroyTargets(runtime(), tool->CandidateSpots());
            runtime().Destroy(item);
        }
        // Anything else (a camera button the record does not list) stays where the scene has it.
    }
}

void LevelManager::ShowCharacter() {
    const int patient = GlobalVariables::selectedCharacterIndex;
    // The index comes from the selection and is checked against the scene's list, which may be
    // shorter than the level file.
    if (patient < 0 || std::size_t(patient) >= characters.size())
        throw std::out_of_range("LevelManager: there is no character for patient " + std::to_string(patient) +
                                " among the " + std::to_string(characters.size()) + " characters");
    const GameObject& original = characters[std::size_t(patient)].Require();
    GameObject& copy = runtime().Instantiate(original, glm::vec3(0), original.transform().rotation(),
                                             &characterHolder.Require().transform());
    // Set after the copy has its parent, so scale and position are relative to the holder; the
    // position given to Instantiate is replaced.
    copy.transform().SetLocalScale({CharacterScale, CharacterScale, 0});
    copy.transform().SetLocalPosition({0, CharacterY, 0});
    // The animator is on the copy's first child, not on the copy itself. The opening sequence and
    // the turn button play their character states on it.
    characterAnimator = ChildAt(copy, 0).GetComponent<Animator>();
}

void LevelManager::PlaceInterface() {
    // Read from the scene, so the main buttons follow the settings button's x when it is moved
    // there; the other positions are fixed.
    const float settingsX = RectOf(settingsButtonHolder.Require()).anchoredPosition().x;
    RectOf(mainButtonsHolder.Require()).SetAnchoredPosition({settingsX, 130});
    RectOf(throatCloseButton.Require()).SetAnchoredPosition({-62, -59});
    RectOf(tutorialHolder.Require()).SetAnchoredPosition({106, -140});
    RectOf(tutorialHolder2.Require()).SetAnchoredPosition({106, -140});
    RectOf(Named(runtime(), "PhaseOneTreatmentBoard")).SetAnchoredPosition({276, 555});
    RectOf(Named(runtime(), "PhaseTwoTreatmentBoard")).SetAnchoredPosition({276, 555});
}

// ---------------------------------------------------------------- opening sequence

void LevelManager::OpenMouth() {
    StartCoroutine(OpeningSequence(), "OpenMouth");
}

// The waits add up from the call: the character zooms at 1 s, the strip comes in at 1.2 s, the
// injuries show at 2.25 s, the second sound plays at 2.39 s, the cover goes and the next-phase
// button appears at 2.69 s, and the teeth are wired at 4.19 s. Changing one wait moves everything
// after it.
Routine LevelManager::OpeningSequence() {
    // Removed before the first wait, so the button cannot be pressed again while the sequence
    // runs.
    DestroyIfThere(runtime(), runtime().Find("OpenMouthButton"));
    SoundManager::PlaySound("PressurePumpSound");
    DestroyIfThere(runtime(), startGameHandClickHolder.get());
    co_await WaitForSeconds(1);

    PlayFromStart(ComponentOf<Animator>(characterHolder.Require()), "CharacterZoomAnimation");
    co_await WaitForSeconds(0.2f);

    itemsHolder.Require().SetActive(true);
    PlayFromStart(characterAnimator.Require(), "CharacterDNormalMouthOpen");
    PlayFromStart(itemsHolderAnimator.Require(), "ShowItems");
    co_await WaitForSeconds(1.05f);

    injuriesHolder.Require().SetActive(true);
    co_await WaitForSeconds(0.14f);

    SoundManager::PlaySound("SnowShowelSound");
    co_await WaitForSeconds(0.3f);

    DestroyIfThere(runtime(), runtime().Find("ItemsCoverImage"));
    nextPhaseButton.Require().SetActive(true);
    co_await WaitForSeconds(1.5f);

    WireRottenTeeth();
}

void LevelManager::WireRottenTeeth() {
    // The setup removed the pliers of a patient who does not use them: no teeth to wire.
    if (std::size_t(RottenToothItem) < allItems.size() && !allItems[std::size_t(RottenToothItem)]) return;
    // Only an emptied entry ends the method quietly; an index past the end of the list gets here,
    // and Item throws.
    GameObject& item = Item(RottenToothItem);
    ToolBehaviour* tool = LaidOutTool(item);
    if (!tool)
        throw MissingReference("MissingReference: '" + item.name() +
                               "' has no tool to work the rotten teeth");
    // The spans look into the tool's own lists, so assigning through them wires the tool itself. A
    // span cannot grow, so both lists must already have two entries.
    const std::span<Ref<GameObject>> spots = tool->CandidateSpots();
    const std::span<Ref<GameObject>> markers = tool->CandidateMarkers();
    for (std::size_t j = 0; j < RottenTeeth.size(); ++j) {
        GameObject& tooth = Named(runtime(), RottenTeeth[j]);
        if (j >= spots.size())
            throw std::out_of_range("LevelManager: item " + std::to_string(RottenToothItem) + " has " +
                                    std::to_string(spots.size()) + " target places, fewer than two");
        spots[j] = tooth;
        // From now on the tooth's picture is drawn as part of its parent's canvas.
        if (auto* canvas = ChildAt(tooth, 0).GetComponent<Canvas>()) runtime().Destroy(*canvas);
        GameObject& marker = ChildAt(tooth, 1);
        if (j >= markers.size())
            throw std::out_of_range("LevelManager: item " + std::to_string(RottenToothItem) + " has " +
                                    std::to_string(markers.size()) + " indicator places, fewer than two");
        markers[j] = marker;
    }
    // Called only after both teeth are wired, since this is the wake-up that the layout held back.
    tool->SetItemAwake();
    Item(RottenToothToolItem).SetActive(true);
}

// ---------------------------------------------------------------- phases

bool LevelManager::CheckIfPhaseIsFinished() const {
    // NextPhaseClicked raises the index without an upper limit, so a phase beyond the record's
    // last one has no counter and throws here.
    if (currentPhase < 0 || std::size_t(currentPhase) >= phaseQuests.size() ||
        std::size_t(currentPhase) >= phaseQuestsCompleted.size())
        throw std::out_of_range("LevelManager: there is no counter for phase " +
                                std::to_string(currentPhase) + "; the treatment has " +
                                std::to_string(phaseQuests.size()) + " phases");
    // The counts must match exactly: a phase of size "3" is finished at 3 completions and would
    // not read as finished at 4, so a completion may be counted only once.
    return phaseQuests[std::size_t(currentPhase)] == phaseQuestsCompleted[std::size_t(currentPhase)];
}

void LevelManager::NextPhaseClicked() {
    // Both tests look at the phase being left; the index changes only at the end, so one press
    // cannot play two slides.
    const int c = currentPhase;
    if (c == 0) {
        PlayFromStart(phasesAnimator.Require(), "Phase1To2");
        previousPhaseButton.Require().SetActive(true);
    }
    if (c == 1) {
        PlayFromStart(phasesAnimator.Require(), "Phase2To3");
        previousPhaseButton.Require().SetActive(true);
        // No slide leads past the third page, so the button goes; PreviousPhaseClicked shows it
        // again when that page is left.
        nextPhaseButton.Require().SetActive(false);
    }
    currentPhase = c + 1;
}

void LevelManager::PreviousPhaseClicked() {
    if (currentPhase < 0) currentPhase = 0;
    // Tested before the index goes down, so the slide is chosen by the page being left: from 2 it
    // plays "Phase3To2" and the index becomes 1.
    if (currentPhase == 2) {
        nextPhaseButton.Require().SetActive(true);
        PlayFromStart(phasesAnimator.Require(), "Phase3To2");
    } else if (currentPhase == 1) {
        previousPhaseButton.Require().SetActive(false);
        PlayFromStart(phasesAnimator.Require(), "Phase2To1");
    }
    // Stays at 0 on the first page, where a press plays no slide.
    currentPhase = std::max(currentPhase - 1, 0);
}

void LevelManager::ActivatePhase() {
    StartCoroutine(ActivatePhaseAfterDelay(), "ActivatePhase");
}

Routine LevelManager::ActivatePhaseAfterDelay() {
    co_await WaitForSeconds(ActivatePhaseDelay);
    // currentPhase is read after the wait, so the page shown is the one current by then, even if
    // the phase changed meanwhile.
    if (currentPhase < 0 || std::size_t(currentPhase) >= phasesHolder.size())
        throw std::out_of_range("LevelManager: there is no phase object for phase " +
                                std::to_string(currentPhase));
    GameObject& shown = phasesHolder[std::size_t(currentPhase)].Require();
    shown.SetActive(true);
    // Compared by address, so the page just shown is the one left on. It is switched on first, and
    // at no step are all pages off.
    for (const auto& phase : phasesHolder)
        if (GameObject& other = phase.Require(); &other != &shown) other.SetActive(false);
}

// ---------------------------------------------------------------- clock

void LevelManager::PlayClockAnimation() {
    StartCoroutine(ClockAnimation(), "PlayClockAnimation");
}

Routine LevelManager::ClockAnimation() {
    SoundManager::PlaySound("SmallClockSound");
    // This reference serves only up to the wait; afterwards the holder is fetched anew, as it may
    // be gone by then.
    GameObject& clock = clockAnimationHolder.Require();
    clock.SetActive(true);
    PlayFromStart(ComponentOf<Animator>(ChildAt(clock, 0)), "SmallClockActive");
    co_await WaitForSeconds(ClockSeconds);
    // Each run hides the clock after its own time, even while a later run still waits.
    clockAnimationHolder.Require().SetActive(false);
}

// ---------------------------------------------------------------- group locks

void LevelManager::SetItemsMovement(const GameObject& parent, bool enabled) {
    // Only direct children are reached, and only their drag is switched, so the items stay
    // visible. Children without a drag are passed over.
    const Transform& t = parent.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* drag = t.GetChild(i)->gameObject().GetComponent<ItemDrag>()) drag->SetEnabled(enabled);
}

void LevelManager::DeactivateOuterItemsMovement() {
    // An outer item the patient does not use has been removed by the setup.
    for (const auto& item : outerItems)
        if (GameObject* o = item.get())
            if (auto* drag = o->GetComponent<ItemDrag>()) drag->SetEnabled(false);
}

void LevelManager::DeactivateInnerItemsMovement() {
    SetItemsMovement(innerItemsHolder.Require(), false);
}

void LevelManager::ActivateInnerItemsMovement() {
    SetItemsMovement(innerItemsHolder.Require(), true);
}

// ---------------------------------------------------------------- settings and turn button

void LevelManager::PlayIfSettingsIdle(const char* state) {
    // The time is a share of the clip's length: 0.2 s into the 0.35 s opening it is about 0.57,
    // and the press is ignored. It does not matter which of the states has ended, so the closed
    // state, over after 0.01 s, lets the first press through.
    Animator& settings = ComponentOf<Animator>(ChildAt(settingsButtonHolder.Require(), 0));
    // Only once the last opening or closing has run to its end.
    if (settings.GetNormalizedTime() > 1) PlayFromStart(settings, state);
}

void LevelManager::OpenSettings() {
    PlayIfSettingsIdle("OpenSettings");
}

void LevelManager::CloseSettings() {
    PlayIfSettingsIdle("CloseSettings");
}

void LevelManager::ToggleTurnHandButton() {
    Animator& hand = handAnimator.Require();
    // The else matters: once the first branch has started the back-to-front turn, a separate
    // second test could find that state and turn the hand again. In any other state the hand is
    // left alone, but the clothes animation below still plays.
    if (hand.IsInState("FrontToBackTurn"))
        PlayFromStart(hand, "BackToFrontTurn");
    else if (hand.IsInState("BackToFrontTurn"))
        PlayFromStart(hand, "FrontToBackTurn");
    PlayFromStart(characterAnimator.Require(), "CharacterClothes");
}

// ---------------------------------------------------------------- end of the treatment

void LevelManager::CameraButtonPhaseClicked() {
    // The patient is marked in this step and not in NextPatientButtonClicked, so the treatment
    // counts however the scene is left.
    nextPatientButton.Require().SetActive(true);
    // The selection marks the patient and shows the next one first.
    GlobalVariables::MarkSelectedTreated(runtime().prefs());
}

void LevelManager::NextPatientButtonClicked() {
    runtime().LoadScene("CharacterSelect");
}

// Callers find these methods by the strings, so renaming one means changing each place that uses
// it. CheckIfPhaseIsFinished is not among them and can only be called from code.
void LevelManager::DeclareCalls(CallTable& t) {
    t.Add("OpenMouth", &LevelManager::OpenMouth);
    t.Add("NextPhaseClicked", &LevelManager::NextPhaseClicked);
    t.Add("PreviousPhaseClicked", &LevelManager::PreviousPhaseClicked);
    t.Add("ActivatePhase", &LevelManager::ActivatePhase);
    t.Add("PlayClockAnimation", &LevelManager::PlayClockAnimation);
    t.Add("DeactivateOuterItemsMovement", &LevelManager::DeactivateOuterItemsMovement);
    t.Add("DeactivateInnerItemsMovement", &LevelManager::DeactivateInnerItemsMovement);
    t.Add("ActivateInnerItemsMovement", &LevelManager::ActivateInnerItemsMovement);
    t.Add("OpenSettings", &LevelManager::OpenSettings);
    t.Add("CloseSettings", &LevelManager::CloseSettings);
    t.Add("ToggleTurnHandButton", &LevelManager::ToggleTurnHandButton);
    t.Add("CameraButtonPhaseClicked", &LevelManager::CameraButtonPhaseClicked);
    t.Add("NextPatientButtonClicked", &LevelManager::NextPatientButtonClicked);
}

void LevelManager::DeclareNames(NameCheck& names) const {
    names.ScenePath("PhaseOneTreatmentBoard");
    names.ScenePath("PhaseTwoTreatmentBoard");
    // Unlike the playing code, which throws on a missing animator, this passes over one, so the
    // names can be checked while references are still empty. A state newly played on one of these
    // animators belongs in its list below.
    auto plays = [&](const Animator* animator, std::initializer_list<std::string_view> states) {
        if (animator)
            for (std::string_view state : states) animator->DeclarePlays(names, state);
    };
    // Looks where the clock and settings code looks, on the holder's first child, but gives null
    // when the holder or the child is missing.
    auto firstChildAnimator = [](const GameObject* holder) -> const Animator* {
        if (!holder || holder->transform().childCount() == 0) return nullptr;
        return holder->transform().GetChild(0)->gameObject().GetComponent<Animator>();
    };
    if (const GameObject* holder = characterHolder.get())
        plays(holder->GetComponent<Animator>(), {"CharacterZoomAnimation"});
    plays(characterAnimator.get(), {"CharacterDNormalMouthOpen", "CharacterClothes"});
    plays(itemsHolderAnimator.get(), {"ShowItems"});
    plays(firstChildAnimator(clockAnimationHolder.get()), {"SmallClockActive"});
    plays(firstChildAnimator(settingsButtonHolder.get()), {"OpenSettings", "CloseSettings"});
    plays(handAnimator.get(), {"FrontToBackTurn", "BackToFrontTurn"});
}

}  // namespace tt

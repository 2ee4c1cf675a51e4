/*
 * Builds one patient template per index, with its sizes and places taken from the shared layout in
 * head units and shrunk to template units. BuildPatientTemplates calls PatientTemplate for each
 * index, which hangs a Body under the root, stacks the face pictures on it and fills the open
 * mouth with two rows of teeth, two rotten teeth and hidden replacements. One animator controller,
 * shared by all the templates, switches those pictures on and off by object name, so the names
 * here and in the clips must agree. HealthyTeeth reads the same tooth constants and gives the
 * tools the places where a healthy tooth stands.
 */
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteSheet.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/level/LevelManager.h"
#include "game/menus/TestisZaMenjanjePrefabova.h"
#include "game/scenes/Decor.h"
#include "game/scenes/LevelLayout.h"
#include "game/scenes/LevelToolKit.h"
#include "game/state/GlobalVariables.h"

namespace tt::levelscene {

namespace {

// Indices run from 0 to 7, while art names count from 1, so index 7 uses the patient_8 pictures. A
// larger count needs further pictures and further entries in the dressed sheet.
constexpr int PatientCount = 8;
// This is the length of the CharacterSad clip, and so the time the sad face stays before the
// on-end transition brings back the plain open mouth.
constexpr float SadSeconds = 1.6f;

// Head units to the template's own units: the level controller scales the copy up by CharacterScale.
constexpr float Unit = 1.0f / LevelManager::CharacterScale;
// Places and sizes both need this conversion. Part applies it itself and takes head units, but
// kit::Node, the colliders, DecorableTooth and NewToothPlace take template units, so their callers
// convert first. Converting twice would shrink a part by CharacterScale a second time.
constexpr glm::vec2 U(glm::vec2 head) {
    return head * Unit;
}

// Pictures made here ignore touches, so a large face layer, 600 across, does not catch a touch
// meant for something beneath it.
GameObject& Part(Transform& parent, const std::string& name, const std::string& art, glm::vec2 at,
                 glm::vec2 size) {
    GameObject& o = kit::Node(parent, name, U(at), U(size));
    kit::AddImage(o, art).raycastTarget = false;
    return o;
}

// The patient's moods and the open mouth, on the template's first child. Every state holds what it
// shows until another one is played.
ControllerPtr PatientController() {
    // Made on the first call and kept for the whole run, so a change to a state here reaches all
    // the patients.
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("PatientController");
        // The clip sets each face part outright, so the result does not depend on which state
        // played before. The last flag drives both Happy and Dressed: with open and sad true and
        // dressed false, MouthOpen and Sad show while MouthClosed, Happy and Dressed are hidden.
        // CharacterHappy is built separately because it has to show Happy without touching
        // Dressed.
        auto show = [](const std::string& name, float length, bool open, bool sad, bool dressed) {
            return ClipBuilder(name, length)
                .Scale("Head", {{0, 1.0f}})
                .Active("MouthClosed", {{0, !open}})
                .Active("MouthOpen", {{0, open}})
                .Active("Sad", {{0, sad}})
                .Active("Happy", {{0, dressed}})
                .Active("Dressed", {{0, dressed}})
                .Build();
        };
        // Waiting in the chair: a slow breath until the mouth opens.
        c->AddState("CharacterIdle",
                    ClipBuilder("CharacterIdle", 2.4f)
                        .Loop()
                        .Active("MouthClosed", {{0, true}})
                        .Active("MouthOpen", {{0, false}})
                        .Scale("Head", {{0, 1.0f}, {1.2f, 1.025f}, {2.4f, 1.0f}}, KeyMode::Smooth)
                        .Scale("MouthClosed", {{0, 1.0f}, {1.2f, 1.025f}, {2.4f, 1.0f}}, KeyMode::Smooth)
                        .Build());
        // The tiny length makes this an instant switch: all its keys are at time 0 and nothing
        // moves.
        c->AddState("CharacterDNormalMouthOpen",
                    show("CharacterDNormalMouthOpen", 0.01f, true, false, false));
        c->AddState("CharacterSad", show("CharacterSad", SadSeconds, true, true, false));
        // Treated and happy, for the photo.
        c->AddState("CharacterHappy", ClipBuilder("CharacterHappy", 0.01f)
                                          .Scale("Head", {{0, 1.0f}})
                                          .Active("MouthClosed", {{0, false}})
                                          .Active("MouthOpen", {{0, true}})
                                          .Active("Sad", {{0, false}})
                                          .Active("Happy", {{0, true}})
                                          .Build());
        // The dentist's bib goes on (the bib button, the dressing tool); the face stays as it is.
        c->AddState("CharacterClothes",
                    ClipBuilder("CharacterClothes", 0.6f)
                        .Active("Dressed", {{0, true}})
                        .Scale("Dressed", {{0, 0.6f}, {0.35f, 1.08f}, {0.6f, 1.0f}}, KeyMode::Smooth)
                        .Build());
        // A sad face passes; the mouth stays open.
        c->AddTransition("CharacterSad", "CharacterDNormalMouthOpen").OnEnd();
        return c;
    }();
    return controller;
}

// Both `y` and `missing` are head units. The hidden tooth is found by exact float comparison,
// which works because `missing` is made from the same constants as the row. In the lower row, side
// 0 and i 1 give (-75, -200), equal to RottenTooth1At, so that tooth is switched off.
void TeethRow(Transform& mouth, const std::string& name, const std::string& gumArt, glm::vec2 gum,
              glm::vec2 gumSize, float y, const std::array<float, 3>& xs, glm::vec2 toothSize,
              glm::vec2 missing) {
    // The holder sits at the mouth's origin, so places inside it are still measured from the
    // centre of the head.
    GameObject& row = kit::Node(mouth, name, {0, 0}, {10, 10});
    // Teeth first, the gum over their roots.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i) {
            const float x = side == 0 ? -xs[std::size_t(i)] : xs[std::size_t(i)];
            // The lower row uses these same names, so a tooth has to be looked up under its own
            // row holder.
            const std::string toothName =
                std::string(side == 0 ? "TeethUpLeft" : "TeethUpRight") + std::to_string(i + 1);
            GameObject& tooth = Part(row.transform(), toothName, "tooth", {x, y}, toothSize);
            // The right-hand teeth are the left-hand ones turned half round, so they show mirrored.
            if (side == 1) tooth.transform().SetLocalEulerAngles({0, 180, 0});
            DecorableTooth(tooth, U(toothSize));
            // A rotten tooth stands in this place; the healthy one is missing until it is replaced.
            if (glm::vec2(x, y) == missing) tooth.SetActive(false);
        }
    Part(row.transform(), "Gum", gumArt, gum, gumSize);
}

// A rotten tooth: a trigger the pliers work, its picture (with a canvas of its own until the
// opening sequence takes it into the mouth's) and its hint marker.
void RottenTooth(Runtime& runtime, Transform& mouth, const std::string& name, glm::vec2 at, glm::vec2 size) {
    GameObject& tooth = kit::Node(mouth, name, U(at), U(size));
    // The trigger is smaller than the picture: a lower tooth of 46 by 56 gets 36.8 by 44.8 head
    // units, which keeps it clear of neighbours standing 50 apart.
    tooth.AddComponent<BoxCollider2D>(U(size * 0.8f)).isTrigger = true;
    GameObject& picture = kit::Stretch(tooth.transform(), "AnimationHolder");
    kit::AddImage(picture, "tooth_rotten").raycastTarget = false;
    picture.AddComponent<Canvas>();
    GameObject& marker = kit::Node(tooth.transform(), "Marker", {0, 0}, U(size * 1.5f));
    kit::AddImage(marker, "spot_marker").raycastTarget = false;
    marker.SetActive(false);
    GameObject& effect = kit::Node(tooth.transform(), "ParticleHolder", {0, 0}, {1, 1});
    auto& p = effect.AddComponent<ParticleSystem>();
    // Nothing is emitted until the effect is played; then, with a rate of 0 and no loop, it gives
    // a single burst of 14.
    p.playOnAwake = false;
    p.loop = false;
    p.burstCount = 14;
    p.rateOverTime = 0;
    p.duration = 0.6f;
    p.startLifetime = 0.7f;
    p.startSpeed = 2.2f;
    p.spreadAngle = 180;
    p.startSize = 0.22f;
    p.sizeOverLife = {1, 0.2f};
    p.startColor = {1, 0.95f, 0.6f, 1};
    p.sprite = kit::Art(runtime, "sparkle", 256);
    p.sortingOrder = 60;
    // The replacement tooth is a child of the rotten one, so it fills the same place. It starts
    // inactive with its sticker triggers disabled.
    NewToothPlace(tooth, U(size));
}

// The sheet is read by patient index, so its sprites must be in patient order.
constexpr const char* DressedSheet = "art/patient_dressed";
constexpr const char* PartySheet = "art/patient_dressed_party";

// Gives null when the runtime has no resources or the sheet has too few sprites; the Dressed
// object still exists then, with no sprite set.
SpritePtr DressedSprite(Runtime& runtime, int index) {
    if (!runtime.hasResources()) return nullptr;
    const auto& sheet = SpriteSheet::Load(runtime, DressedSheet);
    return std::size_t(index) < sheet.size() ? sheet[std::size_t(index)] : nullptr;
}

// Parts are added from back to front: the head first, then eyes and mouths, then the moods and the
// bib over them.
GameObject& PatientTemplate(Runtime& runtime, int index) {
    const std::string n = "patient_" + std::to_string(index + 1);
    GameObject& t = runtime.CreateTemplateWith<RectTransform>("Patient" + std::to_string(index + 1));
    kit::Rect(t).SetSizeDelta(U({600, 600}));
    GameObject& body = kit::Node(t.transform(), "Body", {0, 0}, U({600, 600}));
    // The Animator sits on Body because the clips name Body's children, such as Head and
    // MouthOpen.
    body.AddComponent<Animator>(PatientController());
    Transform& b = body.transform();

    Part(b, "Head", n + "_head", {0, 0}, {600, 600});
    // The last argument varies with the index: 1.6, 1.85 and 2.1 for patients 0 to 2, then 1.6
    // again, so neighbours do not share a value.
    decor::Blink(Part(b, "Eyes", "patient_eyes_open", {0, 0}, {600, 600}), "patient_eyes_open",
                 n + "_eyes_closed", 1.6f + 0.25f * float(index % 3));
    Part(b, "MouthClosed", n + "_mouth_closed", {0, 0}, {600, 600});
    GameObject& open = Part(b, "MouthOpen", n + "_mouth_open", {0, 0}, {600, 600});
    Transform& mouth = open.transform();
    TeethRow(mouth, "TeethUpperRowHolder", "gum_upper", UpperGum, {372, 58}, UpperTeethY, UpperTeethX,
             UpperToothSize, RottenTooth2At);
    TeethRow(mouth, "TeethLowerRowHolder", "gum_lower", LowerGum, {350, 52}, LowerTeethY, LowerTeethX,
             LowerToothSize, RottenTooth1At);
    RottenTooth(runtime, mouth, "RottenTooth1", RottenTooth1At, LowerToothSize);
    RottenTooth(runtime, mouth, "RottenTooth2", RottenTooth2At, UpperToothSize);
    // Starting with the mouth hidden and MouthClosed showing matches the CharacterIdle state.
    open.SetActive(false);
    Part(b, "Sad", n + "_sad", {0, 0}, {600, 600}).SetActive(false);
    Part(b, "Happy", n + "_happy", {0, 0}, {600, 600}).SetActive(false);
    GameObject& dressed = Part(b, "Dressed", "", {0, 0}, {600, 600});
    dressed.GetComponent<Image>()->sprite = DressedSprite(runtime, index);
    dressed.SetActive(false);
    // Every patient treated in one go: they all dress up for a party.
    if (GlobalVariables::lastUnlockedCharacterIndex >= PatientCount) {
        // The highest index is 7, so reaching 8 means the last patient is behind the child. This
        // is checked while the template is built, so a later change shows the next time the
        // templates are made.
        auto& party = t.AddComponent<TestisZaMenjanjePrefabova>();
        party.testisOriginal = DressedSheet;
        party.testisNova = PartySheet;
    }
    return t;
}

}  // namespace

// Places are in head units, so a tool on the zoomed screen needs OnScreen first. For each side,
// from the middle outwards, the upper tooth comes before the lower one: index 0 is (-27, -92) and
// index 1 is (-25, -200). The rotten places are left out without a gap, so index 3 is (-135, -92),
// and the twelve teeth give ten places.
std::vector<glm::vec2> HealthyTeeth() {
    std::vector<glm::vec2> places;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 3; ++i) {
            const float sign = side == 0 ? -1.0f : 1.0f;
            const glm::vec2 upper{sign * UpperTeethX[std::size_t(i)], UpperTeethY};
            const glm::vec2 lower{sign * LowerTeethX[std::size_t(i)], LowerTeethY};
            if (upper != RottenTooth2At) places.push_back(upper);
            if (lower != RottenTooth1At) places.push_back(lower);
        }
    return places;
}

// The position in the list is the patient index, so the order must not change.
std::vector<Ref<GameObject>> BuildPatientTemplates(Runtime& runtime) {
    std::vector<Ref<GameObject>> templates;
    for (int i = 0; i < PatientCount; ++i) templates.emplace_back(PatientTemplate(runtime, i));
    return templates;
}

}  // namespace tt::levelscene

#include <array>
#include <optional>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/kit/LoadingCover.h"
#include "game/kit/SceneKit.h"
#include "game/menus/CharacterLock.h"
#include "game/menus/LevelSelectManager.h"
#include "game/menus/Menu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/ScrollRectSnapController.h"
#include "game/scenes/Decor.h"
#include "game/scenes/Scenes.h"
#include "game/state/GlobalVariables.h"

namespace tt {

namespace {

constexpr glm::vec2 CardSize{420, 560};
constexpr float CardGap = 40;
constexpr glm::vec2 WindowCentre{0, 57};  // inside the picture window of card.svg
constexpr float PatientY = -57;           // the patient's middle on the card's middle

// The patients sway a little while they wait, and jump for joy when they are picked. Only the
// card's children move: the card holder's own scale belongs to the list's focus effect.
constexpr const char* PatientPath = "Card/Window/Patient";

ControllerPtr CardController() {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("CharacterCardController");
        ClipPtr idle =
            ClipBuilder("CharacterIdle", 2.6f)
                .Loop()
                .Rotation(PatientPath, {{0, 0}, {0.65f, 2.5f}, {1.95f, -2.5f}, {2.6f, 0}}, KeyMode::Smooth)
                .Build();
        ClipPtr selected =
            ClipBuilder("CharacterSelected", 1.0f)
                .Scale("Card", {{0, 1.0f}, {0.15f, 1.12f}, {0.3f, 0.97f}, {0.45f, 1.06f}, {1.0f, 1.06f}},
                       KeyMode::Smooth)
                .PositionY(PatientPath,
                           {{0, PatientY},
                            {0.2f, PatientY + 18},
                            {0.4f, PatientY},
                            {0.55f, PatientY + 10},
                            {0.7f, PatientY}},
                           KeyMode::Smooth)
                .Rotation(PatientPath, {{0, 0}, {0.2f, -4}, {0.4f, 4}, {0.6f, 0}}, KeyMode::Smooth)
                // A card that still carries a lock loses it as its patient is picked.
                .Event(0, "UnlockCharacter")
                .Build();
        c->AddState("CharacterIdle", idle);
        c->AddState("CharacterSelected", selected);
        return c;
    }();
    return controller;
}

// A full-screen menu holding the whole selection, so the menu manager has its first menu to open.
GameObject& SelectMenu(Transform& parent) {
    const std::string name = "CharacterSelectMenu";
    GameObject& panel = kit::Stretch(parent, name);
    GameObject& dim = kit::Stretch(panel.transform(), "Dim");
    kit::AddImage(dim, "", {1, 1, 1, 0}).raycastTarget = false;
    dim.AddComponent<CanvasGroup>();
    kit::Stretch(panel.transform(), "AnimationHolder");
    panel.AddComponent<Animator>(kit::PopupController(name)).updateMode = AnimatorUpdateMode::UnscaledTime;
    panel.AddComponent<Menu>();
    return panel;
}

struct Card {
    GameObject* button;
    Image* shade;
};

// One patient card: a holder (the list's cell, with the card's animator and lock marker) and the
// card button with the patient and a name tag on it, and the lock pictures beside them.
Card PatientCard(Transform& content, int index, GameObject& manager, bool treated,
                 const std::optional<Pixels>& photo) {
    GameObject& holder = kit::Node(content, "Character" + std::to_string(index), {0, 0}, CardSize);
    auto& lock = holder.AddComponent<CharacterLock>();
    lock.lockIndex = index;

    GameObject& card = kit::MakeButton(holder.transform(), "Card", "card", {0, 0}, CardSize, &manager,
                                       "SelectCharacter", index);
    card.GetComponent<Button>()->AddAction(&holder, "CharacterClicked");
    Image& face = *card.GetComponent<Image>();
    face.preserveAspect = false;

    // The patient stands in the card's picture window, cut off at its bottom edge, so it can sway
    // and jump without its picture's lower edge showing.
    GameObject& window = kit::Node(card.transform(), "Window", WindowCentre, {342, 366});
    window.AddComponent<RectMask2D>();
    GameObject& patient = kit::Picture(window.transform(), "Patient", "patient_" + std::to_string(index + 1),
                                       {0, PatientY}, {340, 340});
    patient.GetComponent<Image>()->raycastTarget = false;
    // The head of the card's picture is the treatment's head drawn at 0.56 of its size, a little
    // above the picture's middle, so the treatment's eye pictures fit over it.
    GameObject& eyes =
        kit::Picture(patient.transform(), "Eyes", "patient_eyes_open", {0, 23.12f}, {285.6f, 285.6f});
    eyes.GetComponent<Image>()->raycastTarget = false;
    decor::Blink(eyes, "patient_eyes_open", "patient_" + std::to_string(index + 1) + "_eyes_closed",
                 1.3f + 0.37f * float(index % 4));
    kit::Label(card.transform(), "Name", decor::PatientNames[std::size_t(index)], 40, {0, -203}, {330, 70},
               kit::colors::White);

    // The photo taken at the end of the latest treatment, pinned to the picture's corner.
    if (treated && photo) {
        GameObject& pinned = kit::Node(card.transform(), "Photo", {118, -62}, {150, 150});
        pinned.transform().SetLocalEulerAngles({0, 0, -6});
        GameObject& picture = kit::Picture(pinned.transform(), "Picture", "", {0, 0}, {124, 124});
        picture.GetComponent<Image>()->sprite =
            Sprite::Whole(Picture::FromPixels(*photo, "PatientPhoto" + std::to_string(index)));
        kit::Picture(pinned.transform(), "Frame", "photo_frame", {0, 0}, {150, 150});
        for (Image* image : pinned.GetComponentsInChildren<Image>(true)) image->raycastTarget = false;
    }

    // A patient treated to the end wears a gold star.
    if (treated) {
        GameObject& badge = kit::Picture(holder.transform(), "TreatedBadge", "star_full", {12, -12}, {96, 96},
                                         kit::anchor::TopLeft);
        badge.GetComponent<Image>()->raycastTarget = false;
    }

    // The selection hides the locks of the first seven cards when it starts; the last one keeps what
    // the scene gives it, and as every patient is open to the player, that is no visible lock either.
    GameObject& lockImage = kit::Picture(holder.transform(), "LockImage", "lock_body", {-24, -24}, {120, 120},
                                         kit::anchor::TopRight);
    kit::Picture(lockImage.transform(), "Klapa", "lock_shackle", {0, 0}, {120, 120}, kit::anchor::Center);
    for (Image* image : lockImage.GetComponentsInChildren<Image>(true)) {
        image->raycastTarget = false;
        if (index >= LevelSelectManager::OpenLockCount) image->SetEnabled(false);
    }

    auto& animator = holder.AddComponent<Animator>(CardController());
    // Out of step, so the row does not sway as one.
    animator.Play("CharacterIdle", 0, 0.23f * float(index));
    return {&card, &face};
}

GameObject& Arrow(Transform& parent, const std::string& name, const char* art, float x, GameObject& list,
                  const std::string& operation) {
    GameObject& arrow = kit::MakeButton(parent, name, art, {x, -10}, {124, 124}, &list, operation);
    // The list dims an arrow at the end of the row itself; the button adds no second dimming.
    arrow.GetComponent<Button>()->colors.disabled = {1, 1, 1, 1};
    return arrow;
}

// Soft bubbles rising through the waiting room, behind the cards.
GameObject& Bubbles(Runtime& runtime) {
    GameObject& bubbles = runtime.CreateObject("Bubbles");
    bubbles.transform().SetLocalPosition({0, -5.6f, 0});
    auto& fx = bubbles.AddComponent<ParticleSystem>();
    fx.sprite = kit::Art(runtime, "bubble");
    fx.rateOverTime = 1.2f;
    fx.maxParticles = 16;
    fx.startLifetime = 9;
    fx.startSpeed = 0.45f;
    fx.startSize = 0.45f;
    fx.direction = 90;
    fx.spreadAngle = 12;
    fx.emitRadius = 3.2f;
    fx.sizeOverLife = {0.6f, 1.1f};
    fx.colorOverLifeStart = {1, 1, 1, 0.85f};
    fx.colorOverLifeEnd = {1, 1, 1, 0};
    fx.sortingOrder = -1;  // between the waiting room and the cards
    fx.Simulate(6);        // already rising when the scene opens
    return bubbles;
}

}  // namespace

// The waiting room: the patients on big cards, one in front, the others peeking in at the sides;
// swipe or use the arrows to meet them, tap one to treat it.
void BuildCharacterSelectScene(Runtime& runtime) {
    kit::MainCamera(runtime, kit::colors::Lilac);

    GameObject& backdrop = kit::Canvas(runtime, "BackgroundCanvas", -1);
    GameObject& room = kit::Stretch(backdrop.transform(), "Background");
    kit::AddImage(room, "select_background").raycastTarget = false;
    GameObject& bubbles = Bubbles(runtime);

    GameObject& canvas = kit::Canvas(runtime);
    auto& menus = canvas.AddComponent<MenuManager>();
    GameObject& selectManager = runtime.CreateObject("LevelSelectManager");
    auto& select = selectManager.AddComponent<LevelSelectManager>();

    GameObject& menu = SelectMenu(canvas.transform());
    Transform& content = *menu.transform().Find("AnimationHolder");

    GameObject& ribbon =
        kit::Picture(content, "TitleRibbon", "title_ribbon", {50, -95}, {440, 140}, kit::anchor::Top);
    ribbon.GetComponent<Image>()->raycastTarget = false;
    // The words stay inside the ribbon's middle band, clear of its folded ends.
    kit::Label(ribbon.transform(), "Title", "Who is next?", 40, {0, 10}, {290, 70}, kit::colors::White);

    GameObject& view = kit::Node(content, "ScrollView", {0, -10}, CardSize);
    // Clear, but it takes presses: a swipe that starts between two cards still moves the row.
    kit::AddImage(view, "", {1, 1, 1, 0});
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.movementType = ScrollRect::MovementType::Elastic;
    scroll.inertia = true;

    GameObject& row = kit::Node(view.transform(), "Content", {0, 0}, CardSize);
    scroll.content = kit::Rect(row);
    auto& grid = row.AddComponent<GridLayoutGroup>();
    grid.cellSize = CardSize;
    grid.spacing = {CardGap, 0};
    auto& list = row.AddComponent<ScrollRectSnapController>();
    list.cellSizeX = CardSize.x;
    list.cellSizeY = CardSize.y;
    list.spacing = CardGap;
    list.lerpingSpeed = 0.18f;
    list.focusedElementScale = 1.08f;
    list.unfocusedElementsScale = 0.8f;
    list.horizontalList = true;
    list.shadeUnfocusedCharacters = true;
    // Dimmed, yet still plainly the patients they are.
    list.shadePercentage = 0.85f;

    // Back from a treatment the row shows the next patient.
    list.startCharacter = GlobalVariables::FirstCardToShow(runtime.prefs(), LevelSelectManager::CardCount);
    const std::vector<bool> treated = GlobalVariables::TreatedPatients(runtime.prefs());
    for (int i = 0; i < LevelSelectManager::CardCount; ++i) {
        const bool done = treated[std::size_t(i)];
        const std::optional<Pixels> photo =
            done ? GlobalVariables::PatientPhoto(runtime.prefs(), i) : std::optional<Pixels>();
        Card card = PatientCard(row.transform(), i, selectManager, done, photo);
        select.listOfLevels.emplace_back(card.button);
        list.shadeImages.emplace_back(card.shade);
    }

    list.backwardButton =
        Arrow(content, "BackwardButton", "btn_arrow_left", -296, row, "BackwardButtonPressed");
    list.forwardButton = Arrow(content, "ForwardButton", "btn_arrow_right", 296, row, "ForwardButtonPressed");

    GameObject& home = kit::MakeButton(content, "HomeButton", "btn_home", {30, -100}, {124, 124}, &canvas,
                                       "PlayButtonClickSound", {}, kit::anchor::TopLeft);
    home.GetComponent<Button>()->AddAction(&canvas, "HomeButtonPressed");
    select.homeButton = home;
    select.particles = {bubbles};

    decor::TopGames(content);

    GameObject& holder = kit::LoadingHolder(canvas.transform());
    menus.currentMenu = menu.GetComponent<Menu>();
    menus.loadingHolder = holder;
}

}  // namespace tt

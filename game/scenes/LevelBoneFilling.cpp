#include <array>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/kit/Lookups.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Menu.h"
#include "game/minigames/bonepuzzle/BonePartScript.h"
#include "game/minigames/bonepuzzle/BonePuzzleManager.h"
#include "game/minigames/filling/ToothFillingGame.h"
#include "game/scenes/LevelToolKit.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ItemGame.h"

namespace tt::levelscene {

namespace {

constexpr int XRayItem = 11;
constexpr int FillingItem = 21;
constexpr glm::vec2 PanelSize{660, 980};
constexpr glm::vec2 ClosePlace{262, 424};
constexpr glm::vec2 CloseSize{112, 112};

// A tool whose spot opens its mini-game: the spot is done only when the game is won, so a panel
// closed early opens again from the same spot, and a won game is not opened again. The tool keeps
// the spot it touched while the panel is open.
void OpensMiniGame(HoldItemOverItem& tool, GameObject& panel) {
    tool.justDragToAppropriatePlace = true;
    tool.opensPopup = true;
    tool.justOpensPopup = true;
    tool.thisItemOpensMiniGame = true;
    tool.itemAnimatedWhenOverItem = false;
    tool.itemPopup = panel;
    tool.targetItemsCountMin = tool.targetItemsCountMax = 1;
}

// The panel's close button, wired as every mini-game's: it closes the popup and lets the treatment's
// tools go. Its "Finished" child pulses once the game is won.
GameObject& CloseButton(const ItemPlaces& s, Transform& body, GameObject& popup, GameObject& tool) {
    GameObject& close = kit::MakeButton(body, "CloseButton", "btn_close", ClosePlace, CloseSize, &s.canvas,
                                        "ClosePopUpMenu", Ref<GameObject>(&popup));
    close.GetComponent<Button>()->AddAction(&tool, "EnableMovementForAllItems");
    GameObject& finished = kit::Node(close.transform(), "Finished", {-40, -40}, {60, 60});
    kit::AddImage(finished, "done_mark").raycastTarget = false;
    finished.AddComponent<Animator>(MarkerController());
    finished.SetActive(false);
    return close;
}

// ---------------------------------------------------------------- the bone puzzle

// The broken tooth on the film, drawn 1.1 times its picture's size: four pieces, two of the crown
// and two of the roots, each the shape of its own slot.
constexpr float ToothScale = 1.1f;
constexpr glm::vec2 ToothAt{0, 110};
struct Piece {
    glm::vec2 slot;  // from the tooth's middle
    glm::vec2 size;
    float trayX;
};
constexpr std::array<Piece, 4> Pieces{{
    {{-66, 88}, {132, 154}, -70},
    {{66, 88}, {132, 154}, 210},
    {{-66, -77}, {132, 176}, 70},
    {{66, -77}, {132, 176}, -210},
}};
constexpr float TrayY = -285;

ControllerPtr SlotController(const std::string& slot) {
    auto c = std::make_shared<AnimatorController>(slot + "Controller");
    c->AddState(slot + "Empty", ClipBuilder(slot + "Empty", 0.01f).Build());
    c->AddState(BonePartScript::BonesSuccess,
                ClipBuilder(BonePartScript::BonesSuccess, 0.45f)
                    .Active("Bone", {{0, true}})
                    .Scale("Bone", {{0, 0.6f}, {0.25f, 1.15f}, {0.45f, 1.0f}}, KeyMode::Smooth)
                    .Build());
    return c;
}

ControllerPtr BoardController() {
    auto c = std::make_shared<AnimatorController>("BonePuzzleBoardController");
    c->AddState("ToothBroken", ClipBuilder("ToothBroken", 0.01f).Build());
    c->AddState(BonePuzzleManager::ToothFixed,
                ClipBuilder(BonePuzzleManager::ToothFixed, 0.8f)
                    .Active("Crack", {{0, false}})
                    .Active("Glow", {{0, true}})
                    .Scale("Glow", {{0, 0.3f}, {0.4f, 1.2f}, {0.8f, 1.0f}}, KeyMode::Smooth)
                    .Build());
    return c;
}

GameObject& BonePuzzlePanel(const ItemPlaces& s, GameObject& xray) {
    GameObject& popup = kit::Popup(s.popups, "BonePuzzlePopup", PanelSize);
    popup.AddComponent<Menu>();
    popup.AddComponent<ItemGame>().partOfPhase = true;
    auto& puzzle = popup.AddComponent<BonePuzzleManager>();
    Transform& body = *popup.transform().Find("AnimationHolder/Body");

    kit::Picture(body, "Film", "xray_film", ToothAt, {540, 500}).GetComponent<Image>()->raycastTarget = false;
    kit::Picture(body, "Tray", "bone_tray", {0, TrayY}, {580, 220}).GetComponent<Image>()->raycastTarget =
        false;
    // Pieces and slots share the board, so that a piece snaps to its slot's own position.
    GameObject& board = kit::Stretch(body, "Board");
    board.AddComponent<Animator>(BoardController());
    GameObject& glow = kit::Picture(board.transform(), "Glow", "tooth_glow", ToothAt, {420, 420});
    glow.GetComponent<Image>()->raycastTarget = false;
    glow.SetActive(false);

    for (std::size_t i = 0; i < Pieces.size(); ++i) {
        const Piece& p = Pieces[i];
        const std::string art = "bone_piece_" + std::to_string(i + 1);
        const std::string slotName = "BoneSlot" + std::to_string(i + 1);
        GameObject& slot = kit::Node(board.transform(), slotName, ToothAt + p.slot, p.size);
        // The slot shows the shape of its piece, faint, until the piece is in.
        kit::AddImage(slot, art, {0.62f, 0.84f, 1, 0.3f}).raycastTarget = false;
        slot.AddComponent<BoxCollider2D>(p.size * 0.6f);
        GameObject& bone = kit::Stretch(slot.transform(), "Bone");
        kit::AddImage(bone, art, {0.82f, 0.93f, 1, 1}).raycastTarget = false;
        bone.SetActive(false);
        slot.AddComponent<Animator>(SlotController(slotName));
        auto& slotPart = slot.AddComponent<BonePartScript>();
        slotPart.boneIndex = int(i + 1);
    }
    GameObject& crack =
        kit::Picture(board.transform(), "Crack", "bone_crack", ToothAt, glm::vec2(240, 300) * ToothScale);
    crack.GetComponent<Image>()->raycastTarget = false;

    // Where each piece lies: its shadow stays in the tray while the piece is held.
    for (std::size_t i = 0; i < Pieces.size(); ++i) {
        const Piece& p = Pieces[i];
        GameObject& shadow = kit::Picture(board.transform(), "BoneShadow" + std::to_string(i + 1),
                                          "bone_piece_" + std::to_string(i + 1), {p.trayX, TrayY}, p.size);
        Image& image = *shadow.GetComponent<Image>();
        image.color = {0.23f, 0.18f, 0.29f, 0.18f};
        image.raycastTarget = false;
    }
    for (std::size_t i = 0; i < Pieces.size(); ++i) {
        const Piece& p = Pieces[i];
        GameObject& piece = kit::Picture(board.transform(), "BonePiece" + std::to_string(i + 1),
                                         "bone_piece_" + std::to_string(i + 1), {p.trayX, TrayY}, p.size);
        auto& box = piece.AddComponent<BoxCollider2D>(p.size * 0.5f);
        box.isTrigger = true;
        box.SetEnabled(false);  // on only while the piece is held
        piece.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        auto& drag = piece.AddComponent<ItemDragScript>();
        drag.returnToStartPosition = false;
        drag.scaleWhenGrabbed = true;
        drag.scaleVector = {1.12f, 1.12f, 1};
        auto& bone = piece.AddComponent<BonePartScript>();
        bone.part = true;
        bone.boneIndex = int(i + 1);
        bone.smallImageObject = board.transform().Find("BoneShadow" + std::to_string(i + 1))->gameObject();
        puzzle.boneParts.push_back(piece);
    }

    GameObject& close = CloseButton(s, body, popup, xray);
    puzzle.closeButton = close.GetComponent<Button>();
    puzzle.closeButtonFinishedAnimationHolder = close.transform().Find("Finished")->gameObject();
    puzzle.brokenToothAnimator = board.GetComponent<Animator>();
    puzzle.rendgenItem = xray.GetComponent<HoldItemOverItem>();
    puzzle.maxPoints = int(Pieces.size());
    puzzle.bonePartsReturningSpeed = 24;
    puzzle.bonePartsDraggingSpeed = 30;
    return popup;
}

// ---------------------------------------------------------------- the tooth filling

constexpr glm::vec2 BigToothAt{0, -30};
constexpr glm::vec2 HoleAt{0, 50};
// The path over the hole: a loop from the upper left, never crossing a star ahead of its turn.
constexpr std::array<glm::vec2, 6> StarPlaces{{
    {-170, 90},
    {-60, 150},
    {60, 150},
    {170, 90},
    {110, -20},
    {-20, -50},
}};
constexpr glm::vec2 StarSize{110, 110};
constexpr glm::vec2 NozzleRest{110, -250};

ControllerPtr FillingController() {
    auto c = std::make_shared<AnimatorController>("FillingController");
    c->AddState("FillingEmpty", ClipBuilder("FillingEmpty", 0.01f).Scale("", {{0, 0.0f}}).Build());
    c->AddState(ToothFillingGame::FillingAnimation,
                ClipBuilder(ToothFillingGame::FillingAnimation, 0.9f)
                    .Scale("", {{0, 0.0f}, {0.5f, 1.15f}, {0.9f, 1.0f}}, KeyMode::Smooth)
                    .Build());
    return c;
}

GameObject& FillingPanel(const ItemPlaces& s, GameObject& filler) {
    GameObject& popup = kit::Popup(s.popups, "ToothFillingPopup", PanelSize);
    popup.AddComponent<Menu>();
    Transform& body = *popup.transform().Find("AnimationHolder/Body");
    body.gameObject().AddComponent<ItemGame>().partOfPhase = true;

    kit::Picture(body, "Tooth", "tooth", BigToothAt, {400, 500}).GetComponent<Image>()->raycastTarget = false;
    GameObject& hole = kit::Picture(body, "Hole", "tooth_hole", HoleAt, {220, 154});
    hole.GetComponent<Image>()->raycastTarget = false;
    GameObject& filling = kit::Picture(body, "Filling", "tooth_filling", HoleAt, {240, 174});
    filling.GetComponent<Image>()->raycastTarget = false;
    filling.AddComponent<Animator>(FillingController());

    // Dots from each star to the next show the way round.
    for (std::size_t i = 0; i + 1 < StarPlaces.size(); ++i)
        for (int k = 1; k <= 2; ++k) {
            const glm::vec2 at = glm::mix(StarPlaces[i], StarPlaces[i + 1], float(k) / 3.0f);
            kit::Picture(body, "Trail" + std::to_string(i + 1) + "_" + std::to_string(k), "trail_dot", at,
                         {26, 26})
                .GetComponent<Image>()
                ->raycastTarget = false;
        }

    GameObject& nozzle = kit::Node(body, "Nozzle", NozzleRest, {40, 40});
    auto& game = nozzle.AddComponent<ToothFillingGame>();
    for (std::size_t i = 0; i < StarPlaces.size(); ++i) {
        GameObject& star =
            kit::Picture(body, "Star" + std::to_string(i + 1), "star_full", StarPlaces[i], StarSize);
        star.GetComponent<Image>()->raycastTarget = false;
        star.SetTag(ToothFillingGame::StarTag);
        star.AddComponent<BoxCollider2D>(StarSize * 0.7f).isTrigger = true;
        star.AddComponent<CanvasGroup>();
        game.stars.push_back(star);
    }
    // The nozzle is drawn above the stars; its tip is where the finger is.
    nozzle.transform().SetAsLastSibling();
    auto& tip = nozzle.AddComponent<BoxCollider2D>(glm::vec2(36, 36));
    tip.isTrigger = true;
    nozzle.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    kit::Picture(nozzle.transform(), "Look", "filling_nozzle", {58, -58}, {150, 150})
        .GetComponent<Image>()
        ->raycastTarget = false;

    GameObject& hand = kit::Node(body, "Hand", StarPlaces[0] + glm::vec2(34, -62), {96, 96});
    kit::AddImage(hand, "hand_pointer").raycastTarget = false;
    hand.AddComponent<Animator>(TapHintController());

    GameObject& close = CloseButton(s, body, popup, filler);
    game.fillingAnimationHolder = filling.GetComponent<Animator>();
    game.closeButtonFinishedAnimationHolder = close.transform().Find("Finished")->gameObject();
    game.holeInToothImageHolder = hole.GetComponent<Image>();
    game.closeFillingWindowButton = close.GetComponent<Button>();
    game.itemForThisGame = filler.GetComponent<HoldItemOverItem>();
    game.hand = hand;
    return popup;
}

}  // namespace

// 11: the X-ray viewer finds the broken bone and opens the bone puzzle; 21: the filling tool fills a
// hole through the tooth filling game.
void BoneFilling(Tools& b) {
    GameObject& xray = b.out.allItems.at(std::size_t(XRayItem)).Require();
    OpensMiniGame(lookup::ComponentOf<HoldItemOverItem>(xray), BonePuzzlePanel(b.s, xray));

    Built filler = MakeHoldTool(b.s, {.name = "Filler",
                                      .art = "tool_filler",
                                      .fx = Fx::Sparkle,
                                      .places = b.teeth,
                                      .count = 1,
                                      .sound = "FillingSound"});
    OpensMiniGame(*filler.hold, FillingPanel(b.s, *filler.object));
    b.Put(FillingItem, *filler.object);
}

}  // namespace tt::levelscene

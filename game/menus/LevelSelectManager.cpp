/*
 * Runs the card selection from the press to the loading cover. Awake turns off multi-touch, hides
 * the locks and places the two buttons. SelectCharacter stores the index, blocks the canvas, plays
 * the card's animation and starts SelectedRoutine, which waits for that animation and hands over
 * to the MenuManager on the same canvas. The chosen index and the playLoadingDepart flag travel to
 * other code through GlobalVariables.
 */
#include "game/menus/LevelSelectManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/MenuManager.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"

namespace tt {

namespace {

constexpr const char* CanvasName = "Canvas";
constexpr const char* SelectedState = "CharacterSelected";
constexpr const char* TreatmentScene = "Level";
// What the open cards' holders hide.
constexpr const char* LockImages[] = {"LockImage", "LockImage/Klapa"};

// The lock images and the animator belong to the card's parent, so callers work on that holder and
// not on the card button itself.
GameObject& CardHolder(const Ref<GameObject>& card, int index) {
    Transform* parent = card.Require().transform().parent();
    if (!parent) throw MissingReference("MissingReference: card " + std::to_string(index) + " has no parent");
    return parent->gameObject();
}

// A missing path is an error, but an object without an Image is accepted. Only the Image component
// is switched off; the object stays active.
void HideImageAt(Transform& holder, const char* path) {
    Transform* t = holder.Find(path);
    if (!t)
        throw MissingReference("MissingReference: no \"" + std::string(path) + "\" on " +
                               holder.gameObject().name());
    if (auto* image = t->gameObject().GetComponent<Image>()) image->SetEnabled(false);
}

void MoveToButtonRow(GameObject* button) {
    if (!button) return;  // a scene may do without one of them
    // Only the height changes; the button keeps the horizontal place the scene gave it.
    if (RectTransform* r = RectTransform::Of(&button->transform()))
        r->SetAnchoredPosition({r->anchoredPosition().x, LevelSelectManager::ButtonRowY});
}

}  // namespace

void LevelSelectManager::Awake() {
    // A second finger must not pick a second patient.
    Input::Of(runtime()).SetMultiTouchEnabled(false);
    CheckLevels();
    MoveToButtonRow(homeButton.get());
    MoveToButtonRow(soundButton.get());
    lsm = this;
}

void LevelSelectManager::CheckLevels() {
    // Every patient is open to the player, whatever the stored lock list says; the last card keeps
    // whatever the scene gives it.
    const int open = std::min(OpenLockCount, int(listOfLevels.size()));
    // A list shorter than OpenLockCount is handled in full: with five cards the loop covers 0 to
    // 4, with eight it stops after card 6.
    for (int i = 0; i < open; ++i) {
        Transform& holder = CardHolder(listOfLevels[std::size_t(i)], i).transform();
        for (const char* lock : LockImages) HideImageAt(holder, lock);
    }
}

void LevelSelectManager::SelectCharacter(int index) {
    // The index is stored before the range check, so a value outside 0 to 7 is still kept but
    // starts no animation and no scene change.
    GlobalVariables::selectedCharacterIndex = index;
    if (index < 0 || index >= CardCount) return;

    // The choice is made: no further press counts in this scene.
    GameObject* root = runtime().Find(CanvasName);
    Canvas* canvas = root ? root->GetComponent<Canvas>() : nullptr;
    if (!canvas) throw MissingReference("MissingReference: no interface root \"Canvas\"");
    canvas->pointerEnabled = false;

    // The bounds-checked access throws if the scene lists fewer cards than CardCount and the index
    // lies past its end.
    GameObject& holder = CardHolder(listOfLevels.at(std::size_t(index)), index);
    Animator* animator = holder.GetComponent<Animator>();
    if (!animator) throw MissingReference("MissingReference: " + holder.name() + " has no animator");
    animator->Play(SelectedState, 0, 0);

    StartCoroutine(SelectedRoutine(), "SelectedRoutine");
    // Last: a sound that cannot play must not stop the way into the treatment.
    SoundManager::PlaySound("CharacterSelected");
}

Routine LevelSelectManager::SelectedRoutine() {
    // Empty entries are skipped, and the particles go off at once, before the wait.
    for (auto& particle : particles)
        if (GameObject* p = particle.get()) p->SetActive(false);
    co_await WaitForSeconds(SelectedSeconds);
    // Set before the cover's coroutine is started below.
    GlobalVariables::playLoadingDepart = true;
    GameObject* root = runtime().Find(CanvasName);
    MenuManager* manager = root ? root->GetComponent<MenuManager>() : nullptr;
    if (!manager) throw MissingReference("MissingReference: no MenuManager on \"Canvas\"");
    // The coroutine is started on the MenuManager, so it belongs to that component and not to this
    // one.
    manager->StartCoroutine(manager->LoadSceneWithLoadingCoroutine(TreatmentScene),
                            "LoadSceneWithLoadingCoroutine");
}

void LevelSelectManager::DeclareCalls(CallTable& t) {
    t.Add("SelectCharacter", &LevelSelectManager::SelectCharacter);
    t.Add("CheckLevels", &LevelSelectManager::CheckLevels);
}

// Mirrors what the code looks up by name: the canvas, the treatment scene, the lock images of the
// open cards and the selected state of each card that can be chosen. A holder without an animator
// is passed over here, although SelectCharacter throws for it.
void LevelSelectManager::DeclareNames(NameCheck& names) const {
    names.ScenePath(CanvasName);
    names.SceneName(TreatmentScene);
    const int cards = std::min(CardCount, int(listOfLevels.size()));
    for (int i = 0; i < cards; ++i) {
        const GameObject& holder = CardHolder(listOfLevels[std::size_t(i)], i);
        if (i < OpenLockCount)
            for (const char* lock : LockImages) names.Path(holder, lock);
        if (const auto* animator = holder.GetComponent<Animator>())
            animator->DeclarePlays(names, SelectedState);
    }
}

}  // namespace tt

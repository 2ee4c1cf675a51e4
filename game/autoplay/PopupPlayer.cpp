/*
 * Deals with the popups that offer a choice and with the decorating tools that depend on them.
 * PickPopupEntry gathers the buttons of the open popup, taps a random one and waits for the popup
 * to go. PlayDecoratingTool uses it to make the tool's choice, then carries the tool over places
 * on the teeth, and DecoratingDone tells when both have been counted.
 */
#include "game/autoplay/PopupPlayer.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/OnScreen.h"
#include "game/level/LevelManager.h"
#include "game/menus/MenuManager.h"
#include "game/minigames/popups/DecorationCount.h"
#include "game/minigames/popups/PopupItem.h"
#include "game/minigames/popups/ToothPopup.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/StickerTool.h"

namespace tt::autoplay {

namespace {

// Teeth a decorating tool is carried over.
constexpr int Decorations = 2;

// Walks the tree depth first. An inactive child is skipped with everything below it, and a button
// that qualifies is still searched for further entries beneath it.
void EntriesBelow(GameObject& o, std::vector<Ref<GameObject>>& out) {
    const auto* button = o.GetComponent<Button>();
    if (button && button->enabled() && button->interactable &&
        (o.GetComponent<PopupItem>() || o.GetComponent<ToothPopup>()))
        out.emplace_back(&o);
    const Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (GameObject& c = t.GetChild(i)->gameObject(); c.activeInHierarchy()) EntriesBelow(c, out);
}

}  // namespace

Task<bool> PickPopupEntry(Runtime& runtime, Finger& finger, MenuManager* menus) {
    // Kept as a Ref because the manager may go away during the waits below. Both exits that return
    // false come before the first wait, so Settle can go on to treat the same popup as a
    // mini-game.
    Ref<MenuManager> m = menus;
    if (!m || !m->popupOpened || !m->currentPopUpMenu) co_return false;
    std::vector<Ref<GameObject>> entries;
    EntriesBelow(m->currentPopUpMenu->gameObject(), entries);
    if (entries.empty()) co_return false;
    // Closing is judged by this popup's own object, as popupOpened could be true again for the
    // next one.
    Ref<GameObject> shown = &m->currentPopUpMenu->gameObject();
    const std::string popup = shown->name();
    co_await finger.WaitFor([m] { return !m || !m->popupOpened || m->popupFullyOpened; }, 5,
                            "the popup " + popup + " opening");
    Ref<GameObject> entry = entries[std::size_t(runtime.random().Range(0, int(entries.size())))];
    // A missed tap still returns true, since the popup did offer a choice; Settle then looks at
    // the screen again.
    if (!co_await finger.TapWhenReachable(entry, 3, "an entry of " + popup)) co_return true;
    // Another popup may follow at once (the second gap's after the first's).
    co_await finger.WaitFor([shown] { return !shown || !shown->activeInHierarchy(); }, 3,
                            "the popup " + popup + " closing");
    co_return true;
}

bool DecoratingDone(const Item& item) {
    // A missing object or a missing DecorationCount reads as not done.
    const GameObject* o = item.object.get();
    const auto* count = o ? o->GetComponent<DecorationCount>() : nullptr;
    return count && count->Done();
}

bool GapsFilledBy(const HoldItemOverItem& clamp) {
    const LevelManager* level = LevelManager::levelManager.get();
    // Both gaps must be filled: with toothOneSet true and toothTwoSet false the answer is false
    // for any tool. After that, only a tool with one of the gaps among its spots qualifies.
    if (!level || !level->toothOneSet || !level->toothTwoSet) return false;
    for (const auto& spot : clamp.targetItems)
        if (spot && (spot->name() == ToothPopup::FirstGap || spot->name() == ToothPopup::SecondGap))
            return true;
    return false;
}

Task<bool> PlayDecoratingTool(Runtime& runtime, Finger& finger, Item item) {
    const std::string name = item.object ? item.object->name() : "a decorating tool";
    // Choosing and decorating take one round each, which leaves one of the three for a missed tap
    // or press.
    for (int attempt = 0; attempt < 3 && !DecoratingDone(item); ++attempt) {
        const bool ready = co_await finger.WaitFor(
            [o = item.object] {
                const ItemDragScript* d = DragOf(o);
                return d && d->enabled() && !d->isHoldingItem && !d->returningToStartPosition;
            },
            10, name + " at rest");
        if (!ready || !item.object) co_return false;
        const DecorationCount* count = item.object->GetComponent<DecorationCount>();
        if (count && !count->chosen) {
            // A short tap opens its popup.
            if (!co_await finger.TapWhenReachable(item.object, 3, name)) continue;
            MenuManager* menus = CurrentMenus(runtime);
            Ref<MenuManager> m = menus;
            if (!co_await finger.WaitFor([m] { return m && m->popupOpened; }, 3, name + " opening its popup"))
                continue;
            // The result is not needed: the next round reads `chosen` again and either decorates
            // or reopens the popup.
            co_await PickPopupEntry(runtime, finger, menus);
            continue;
        }
        const StickerTool* tool = item.object->GetComponent<StickerTool>();
        if (!tool) co_return false;
        std::vector<Ref<GameObject>> places;
        // A sticker tool is carried to objects with the sticker tag, another decorating tool to
        // those with the tooth tag.
        for (GameObject* o : runtime.FindGameObjectsWithTag(tool->isStickerTool ? StickerTool::StickerTag
                                                                                : StickerTool::ToothTag))
            if (o->activeInHierarchy()) places.emplace_back(o);
        if (places.empty()) {
            finger.Stuck(name + ": nothing on the teeth to decorate");
            co_return false;
        }
        if (!co_await finger.PressItem(item.object, name)) {
            co_await finger.Frames(30);
            continue;
        }
        // The places are drawn independently, so both carries may go to the same one.
        for (int k = 0; k < Decorations; ++k)
            co_await finger.CarryTo(item.object,
                                    places[std::size_t(runtime.random().Range(0, int(places.size())))]);
        co_await finger.Release();
    }
    // The loop also ends when its rounds run out, so success is read from the count once more.
    if (!DecoratingDone(item)) {
        finger.Stuck(name + " was not counted for its choice and its decoration");
        co_return false;
    }
    co_return true;
}

}  // namespace tt::autoplay

/*
 * Loads two sprite lists and exchanges images between them by index, through the whole subtree.
 * Without resources, Awake still runs the swap on whatever the lists already hold.
 */
#include "game/menus/TestisZaMenjanjePrefabova.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteSheet.h"
#include "engine/ui/Image.h"

namespace tt {

namespace {

void Swap(Transform& t, const std::vector<SpritePtr>& from, const std::vector<SpritePtr>& to) {
    for (Image* image : t.gameObject().GetComponents<Image>()) {
        // An image whose sprite is not in the first list, or whose index lies past the end of the
        // second, keeps its sprite.
        const int k = SpriteSheet::IndexOf(from, image->sprite);
        if (k >= 0 && std::size_t(k) < to.size()) image->sprite = to[std::size_t(k)];
    }
    for (int i = 0; i < t.childCount(); ++i) Swap(*t.GetChild(i), from, to);
}

}  // namespace

void TestisZaMenjanjePrefabova::Awake() {
    if (runtime().hasResources()) {
        sprajtoviOriginal = SpriteSheet::Load(runtime(), testisOriginal);
        sprajtoviNova = SpriteSheet::Load(runtime(), testisNova);
    }
    SwapSprites();
}

void TestisZaMenjanjePrefabova::SwapSprites() {
    Swap(transform(), sprajtoviOriginal, sprajtoviNova);
}

}  // namespace tt

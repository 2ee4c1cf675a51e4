#include "game/promo/MoreAppsPage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tt {

namespace {

// The first `limit` characters of UTF-8 text (cut between characters), and "..." when it was longer.
std::string Shortened(const std::string& text, int limit) {
    if (limit <= 0) return text;
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (characters++ == limit) return text.substr(0, i) + "...";
    }
    return text;
}

}  // namespace

void MoreAppsScrollController::AddItem(const MoreAppsRow& row) {
    GameObject& container = *_fitter;
    GameObject& copy = runtime().Instantiate(*_itemPrefab, &container.transform());
    copy.SetActive(true);
    if (auto* view = copy.GetComponent<MoreAppsItemView>()) {
        view->btn->AddAction(row.btnAction.target, row.btnAction.operation, CallArg{row.btnAction.argument});
        view->appName->text = Shortened(row.appName, maxNameCharacters);
        view->icon->sprite = row.sprite;
    }
    copy.transform().SetLocalScale({1, 1, 1});
    ++_itemCount;
}

void MoreAppsScrollController::ClearList() {
    _itemCount = 0;
    Transform& container = _fitter->transform();
    for (int i = container.childCount() - 1; i >= 0; --i) {
        GameObject& row = container.GetChild(i)->gameObject();
        // Gone from the layout at once; destroyed at the end of the frame.
        row.SetActive(false);
        runtime().Destroy(row);
    }
}

}  // namespace tt

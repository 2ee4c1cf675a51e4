#include "game/promo/MoreAppsPage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tt {

void MoreAppsScrollController::AddItem(const MoreAppsRow& row) {
    GameObject& container = *_fitter;
    GameObject& copy = runtime().Instantiate(*_itemPrefab, &container.transform());
    copy.SetActive(true);
    if (auto* view = copy.GetComponent<MoreAppsItemView>()) {
        view->btn->AddAction(row.btnAction.target, row.btnAction.operation, CallArg{row.btnAction.argument});
        view->appName->text = row.appName;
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

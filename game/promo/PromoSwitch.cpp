/*
 * Flips the stored promotion setting after the parental gate's check and makes the scene match it:
 * Start and Flip both end in Apply, which reads the stored value back, so Flip has to write before
 * calling it.
 */
#include "game/promo/PromoSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Graphic.h"
#include "game/menus/ParentalGate.h"
#include "game/promo/MoreAppsHandler.h"
#include "game/promo/PromoHandler.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

void PromoSwitch::Start() {
    Apply();
}

void PromoSwitch::AskToSwitch() {
    // The answer may come after this component is gone, so the callback holds a Ref and does
    // nothing when it yields null.
    Ref<PromoSwitch> self(this);
    ParentalGate::AskGrownUp(runtime(), [self] {
        if (PromoSwitch* s = self.get()) s->Flip();
    });
}

void PromoSwitch::Flip() {
    PreferenceStore& prefs = runtime().prefs();
    prefs.SetInt(prefkeys::PromotionsOff, PromoHandler::PromotionsOff(runtime()) ? 0 : 1);
    prefs.Save();
    Apply();
}

void PromoSwitch::Apply() {
    const bool off = PromoHandler::PromotionsOff(runtime());
    for (auto& panel : panels)
        if (GameObject* o = panel.get()) o->SetActive(!off);
    for (MoreAppsHandler* list : runtime().FindObjectsOfType<MoreAppsHandler>(true)) {
        if (off) {
            if (GameObject* button = list->_moreAppsBtn.get()) button->SetActive(false);
        } else {
            // Switching on does not force the button visible; the list decides through
            // RefreshButton.
            list->RefreshButton();
        }
    }
    if (GameObject* o = picture.get())
        if (auto* face = o->GetComponent<SpriteTarget>()) face->SetSprite(off ? offSprite : onSprite);
}

void PromoSwitch::DeclareCalls(CallTable& t) {
    t.Add("AskToSwitch", &PromoSwitch::AskToSwitch);
}

}  // namespace tt

#include "game/menus/RateUs.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "game/menus/MainMenuButton.h"
#include "game/menus/ParentalGate.h"
#include "game/state/GameSettings.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

void RateUs::Start() {
    if (runtime().prefs().GetInt(prefkeys::RateUs) == 1) return;
    ++counter;
    if (counter % 4 == 0) {
        counter = 2;
        oth->SetActive(true);
    }
}

void RateUs::HideAllPanel() {
    oth->SetActive(false);
    // The main menu's back key shows this same panel and switches the menu's buttons off meanwhile;
    // closing it here must give them back.
    for (MainMenuButton* panels : runtime().FindObjectsOfType<MainMenuButton>())
        if (panels->DialgouOpen && panels->RateUs == oth.get()) panels->HideAllPanel();
}

void RateUs::GoingToStore() {
    runtime().prefs().SetInt(prefkeys::RateUs, 1);
    const GameSettings& settings = GameSettings::Get();
    ParentalGate::OpenLink(runtime(), settings.StorePage(settings.applicationId));
}

void RateUs::DeclareCalls(CallTable& t) {
    t.Add("HideAllPanel", &RateUs::HideAllPanel);
    t.Add("GoingToStore", &RateUs::GoingToStore);
}

}  // namespace tt

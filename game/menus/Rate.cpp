/*
 * Takes the player's answer to the rating popup and records it before anything is animated. A star
 * press goes through RateClicked, which stores the answer and starts the ActivateStars routine to
 * light the stars, ask for the store link if the rating is high enough and close the popup.
 * NoThanks stores the same answer and closes at once. The component may sit on the popup itself or
 * elsewhere, so the popup is always reached through RatePopup. The link is built in Start, ahead
 * of any press.
 */
#include "game/menus/Rate.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/menus/MenuManager.h"
#include "game/menus/ParentalGate.h"
#include "game/state/GameSettings.h"
#include "game/state/PreferenceKeys.h"

namespace tt {

namespace {

constexpr const char* PopupName = "PopUpRate";
constexpr const char* StarsPath = "AnimationHolder/Body/ContentHolder/StarsHolder/";
constexpr std::string_view StoreLinkStart = "market://details?";
constexpr const char* OpenState = "Open";
constexpr const char* IsOpenParameter = "IsOpen";
constexpr const char* CanvasName = "Canvas";

// Star i's lit picture below the popup: "<StarsPath>StarBG<i>/Star<i>".
std::string StarPath(int i) {
    const std::string n = std::to_string(i);
    // The parentheses make a std::string first; two plain character pointers could not be added.
    // Star 3 gives "StarBG3/Star3" below StarsPath.
    return StarsPath + ("StarBG" + n) + "/Star" + n;
}

}  // namespace

std::string Rate::StoreLinkFor(std::string_view webLink) {
    const std::size_t first = webLink.find('?');
    if (first == std::string_view::npos) return {};
    const std::size_t next = webLink.find('?', first + 1);
    std::string link(StoreLinkStart);
    link +=
        webLink.substr(first + 1, next == std::string_view::npos ? std::string_view::npos : next - first - 1);
    return link;
}

void Rate::Start() {
    rateURL = StoreLinkFor(rateUrlAndroid);
    if (rateURL.empty()) {
        // Without a query there is no identifier to take; our own page is the one meant.
        Log::Warning("Rate: the rating link '" + rateUrlAndroid + "' has no query; using our store page");
        const GameSettings& settings = GameSettings::Get();
        rateURL = settings.StorePage(settings.applicationId);
    }
}

void Rate::ShowRateMenu() {
    Animator* animator = GetComponent<Animator>();
    if (!animator) throw MissingReference("MissingReference: '" + gameObject().name() + "' has no Animator");
    animator->Play(OpenState);
    // The controller closes a popup whose "IsOpen" is off; opened by hand it has to stay open.
    animator->SetBool(IsOpenParameter, true);
}

// The answer is stored and saved before the routine starts, so it holds even if the scene ends
// while the stars are showing. `rateClicked` is never reset, so later presses on this component do
// nothing.
void Rate::RateClicked(int number) {
    if (rateClicked) return;
    alreadyRated = 1;
    StoreAnswered();
    runtime().prefs().Save();
    rateClicked = true;
    StartCoroutine(ActivateStars(number), "ActivateStars");
}

// A press on 2 lights stars 1 and 2 and closes the popup after 0.5 s. A press on 5 lights all five
// and asks for the link at once, so the popup closes 0.5 s later whether or not the grown-up check
// has been answered. Numbers outside 1 to 5 light nothing and leave the popup open.
Routine Rate::ActivateStars(int number) {
    if (number >= 1 && number <= 3) {
        LightStars(number);
        co_await WaitForSeconds(StarsShownSeconds);
        HideRateMenu(&RatePopup());
    } else if (number >= 4 && number <= StarCount) {
        LightStars(number);
        ParentalGate::OpenLink(runtime(), rateURL);
        co_await WaitForSeconds(StarsShownSeconds);
        HideRateMenu(&RatePopup());
        co_await WaitForSeconds(StarsShownSeconds);
    }
    co_await NextFrame();
    StoreAnswered();
}

void Rate::NoThanks() {
    alreadyRated = 1;
    StoreAnswered();
    runtime().prefs().Save();
    HideRateMenu(&RatePopup());
}

// Closing is left to the MenuManager, so "Canvas" must be findable and carry one whenever the
// popup can be answered.
void Rate::HideRateMenu(GameObject* popup) {
    GameObject* canvas = runtime().Find(CanvasName);
    MenuManager* manager = canvas ? canvas->GetComponent<MenuManager>() : nullptr;
    if (!manager) throw MissingReference("MissingReference: no MenuManager on \"Canvas\"");
    manager->ClosePopUpMenu(popup);
}

// Only switches images on, never off. The caller keeps `number` within StarCount; a star missing
// from the popup throws, with the ones before it already lit.
void Rate::LightStars(int number) {
    Transform& popup = RatePopup().transform();
    for (int i = 1; i <= number; ++i) {
        Transform* star = popup.Find(StarPath(i));
        Image* image = star ? star->gameObject().GetComponent<Image>() : nullptr;
        if (!image)
            throw MissingReference("MissingReference: no image of star " + std::to_string(i) +
                                   " in \"PopUpRate\"");
        image->SetEnabled(true);
    }
}

void Rate::StoreAnswered() {
    runtime().prefs().SetInt(prefkeys::AlreadyRated, 1);
}

GameObject& Rate::RatePopup() {
    if (gameObject().name() == PopupName) return gameObject();
    GameObject* popup = runtime().Find(PopupName);
    if (!popup) throw MissingReference("MissingReference: no active \"PopUpRate\"");
    return *popup;
}

void Rate::DeclareCalls(CallTable& t) {
    t.Add("ShowRateMenu", &Rate::ShowRateMenu);
    t.Add("RateClicked", &Rate::RateClicked);
    t.Add("NoThanks", &Rate::NoThanks);
    t.Add("HideRateMenu", &Rate::HideRateMenu);
}

// Looks for the popup as RatePopup does but accepts its absence, since it may not be active during
// the check; the star paths are then left out.
void Rate::DeclareNames(NameCheck& names) const {
    if (const auto* animator = GetComponent<Animator>()) {
        animator->DeclarePlays(names, OpenState);
        animator->DeclareParameter(names, IsOpenParameter);
    }
    names.ScenePath(CanvasName);
    const GameObject* popup = &gameObject();
    if (popup->name() != PopupName) {
        names.ScenePath(PopupName);
        popup = runtime().Find(PopupName);
    }
    if (popup)
        for (int i = 1; i <= StarCount; ++i) names.Path(*popup, StarPath(i));
}

}  // namespace tt

#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/RunStatics.h"

namespace tt {

// The rating popup "PopUpRate", opened by the menu manager's start-up prompt. Pressing a star lights
// the stars up to it and closes the popup; four or five stars also open our store page. Any answer
// ends the prompt for good ("alreadyRated").
//
// Star i is the button "ContentHolder/StarsHolder/StarBG<i>" below the popup's body; its lit picture
// is the child "Star<i>", whose image is off until the star is lit.
class Rate : public Behaviour<Rate> {
  public:
    static constexpr int StarCount = 5;
    static constexpr float StarsShownSeconds = 0.5f;

    // Read and written by the menu manager's rating prompt as well.
    TT_RUN_STATIC(int, appStartedNumber, 0);
    TT_RUN_STATIC(int, alreadyRated, 0);

    // The web link of our store page; its query ("id=" and the identifier) becomes the store link.
    std::string rateUrlAndroid;
    // "market://details?" and that query, built at start.
    std::string rateURL;
    bool rateClicked = false;

    void Start() override;

    void ShowRateMenu();
    // A star button, 1 ... 5; only the first press counts.
    void RateClicked(int number);
    void NoThanks();
    // Closes the popup through the menu manager of "Canvas".
    void HideRateMenu(GameObject* popup);
    Routine ActivateStars(int number);

    // The store link for a store web link: its first query part behind "market://details?".
    static std::string StoreLinkFor(std::string_view webLink);

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    void LightStars(int number);
    void StoreAnswered();
    GameObject& RatePopup();
};

}  // namespace tt

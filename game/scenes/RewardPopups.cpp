#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/DynamicContentSize.h"
#include "game/menus/Menu.h"
#include "game/menus/Rate.h"
#include "game/menus/RateUs.h"
#include "game/scenes/Scenes.h"
#include "game/state/GameSettings.h"

namespace tt {

namespace {

constexpr glm::vec2 BigButton{140, 140};
constexpr glm::vec2 DayTileSize{150, 188};
constexpr float DayTileSpacing = 30;

Transform& BodyOf(GameObject& popup) {
    return *popup.transform().Find("AnimationHolder/Body");
}

GameObject& Quiet(GameObject& picture) {
    if (auto* image = picture.GetComponent<Image>()) image->raycastTarget = false;
    return picture;
}

// ---------------------------------------------------------------- rating popup

// The kit's popup controller, with the opening state named "Open": the rating component plays it by
// that name.
ControllerPtr RatePopupController() {
    const std::string name = "PopUpRate";
    ControllerPtr kit = kit::PopupController(name);
    auto clip = [&](const std::string& state) { return kit->state(kit->FindState(state)).clip; };
    auto c = std::make_shared<AnimatorController>(name + "Controller");
    c->AddState(name + "Closed", clip(name + "Closed"));
    c->AddState("Open", clip(name + "Open"));
    c->AddState(name + "Close", clip(name + "Close"));
    c->SetDefaultState(name + "Closed");
    c->AddBool("IsOpen");
    c->AddAnyStateTransition("Open").When("IsOpen", true);
    c->AddTransition("Open", name + "Close").When("IsOpen", false);
    return c;
}

// ---------------------------------------------------------------- daily reward

ControllerPtr DailyRewardController() {
    auto c = std::make_shared<AnimatorController>("DailyRewardController");
    // Waiting out of sight: nothing drawn, nothing taking presses.
    c->AddState("DailyRewardHidden", ClipBuilder("DailyRewardHidden", 0.01f)
                                         .Active("Dim", {{0, false}})
                                         .Active("AnimationHolder", {{0, false}})
                                         .Build());
    c->AddState("DailyRewardArrival",
                ClipBuilder("DailyRewardArrival", 0.45f)
                    .Active("Dim", {{0, true}})
                    .Active("AnimationHolder", {{0, true}})
                    .Scale("AnimationHolder", {{0, 0.2f}, {0.3f, 1.08f}, {0.45f, 1.0f}}, KeyMode::Smooth)
                    .GroupAlpha("Dim", {{0, 0.0f}, {0.25f, 1.0f}})
                    .Build());
    c->AddState("DailyRewardDeparting",
                ClipBuilder("DailyRewardDeparting", 0.3f)
                    .Scale("AnimationHolder", {{0, 1.0f}, {0.1f, 1.05f}, {0.3f, 0.0f}}, KeyMode::Smooth)
                    .GroupAlpha("Dim", {{0, 1.0f}, {0.3f, 0.0f}})
                    .Build());
    c->SetDefaultState("DailyRewardHidden");
    // Leaving ends out of sight; a popup that was never shown stays hidden while it "leaves".
    c->AddTransition("DailyRewardDeparting", "DailyRewardHidden").OnEnd();
    return c;
}

// Today's tile shows its own picture and breathes.
ControllerPtr DayController(Runtime& runtime) {
    auto c = std::make_shared<AnimatorController>("DayController");
    c->AddState("DayWaiting");
    c->AddState("DailyRewardDay", ClipBuilder("DailyRewardDay", 1.2f)
                                      .Loop()
                                      .Scale("", {{0, 1.0f}, {0.6f, 1.1f}, {1.2f, 1.0f}}, KeyMode::Smooth)
                                      .Sprite("Image", {{0, kit::Art(runtime, "reward_day_today")}})
                                      .Build());
    return c;
}

// Placed by its row.
GameObject& DayTile(Transform& row, int day, const ControllerPtr& controller) {
    const std::string n = std::to_string(day);
    GameObject& tile = kit::Node(row, "Day" + n, {0, 0}, DayTileSize);
    GameObject& image = kit::Stretch(tile.transform(), "Image");
    // Faded until SetActiveDay makes today's tile opaque white.
    kit::AddImage(image, "reward_day", {1, 1, 1, 0.55f}).raycastTarget = false;
    kit::Label(tile.transform(), "Label", "Day " + n, 26, {0, -20}, {120, 38}, kit::colors::Ink,
               kit::anchor::Top);
    if (day == DailyRewards::DayCount) {
        Quiet(kit::Picture(tile.transform(), "Gift", "gift_box", {0, -14}, {100, 100}));
    } else {
        const int amount = DailyRewards::DailyRewardAmount[std::size_t(day)];
        kit::Label(tile.transform(), "Amount", std::to_string(amount), 24, {0, 12}, {120, 32},
                   kit::colors::Ink, kit::anchor::Bottom);
    }
    auto& animator = tile.AddComponent<Animator>(controller);
    animator.updateMode = AnimatorUpdateMode::UnscaledTime;
    return tile;
}

constexpr int DaysPerRow = 3;

// A row of day tiles that lays itself out, as wide as its tiles, whenever it comes into view.
GameObject& DayRow(Transform& days, const std::string& name, float y) {
    static const ControllerPtr controller = [] {
        auto c = std::make_shared<AnimatorController>("DayRowController");
        c->AddState("DayRowShown", ClipBuilder("DayRowShown", 0.01f).Event(0, "SetSizeAndChildern").Build());
        return c;
    }();
    GameObject& row = kit::Node(days, name, {0, y}, {0, DayTileSize.y});
    auto& layout = row.AddComponent<DynamicContentSize>();
    layout.isVertical = false;
    layout.itemSpacing = DayTileSpacing;
    row.AddComponent<Animator>(controller).updateMode = AnimatorUpdateMode::UnscaledTime;
    return row;
}

// ---------------------------------------------------------------- rate-us panel

// The panel is switched on rather than opened, so it pops in whenever it becomes active.
ControllerPtr RateUsPanelController() {
    auto c = std::make_shared<AnimatorController>("RateUsPanelController");
    c->AddState("RateUsPanelArrive",
                ClipBuilder("RateUsPanelArrive", 0.35f)
                    .Scale("AnimationHolder", {{0, 0.2f}, {0.22f, 1.08f}, {0.35f, 1.0f}}, KeyMode::Smooth)
                    .GroupAlpha("Dim", {{0, 0.0f}, {0.2f, 1.0f}})
                    .Build());
    return c;
}

}  // namespace

// Five big stars under a happy mascot; "later" closes it until the prompt comes round again, the
// rate button counts as five stars.
GameObject& BuildRatePopup(Transform& popups) {
    GameObject& popup = kit::Popup(popups, "PopUpRate", {600, 720});
    popup.GetComponent<Animator>()->SetController(RatePopupController());
    popup.AddComponent<Menu>();
    auto& rate = popup.AddComponent<Rate>();
    // Our store page on the web; its query names the application.
    rate.rateUrlAndroid =
        "https://toothtown.example/details?id=" + std::string(GameSettings::Get().applicationId);

    Transform& body = BodyOf(popup);
    Quiet(kit::Picture(body, "Mascot", "rate_mascot", {0, 110}, {260, 260}, kit::anchor::Top));
    kit::Label(body, "Title", "Do you like Tooth Town?", 42, {0, -170}, {540, 70}, kit::colors::Ink,
               kit::anchor::Top);

    GameObject& content = kit::Node(body, "ContentHolder", {0, 10}, {560, 120});
    GameObject& stars = kit::Stretch(content.transform(), "StarsHolder");
    for (int i = 1; i <= Rate::StarCount; ++i) {
        const std::string n = std::to_string(i);
        GameObject& star = kit::MakeButton(stars.transform(), "StarBG" + n, "star_empty",
                                           {float(i - 3) * 100, 0}, {96, 96}, &popup, "RateClicked", i);
        GameObject& lit = kit::Stretch(star.transform(), "Star" + n);
        Image& image = kit::AddImage(lit, "star_full");
        image.raycastTarget = false;
        image.preserveAspect = true;
        image.SetEnabled(false);
    }

    kit::MakeButton(body, "LaterButton", "btn_close", {-120, 100}, BigButton, &popup, "HideRateMenu",
                    Ref<GameObject>(popup), kit::anchor::Bottom);
    kit::Label(body, "LaterLabel", "Later", 30, {-120, 56}, {180, 40}, kit::colors::Ink, kit::anchor::Bottom);
    kit::MakeButton(body, "RateButton", "btn_rate", {120, 100}, BigButton, &popup, "RateClicked",
                    Rate::StarCount, kit::anchor::Bottom);
    kit::Label(body, "RateLabel", "Rate", 30, {120, 56}, {180, 40}, kit::colors::Ink, kit::anchor::Bottom);
    return popup;
}

// Six day tiles with today's lit, the coins counting up above the collect button, and on the sixth
// day a gift to open instead.
GameObject& BuildDailyRewardsPopup(Transform& popups) {
    GameObject& popup = kit::Popup(popups, "DailyReward", {620, 940});
    popup.GetComponent<Animator>()->SetController(DailyRewardController());
    // Active from the start, so that the day counting runs when the menu is built; the hidden state
    // keeps it out of sight until a reward is due.
    popup.SetActive(true);
    popup.transform().Find("Dim")->gameObject().SetActive(false);
    popup.transform().Find("AnimationHolder")->gameObject().SetActive(false);

    Transform& body = BodyOf(popup);
    kit::Label(body, "Title", "Your daily gift!", 46, {0, -58}, {540, 70}, kit::colors::Ink,
               kit::anchor::Top);

    GameObject& days = kit::Node(body, "Days", {0, 80}, {540, 400});
    const ControllerPtr dayController = DayController(popup.runtime());
    for (int row = 0; row < 2; ++row) {
        GameObject& tiles =
            DayRow(days.transform(), "Row" + std::to_string(row + 1), row == 0 ? 105.0f : -105.0f);
        // A row puts its first child at the right end; the days read from the left.
        for (int day = (row + 1) * DaysPerRow; day > row * DaysPerRow; --day)
            DayTile(tiles.transform(), day, dayController);
    }

    GameObject& coins = kit::Node(body, "CoinsHolder", {0, -215}, {360, 100});
    GameObject& counter = kit::Stretch(coins.transform(), "AnimationHolder");
    Quiet(kit::Picture(counter.transform(), "Coin", "coin", {-120, 0}, {90, 90}));
    kit::Label(counter.transform(), "Text", "0", 56, {40, 0}, {220, 90});
    kit::MakeButton(coins.transform(), "CollectButton", "btn_yes", {0, -135}, {150, 150}, &popup,
                    "TakeReward");
    // What the coins are for: a sticker to buy.
    Quiet(kit::Picture(body, "CoinsBuy", "sticker_rainbow", {212, -215}, {80, 80}));

    GameObject& sixth = kit::Node(body, "SixthDayOffer", {0, -280}, {540, 240});
    kit::Label(sixth.transform(), "Title", "Open your gift!", 38, {0, 95}, {500, 50});
    GameObject& gift = kit::MakeButton(sixth.transform(), "OpenGift", "gift_box", {0, -30}, {170, 170},
                                       &popup, "TakeSixthReward");
    gift.GetComponent<Button>()->AddAction(popup, "HideAfterSixtDay");
    sixth.SetActive(false);

    auto& rewards = popup.AddComponent<DailyRewards>();
    rewards.coinOffer = coins;
    rewards.sixthDayOffer = sixth;
    return popup;
}

// The rate-us panel "RateUsPanel" of the main menu, returned to be switched on and off, and beside it
// the object "RateUs" that stays active: its component counts the menu's starts and answers the
// panel's buttons.
GameObject& BuildRateUsPanel(Transform& parent) {
    GameObject& holder = kit::Node(parent, "RateUs", {0, 0}, {0, 0});
    auto& rateUs = holder.AddComponent<RateUs>();

    GameObject& panel = kit::Popup(parent, "RateUsPanel", {600, 460}, "popup_panel_small");
    panel.GetComponent<Animator>()->SetController(RateUsPanelController());
    Transform& body = BodyOf(panel);
    Quiet(kit::Picture(body, "Mascot", "rate_mascot", {0, 130}, {220, 220}, kit::anchor::Top));
    kit::Label(body, "Title", "Do you like Tooth Town?", 40, {0, 75}, {540, 64});
    for (int i = 0; i < 5; ++i)
        Quiet(kit::Picture(body, "Star" + std::to_string(i + 1), "star_full", {float(i - 2) * 62, 8},
                           {56, 56}));

    GameObject& rate = kit::MakeButton(body, "RateButton", "btn_rate", {110, 50}, BigButton, &holder,
                                       "GoingToStore", {}, kit::anchor::Bottom);
    rate.GetComponent<Button>()->AddAction(holder, "HideAllPanel");
    kit::MakeButton(body, "LaterButton", "btn_close", {-110, 50}, BigButton, &holder, "HideAllPanel", {},
                    kit::anchor::Bottom);

    rateUs.oth = panel;
    return panel;
}

}  // namespace tt

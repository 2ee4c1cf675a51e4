/*
 * Assembles the cross-promotion pieces of the game: two panels that show one app, a scrolling list
 * in a popup, and a switch over a set of panels. The objects that carry handlers are put together
 * while inactive, given their descriptor address and built-in defaults, and switched on last,
 * because a handler starts as soon as it is enabled. Presses travel by method name to the object
 * holding the component that answers. The panels have to exist before the switch, which takes
 * pointers to them.
 */
#include "game/scenes/PromoPanels.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Menu.h"
#include "game/promo/MoreAppsHandler.h"
#include "game/promo/MoreAppsPage.h"
#include "game/promo/PromoHandler.h"
#include "game/promo/PromoPanelHandler.h"
#include "game/promo/PromoSwitch.h"
#include "game/state/GameSettings.h"

namespace tt::promopanels {

namespace {

// Our own apps, shown until a descriptor brings the current list. The first is the panels' default.
struct SampleApp {
    const char* art;
    const char* name;
    const char* id;
};
// Order matters for the first entry: both panels take their starting picture from it, while their
// starting link comes from promoDefaultAppId in the settings. Change the two together, or the
// picture and the link name different apps.
constexpr SampleApp SampleApps[] = {
    {"promo_app_bubblebath", "Bubble Bath", "com.toothtown.bubblebath"},
    {"promo_app_puppyvet", "Puppy Vet", "com.toothtown.puppyvet"},
    {"promo_app_bakery", "Little Bakery", "com.toothtown.bakery"},
    {"promo_app_garden", "Flower Garden", "com.toothtown.garden"},
};

constexpr glm::vec2 RowSize{540, 150};
constexpr float RowGap = 16;

// The handlers start when their panel is enabled: the panel is built switched off and comes on once
// it is wired, unless a grown-up switched the promotions off.
void SwitchOnUnlessOff(GameObject& panel) {
    panel.SetActive(!PromoHandler::PromotionsOff(panel.runtime()));
}

// Fits handler types that have configFileUrl, link and PromoImage. Call it while the panel is
// still inactive, so that the handler finds all three set when it starts. The handler sits on the
// panel itself because the picture's "GoToLink" press is sent there.
template <class Handler>
Handler& PanelHandler(GameObject& panel, GameObject& picture) {
    auto& handler = panel.AddComponent<Handler>();
    handler.configFileUrl = GameSettings::Get().PromoDescriptorUrl();
    handler.link = std::string(GameSettings::Get().promoDefaultAppId);
    handler.PromoImage = picture;
    return handler;
}

// The pattern for the list's rows, left inactive so that it doesn't show as a row itself. The
// button gets no action here; icon, name and button are handed on through the MoreAppsItemView.
// Across the 540 width the icon takes 20 to 140, the name 160 to 390 and the button 400 to 520.
GameObject& RowTemplate(Transform& parent) {
    GameObject& row = kit::Node(parent, "MoreAppsRow", {0, 0}, RowSize);
    kit::AddImage(row, "", {1, 1, 1, 0.75f}).raycastTarget = false;
    GameObject& icon = kit::Node(row.transform(), "Icon", {20, 0}, {120, 120}, kit::anchor::Left);
    Image& iconImage = kit::AddImage(icon, "");
    iconImage.raycastTarget = false;
    iconImage.preserveAspect = true;
    GameObject& name = kit::Label(row.transform(), "AppName", "", 34, {160, 0}, {230, 110}, kit::colors::Ink,
                                  kit::anchor::Left);
    GameObject& get = kit::MakeButton(row.transform(), "GetButton", "btn_next", {-20, 0}, {120, 120}, nullptr,
                                      {}, {}, kit::anchor::Right);
    auto& view = row.AddComponent<MoreAppsItemView>();
    view.icon = iconImage;
    view.appName = *name.GetComponent<Text>();
    view.btn = *get.GetComponent<Button>();
    row.SetActive(false);
    return row;
}

}  // namespace

GameObject& Small(Transform& parent) {
    GameObject& panel = kit::Node(parent, "NativeAdsPanel", {-215, 60}, {200, 200});
    panel.SetActive(false);
    kit::AddImage(panel, "message_panel").raycastTarget = false;
    GameObject& picture = kit::MakeButton(panel.transform(), "PromoImage", SampleApps[0].art, {0, 0},
                                          {160, 160}, &panel, "GoToLink");
    picture.GetComponent<Image>()->preserveAspect = true;
    PanelHandler<NativeAdsHandler>(panel, picture);
    SwitchOnUnlessOff(panel);
    return panel;
}

// Returns the panel, not the canvas around it. Switching promotions off therefore hides only the
// panel, and the canvas goes on following its parent.
GameObject& Large(Runtime& runtime, Transform& parent) {
    GameObject& root = runtime.CreateObjectWith<RectTransform>("SelfCrossPromoCanvas", &parent);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = 20;
    // Above the pause panel, clear of its badge and buttons.
    GameObject& panel =
        kit::Node(root.transform(), "SelfCrossPromoPanel", {0, -16}, {560, 204}, kit::anchor::Top);
    panel.SetActive(false);
    kit::AddImage(panel, "message_panel").raycastTarget = false;
    GameObject& picture = kit::MakeButton(panel.transform(), "PromoImage", SampleApps[0].art, {-110, 0},
                                          {170, 170}, &panel, "GoToLink");
    picture.GetComponent<Image>()->preserveAspect = true;
    // The same link once more as a big arrow beside the picture, for a thumb that misses it.
    kit::MakeButton(panel.transform(), "GetButton", "btn_next", {120, 0}, {140, 140}, &panel, "GoToLink");
    PanelHandler<SelfCrossPromotionHandler>(panel, picture);
    SwitchOnUnlessOff(panel);
    return panel;
}

// The popup holds what is seen, the page what fills it. The page lies outside the popup, so
// closing the popup doesn't switch the page off.
GameObject& MoreApps(Transform& parent, Transform& popups, GameObject& canvas, GameObject& button) {
    GameObject& popup = kit::Popup(popups, "PopUpMoreApps", {640, 1040});
    popup.AddComponent<Menu>();
    Transform& body = *popup.transform().Find("AnimationHolder/Body");
    GameObject& badge = kit::Picture(body, "Badge", "btn_more_games", {0, -30}, {130, 130}, kit::anchor::Top);
    badge.GetComponent<Image>()->raycastTarget = false;
    kit::MakeButton(body, "CloseButton", "btn_close", {-20, -20}, {110, 110}, &canvas, "ClosePopUpMenu",
                    Ref<GameObject>(popup), kit::anchor::TopRight);

    GameObject& view = kit::Node(body, "ScrollView", {0, -40}, {RowSize.x, 800});
    kit::AddImage(view, "", {1, 1, 1, 0});  // takes the swipes between rows
    view.AddComponent<RectMask2D>();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.movementType = ScrollRect::MovementType::Elastic;
    // Starts with no height and hangs from the top, so it grows downwards as the fitter takes the
    // grid's preferred height. Four rows need 4 * 150 + 3 * 16 = 648 and fit the 800-high view; a
    // fifth makes 814 and has to scroll.
    GameObject& content = kit::Node(view.transform(), "Content", {0, 0}, {RowSize.x, 0}, kit::anchor::Top);
    scroll.content = kit::Rect(content);
    auto& grid = content.AddComponent<GridLayoutGroup>();
    grid.cellSize = RowSize;
    grid.spacing = {0, RowGap};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;

    GameObject& page = kit::Node(parent, "MoreAppsPage", {0, 0}, {10, 10});
    // Stays off until the list has its row template, the loader its fallback apps and the handler
    // its address and button.
    page.SetActive(false);
    auto& list = page.AddComponent<MoreAppsScrollController>();
    // The template is a child of the page rather than of the content, which keeps it out of the
    // grid's children.
    list._itemPrefab = RowTemplate(page.transform());
    list._fitter = content;
    list.maxNameCharacters = 22;  // two lines of the row's name at most
    auto& loader = page.AddComponent<MoreAppsItemLoader>();
    Runtime& runtime = parent.runtime();
    for (const SampleApp& app : SampleApps)
        loader.AndroidApps.push_back({kit::Art(runtime, app.art), app.name, app.id});
    // Ourselves too, as a descriptor may list us: the list leaves the running application out.
    loader.AndroidApps.push_back(
        {kit::Art(runtime, "logo_tooth"), "Tooth Town", std::string(GameSettings::Get().applicationId)});
    auto& handler = page.AddComponent<MoreAppsHandler>();
    handler.configFileUrl = GameSettings::Get().PromoDescriptorUrl();
    handler._moreAppsBtn = button;
    button.GetComponent<Button>()->AddAction(canvas, "ShowPopUpMenu", Ref<GameObject>(popup));
    page.SetActive(true);
    return popup;
}

// The button is both the switch and its own picture: PromoSwitch sits on it, receives its
// "AskToSwitch" press and holds the sprites for both states. The panels are kept as plain
// pointers, in the order given.
GameObject& Switch(Transform& parent, std::initializer_list<GameObject*> panels) {
    Runtime& runtime = parent.runtime();
    // Right of the play button, clear of the menu's other buttons.
    GameObject& button = kit::MakeButton(parent, "PromoSwitch", "btn_promos_on", {290, -15}, {110, 110});
    auto& promoSwitch = button.AddComponent<PromoSwitch>();
    button.GetComponent<Button>()->AddAction(button, "AskToSwitch");
    for (GameObject* panel : panels) promoSwitch.panels.push_back(panel);
    promoSwitch.picture = button;
    promoSwitch.onSprite = kit::Art(runtime, "btn_promos_on");
    promoSwitch.offSprite = kit::Art(runtime, "btn_promos_off");
    return button;
}

}  // namespace tt::promopanels

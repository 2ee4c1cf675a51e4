#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Menu.h"
#include "game/minigames/popups/DecorationCount.h"
#include "game/minigames/popups/PopupItem.h"
#include "game/minigames/popups/StickerLock.h"
#include "game/minigames/popups/ToothGapPopups.h"
#include "game/minigames/popups/ToothPopup.h"
#include "game/scenes/LevelToolKit.h"
#include "game/tools/ColorStickerSelector.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/StickerTool.h"

namespace tt::levelscene {

namespace {

constexpr int PliersItem = 3;
constexpr int StickersItem = 13;
constexpr int BracesItem = 14;
constexpr int ColoursItem = 15;
constexpr int ThermometerItem = 17;

// Entries are big cards a child cannot miss, in rows of three.
constexpr glm::vec2 EntrySize{160, 160};
constexpr float EntryStep = 184;

constexpr const char* Stickers[] = {"star_full",     "heart",        "sticker_flower",
                                    "sticker_smile", "sticker_fish", "sticker_moon"};
// The stickers the daily gifts' coins buy, with their prices (a coin picture a hundred).
struct ExtraSticker {
    const char* art;
    int price;
};
constexpr ExtraSticker ExtraStickers[] = {{"sticker_rainbow", 100}, {"sparkle", 200}, {"gift_box", 300}};
// Room at the top of the sticker popup for the purse's coins.
constexpr float PurseRoom = 80;
constexpr int PurseCoins = 8;

// Each colour with a shape of its own, so that no child needs to tell the colours apart to choose.
struct ToothColour {
    glm::vec4 color;
    const char* shape;
};
constexpr ToothColour Colours[] = {
    {{1, 1, 1, 1}, "shape_circle"},           {{1, 0.62f, 0.78f, 1}, "shape_heart"},
    {{0.55f, 0.80f, 1, 1}, "shape_triangle"}, {{0.55f, 0.92f, 0.66f, 1}, "shape_square"},
    {{1, 0.88f, 0.35f, 1}, "shape_star"},     {{0.78f, 0.64f, 1, 1}, "shape_diamond"},
};

constexpr const char* BracesDesigns[] = {"braces_silver", "braces_rainbow", "braces_hearts"};
constexpr const char* NewTeeth[] = {"tooth", "tooth_gold", "tooth_sparkly"};

glm::vec2 GridPlace(int i, int count) {
    const int perRow = 3;
    const int rows = (count + perRow - 1) / perRow;
    const int row = i / perRow;
    const int column = i % perRow;
    return {(float(column) - 1) * EntryStep, (float(rows - 1) / 2 - float(row)) * EntryStep - 20};
}

// A popup of `count` entries on cards, laid out in rows of three below `topRoom`; returns the entries'
// holder.
Transform& EntryPopup(const ItemPlaces& s, const std::string& name, int count, GameObject*& popup,
                      float topRoom = 0) {
    const int rows = (count + 2) / 3;
    popup = &kit::Popup(s.popups, name, {620, 150 + float(rows) * EntryStep + topRoom});
    popup->AddComponent<Menu>();
    Transform& body = *popup->transform().Find("AnimationHolder/Body");
    const glm::vec2 below{0, -topRoom / 2};
    for (int i = 0; i < count; ++i)
        kit::Picture(body, "Card" + std::to_string(i + 1), "popup_entry", GridPlace(i, count) + below,
                     EntrySize + 24.0f)
            .GetComponent<Image>()
            ->raycastTarget = false;
    return kit::Node(body, "Entries", below, {10, 10}).transform();
}

GameObject& Quiet(GameObject& o) {
    o.GetComponent<Image>()->raycastTarget = false;
    return o;
}

// The coins the child has, as pictures along the popup's top.
std::vector<Ref<GameObject>> Purse(GameObject& popup) {
    Transform& body = *popup.transform().Find("AnimationHolder/Body");
    GameObject& purse =
        kit::Node(body, "Purse", {0, -30 - PurseRoom / 2}, {PurseCoins * 56.0f, 56}, kit::anchor::Top);
    std::vector<Ref<GameObject>> coins;
    for (int i = 0; i < PurseCoins; ++i)
        coins.emplace_back(Quiet(kit::Picture(purse.transform(), "Coin" + std::to_string(i + 1), "coin",
                                              {(float(i) - (PurseCoins - 1) / 2.0f) * 56, 0}, {50, 50})));
    return coins;
}

// The cover of a sticker still to buy, in its entry's place: the sticker greyed, a lock, the price.
StickerLock& LockedSticker(Transform& entries, GameObject& entry, const ExtraSticker& extra,
                           glm::vec2 place) {
    GameObject& cover =
        kit::MakeButton(entries, "LockedSticker", extra.art, place, EntrySize - 20.0f, nullptr);
    Image& picture = *cover.GetComponent<Image>();
    picture.preserveAspect = true;
    picture.color = {0.55f, 0.55f, 0.6f, 0.75f};
    cover.GetComponent<Button>()->AddAction(&cover, "Buy");
    Quiet(kit::Picture(cover.transform(), "Lock", "lock", {46, 40}, {56, 56}));
    auto& lock = cover.AddComponent<StickerLock>();
    lock.sticker = extra.art;
    lock.price = extra.price;
    lock.entry = entry;
    const int coins = extra.price / StickerLock::CoinsPerPicture;
    for (int c = 0; c < coins; ++c)
        lock.priceCoins.emplace_back(
            Quiet(kit::Picture(cover.transform(), "Price" + std::to_string(c + 1), "coin",
                               {(float(c) - float(coins - 1) / 2) * 42, -50}, {40, 40})));
    entry.SetActive(false);
    return lock;
}

// An entry button over card i; its picture is the variant.
GameObject& Entry(Transform& entries, const std::string& name, const std::string& art, int i, int count) {
    GameObject& o = kit::MakeButton(entries, name, art, GridPlace(i, count), EntrySize - 20.0f);
    o.GetComponent<Image>()->preserveAspect = true;
    return o;
}

PopupItem& AddPopupItem(GameObject& entry, GameObject& tool, GameObject& popup) {
    auto& item = entry.AddComponent<PopupItem>();
    item.itemForThisPopup = tool;
    item.popup = popup;
    entry.GetComponent<Button>()->AddAction(&entry, "PopupItemClicked");
    return item;
}

// The sticker or colouring tool: a tap opens its popup, a drag decorates the teeth it passes over.
GameObject& DecoratingTool(Tools& b, const std::string& name, const std::string& art, bool stickers) {
    GameObject& o = ToolObject(b.s, name, art, {b.d + 200, PageRowY}, Fx::Sparkle);
    auto& drag = *o.GetComponent<ItemDragScript>();
    drag.scaleWhenGrabbed = true;
    drag.scaleVector = {1.25f, 1.25f, 1};
    drag.selectorType = true;
    // The sample: the sticker it puts on, or the colour of its paint.
    GameObject& sample = kit::Node(o.transform(), "Sample", {-34, 36}, {58, 58});
    Image& image = kit::AddImage(sample, stickers ? "star_full" : "paint_blob");
    image.raycastTarget = false;
    image.preserveAspect = true;
    auto& tool = o.AddComponent<StickerTool>();
    tool.isStickerTool = stickers;
    tool.stickerImageHolder = image;
    auto& count = o.AddComponent<DecorationCount>();
    count.finishedUsingItemMarkHolder = DoneMark(o);
    GameObject& hint = kit::Node(o.transform(), "TapHint", {36, -44}, {70, 70});
    kit::AddImage(hint, "hand_pointer").raycastTarget = false;
    hint.AddComponent<Animator>(TapHintController());
    count.hint = hint;
    return o;
}

// Two selector buttons between the phase row's two places, for a quick choice without the popup.
void Selectors(Tools& b, GameObject& tool, bool stickers) {
    for (int i = 0; i < 2; ++i) {
        GameObject& button = kit::MakeButton(b.s.items, tool.name() + "Selector" + std::to_string(i + 1),
                                             "popup_entry", {0, 0}, {100, 100});
        button.transform().SetLocalPosition({b.d + (i == 0 ? -54.0f : 54.0f), PageRowY, 0});
        auto& selector = button.AddComponent<ColorStickerSelector>();
        selector.tool = tool;
        selector.isSticker = stickers;
        GameObject& picture = kit::Node(button.transform(), "Picture", {0, 0}, {70, 70});
        Image& image = kit::AddImage(picture, "");
        image.raycastTarget = false;
        image.preserveAspect = true;
        if (stickers) {
            selector.stickerSprite = kit::Art(b.s.runtime, Stickers[i + 1]);
            image.sprite = selector.stickerSprite;
        } else {
            const ToothColour& c = Colours[i + 1];
            selector.toothColor = c.color;
            image.sprite = kit::Art(b.s.runtime, "tooth");
            image.color = c.color;
            kit::Picture(picture.transform(), "Shape", c.shape, {0, -6}, {30, 30})
                .GetComponent<Image>()
                ->raycastTarget = false;
        }
        Button& click = *button.GetComponent<Button>();
        click.AddAction(&button, "SetStickerOrColor");
        click.AddAction(&b.s.canvas, "PlayButtonClickSound");
        click.AddAction(&tool, "Chosen");
    }
}

void StickerTool13(Tools& b) {
    GameObject& tool = DecoratingTool(b, "Stickers", "tool_stickers", true);
    GameObject* popup = nullptr;
    const int free = int(std::size(Stickers));
    const int count = free + int(std::size(ExtraStickers));
    Transform& entries = EntryPopup(b.s, "StickerPopup", count, popup, PurseRoom);
    const auto purse = Purse(*popup);
    for (int i = 0; i < count; ++i) {
        const char* art = i < free ? Stickers[i] : ExtraStickers[i - free].art;
        GameObject& entry = Entry(entries, PopupItem::StickerEntry, art, i, count);
        AddPopupItem(entry, tool, *popup).popupItemSprite = kit::Art(b.s.runtime, art);
        entry.GetComponent<Button>()->AddAction(&tool, "Chosen");
        if (i >= free)
            LockedSticker(entries, entry, ExtraStickers[i - free], GridPlace(i, count)).purse = purse;
    }
    tool.GetComponent<ItemDragScript>()->selectorPopup = *popup;
    Selectors(b, tool, true);
    b.Put(StickersItem, tool);
}

void ColouringTool15(Tools& b) {
    GameObject& tool = DecoratingTool(b, "Colours", "tool_colours", false);
    GameObject* popup = nullptr;
    const int count = int(std::size(Colours));
    Transform& entries = EntryPopup(b.s, "ColourPopup", count, popup);
    for (int i = 0; i < count; ++i) {
        GameObject& entry = Entry(entries, PopupItem::ColorEntry, "tooth", i, count);
        entry.GetComponent<Image>()->color = Colours[i].color;
        kit::Picture(entry.transform(), "Shape", Colours[i].shape, {0, -14}, {56, 56})
            .GetComponent<Image>()
            ->raycastTarget = false;
        AddPopupItem(entry, tool, *popup).popupItemColor = Colours[i].color;
        entry.GetComponent<Button>()->AddAction(&tool, "Chosen");
    }
    tool.GetComponent<ItemDragScript>()->selectorPopup = *popup;
    Selectors(b, tool, false);
    b.Put(ColoursItem, tool);
}

// The braces, dropped onto a front tooth, ask which design to fit there.
void BracesPopup(Tools& b) {
    GameObject& braces = b.out.allItems[std::size_t(BracesItem)].Require();
    auto& hold = *braces.GetComponent<HoldItemOverItem>();
    GameObject* popup = nullptr;
    const int count = int(std::size(BracesDesigns));
    Transform& entries = EntryPopup(b.s, "BracesPopup", count, popup);
    Transform& body = *popup->transform().Find("AnimationHolder/Body");
    for (int i = 0; i < count; ++i) {
        // Each design shown on a tooth, as it will be worn.
        kit::Picture(*body.Find("Card" + std::to_string(i + 1)), "Tooth", "tooth", {0, 0}, {110, 138})
            .GetComponent<Image>()
            ->raycastTarget = false;
        GameObject& entry = Entry(entries, PopupItem::BracesEntry, BracesDesigns[i], i, count);
        AddPopupItem(entry, braces, *popup).popupItemSprite = kit::Art(b.s.runtime, BracesDesigns[i]);
    }
    hold.opensPopup = true;
    hold.itemPopup = *popup;
    // The design goes onto the tooth last touched: leaving it must not forget which one that was.
    hold.itemAnimatedWhenOverItem = false;
}

// The thermometer flies into the mouth, takes the temperature and shows that all is well.
void Thermometer17(Tools& b) {
    SpotLook mouth{.size = {200, 150}};
    Built thermometer = MakeHoldTool(b.s, {.name = "Thermometer",
                                           .art = "tool_thermometer",
                                           .fx = Fx::Sparkle,
                                           .places = {{0, MouthOnScreenY}},
                                           .count = 1,
                                           .look = mouth,
                                           .sound = "ThermometerSound"});
    // Its sparkle would show over the reading it opens.
    thermometer.hold->itemParticlePlayWhenOverItem = false;
    thermometer.hold->justDragToAppropriatePlace = true;
    thermometer.hold->opensPopup = true;
    thermometer.hold->goesToAppropriatePositionAndAnimate = true;
    GameObject& popup = kit::Popup(b.s.popups, "ThermometerPopup", {480, 520});
    popup.AddComponent<Menu>();
    Transform& body = *popup.transform().Find("AnimationHolder/Body");
    GameObject& entry =
        kit::MakeButton(body, PopupItem::ThermometerEntry, "thermometer_good", {0, 0}, {260, 300});
    AddPopupItem(entry, *thermometer.object, popup);
    // A tap on the reading goes on.
    GameObject& hint = kit::Node(entry.transform(), "TapHint", {90, -110}, {90, 90});
    kit::AddImage(hint, "hand_pointer").raycastTarget = false;
    hint.AddComponent<Animator>(TapHintController());
    // The flight locked every tool when the popup opened; the reading lets them go again.
    entry.GetComponent<Button>()->AddAction(thermometer.object, "EnableMovementForAllItems");
    thermometer.hold->itemPopup = popup;
    b.Put(ThermometerItem, *thermometer.object);
}

// Once the pliers have pulled the rotten teeth, a child picks a new tooth for each gap.
void ToothPopups(Tools& b) {
    GameObject& pliers = b.out.allItems[std::size_t(PliersItem)].Require();
    auto& clamp = *pliers.GetComponent<HoldItemOverItem>();
    auto& opener = pliers.AddComponent<ToothGapPopups>();
    opener.clampItem = clamp;
    for (const char* name : {ToothPopup::FirstPopup, ToothPopup::SecondPopup}) {
        GameObject* popup = nullptr;
        const int count = int(std::size(NewTeeth));
        Transform& entries = EntryPopup(b.s, name, count, popup);
        // Below the mouth, so that the gap it fills stays in sight.
        kit::Rect(popup->transform().Find("AnimationHolder")->gameObject()).SetAnchoredPosition({0, -250});
        for (int i = 0; i < count; ++i) {
            GameObject& entry =
                Entry(entries, std::string("NewTooth") + std::to_string(i + 1), NewTeeth[i], i, count);
            auto& choice = entry.AddComponent<ToothPopup>();
            choice.clampItem = clamp;
            choice.popup = *popup;
            entry.GetComponent<Button>()->AddAction(&entry, "ToothSelected");
        }
        (std::string(name) == ToothPopup::FirstPopup ? opener.toothOnePopup : opener.toothTwoPopup) = *popup;
    }
}

GameObject& Trigger(GameObject& o, glm::vec2 size, const char* tag) {
    o.SetTag(tag);
    o.AddComponent<BoxCollider2D>(size).isTrigger = true;
    return o;
}

}  // namespace

void DecorableTooth(GameObject& tooth, glm::vec2 size) {
    Trigger(tooth, size * 0.8f, StickerTool::ToothTag);
    GameObject& place = kit::Node(tooth.transform(), "StickerPlace", {0, -size.y * 0.08f}, size * 0.6f);
    Image& image = kit::AddImage(place, "sticker_place");
    image.raycastTarget = false;
    image.preserveAspect = true;
    Trigger(place, size * 0.6f, StickerTool::StickerTag);
}

void NewToothPlace(GameObject& rottenTooth, glm::vec2 size) {
    GameObject& tooth = kit::Stretch(rottenTooth.transform(), ToothPopup::NewTooth);
    kit::Picture(tooth.transform(), "Glow", "sparkle", {0, 0}, size * 1.4f)
        .GetComponent<Image>()
        ->raycastTarget = false;
    GameObject& picture = kit::Node(tooth.transform(), "Picture", {0, 0}, size);
    kit::AddImage(picture, "tooth").raycastTarget = false;
    DecorableTooth(picture, size);
    picture.GetComponent<BoxCollider2D>()->SetEnabled(false);
    picture.transform().GetChild(0)->gameObject().GetComponent<BoxCollider2D>()->SetEnabled(false);
    tooth.SetActive(false);
}

void Popups(Tools& b) {
    StickerTool13(b);
    ColouringTool15(b);
    BracesPopup(b);
    Thermometer17(b);
    ToothPopups(b);
}

}  // namespace tt::levelscene

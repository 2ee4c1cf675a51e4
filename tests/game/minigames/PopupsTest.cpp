/*
 * Checks, through a scripted pointer, what a choice in a popup does to the tool behind it, to the
 * spot that tool worked on and to the other tools' locks. Each test sets up its objects inside the
 * scene's Load callback and keeps pointers to them. It then presses, carries and releases through
 * the ToolScene and reads the resulting sprites, colours, flags and counts. Popups open and close
 * over several frames, so steps that depend on them go through Until or Choose instead of checking
 * at once. ItemDragScript's colorIt and sticker are read through the class, so they do not belong
 * to one tool.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Menu.h"
#include "game/minigames/popups/DecorationCount.h"
#include "game/minigames/popups/PopupItem.h"
#include "game/minigames/popups/ToothGapPopups.h"
#include "game/minigames/popups/ToothPopup.h"
#include "game/tools/ColorStickerSelector.h"
#include "game/tools/StickerTool.h"
#include "game/tools/TargetItem.h"
#include "game/tools/fixtures/ToolScene.h"

// The selection popups' entries (tool variants, replacement teeth), the decorating tools they serve
// and the buttons beside those tools, on a small treatment scene through the player's pointer.

namespace tt {
namespace {

using test::Spot;
using test::Tool;
using test::ToolScene;

// Checks the condition before each frame and once more after the last, so a condition that already
// holds costs no frame. A limit of 10 means at most 10 frames and 11 checks. Running out of frames
// only returns false, so the caller has to wrap the call in an expectation for a timeout to fail
// the test.
bool Until(ToolScene& s, const std::function<bool()>& done, int frames = 120) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        s.Frames(1);
    }
    return done();
}

// Makes a new sprite on each call. The tests compare sprite pointers, so a match means the very
// same picture was handed on, not just one with an equal name.
SpritePtr Picture(const std::string& name) {
    return std::make_shared<Sprite>(Sprite{.name = name});
}

// An entry button of `popup`, named for its kind, with its picture.
GameObject& Entry(ToolScene& s, GameObject& popup, const std::string& name, glm::vec2 at) {
    // The path must exist, because the result of Find is dereferenced without a check. The popup
    // therefore has to have an AnimationHolder with a Body under it, as the popups from AddPopup
    // do.
    Transform& body = *popup.transform().Find("AnimationHolder/Body");
    GameObject& o = kit::MakeButton(body, name, "", at, {120, 120});
    (void)s;
    return o;
}

// Wires an entry the way a click needs it: the tool it serves, the popup it sits in, and the
// button action that calls PopupItemClicked by name. The kind is passed on only as the button
// object's name. Pictures, colours and waits are left for the caller to set on the returned entry.
PopupItem& VariantEntry(ToolScene& s, GameObject& popup, const std::string& kind, GameObject& tool,
                        glm::vec2 at = {0, 0}) {
    GameObject& o = Entry(s, popup, kind, at);
    auto& entry = o.AddComponent<PopupItem>();
    entry.itemForThisPopup = tool;
    entry.popup = popup;
    o.GetComponent<Button>()->AddAction(&o, "PopupItemClicked");
    return entry;
}

// Taps an entry once its popup has opened.
void Choose(ToolScene& s, const GameObject& entry) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the later checks of
    // that test still run and may fail as a consequence of the popup not opening.
    ASSERT_TRUE(Until(s, [&] { return s.menus->popupFullyOpened; })) << "the popup did not open";
    s.Press(entry);
    s.Release();
    // Checks made right after Choose therefore see the state two frames after the release, which
    // is what the tests mean by an immediate effect.
    s.Frames(2);
}

// The four front teeth whose turn a fitted picture assumes, turned away to show they are set back.
void FrontTeeth(ToolScene& f) {
    for (const char* row : {"TeethLowerRowHolder", "TeethUpperRowHolder"}) {
        GameObject& holder = kit::Node(f.mouth->transform(), row, {0, 500}, {10, 10});
        // Both rows use the same two tooth names, so a tooth is only identified together with its
        // row, which is why Yaw takes both.
        for (const char* tooth : {"TeethUpLeft1", "TeethUpRight1"})
            kit::Node(holder.transform(), tooth).transform().SetLocalEulerAngles({0, 90, 30});
    }
}

// Gives the turn about the vertical axis in degrees. The row is looked up in the whole runtime and
// the tooth below that row. Both must exist, so FrontTeeth has to have run in the scene's Load.
float Yaw(ToolScene& s, const char* row, const char* tooth) {
    return s.h.runtime.Find(row)->transform().Find(tooth)->localEulerAngles().y;
}

// ---------------------------------------------------------------- variant entries

TEST(PopupItemVariant, ABracesEntryFitsTheActiveSpotAndASelectorItemAlsoShowsTheChoice) {
    // The same choice is reached by two routes, each in a fresh scene. With selector false,
    // dropping the tool on its spot opens the popup through itemPopup. With selector true, a tap
    // on the tool opens it through selectorPopup, and the tool also has a picture of its own that
    // must follow the choice.
    for (bool selector : {false, true}) {
        SCOPED_TRACE(selector ? "selector item" : "item that opens the popup");
        ToolScene s({.phaseQuests = {1}});
        Tool braces;
        Spot tooth;
        GameObject* popup = nullptr;
        PopupItem* entry = nullptr;
        Image* shown = nullptr;
        s.Load([&](ToolScene& f) {
            FrontTeeth(f);
            tooth = f.AddSpot("FrontTooth", {0, 100});
            braces = f.AddTool("Braces", {0, -500});
            ToolScene::Candidates(braces, {tooth});
            braces->justDragToAppropriatePlace = true;
            braces->needSpriteSetAndAnimationPlay = true;
            popup = &f.AddPopup("BracesPopup");
            entry = &VariantEntry(f, *popup, PopupItem::BracesEntry, *braces.object);
            entry->popupItemSprite = Picture("braces_rainbow");
            entry->popupItemSprite2 = Picture("braces_band");
            if (selector) {
                braces.drag->selectorType = true;
                braces.drag->selectorPopup = popup;
                shown = &kit::AddImage(kit::Node(braces.object->transform(), "Choice"), "");
                braces.drag->selectorImage = shown;
            } else {
                braces->opensPopup = true;
                braces->itemPopup = popup;
            }
            // Waking the tool comes after all its fields are set, so that it starts with its
            // candidates, its popup and its flags in place.
            ToolScene::Wake(braces);
        });
        auto& pictures = *tooth.object->GetComponent<TargetItem>();
        if (selector) {
            // A tap opens the popup; the item has reached no spot yet, so the scene gives it one.
            braces->activeGameobject = tooth.object;
            // A press and a release without a move between them make a tap, so the tool never
            // travels to the spot on this route.
            s.Press(*braces.object);
            s.Release();
        } else {
            s.Carry(braces, *tooth);
            s.Release();
        }
        ASSERT_TRUE(popup->activeSelf());
        Choose(s, entry->gameObject());

        EXPECT_EQ(pictures.imageHolderForAnimatedSprite->sprite, entry->popupItemSprite) << "fitted at once";
        EXPECT_EQ(pictures.imageHolderForAnimatedSprite2->sprite, entry->popupItemSprite2);
        // The expected state is the spot's name followed by "Active": the spot was added as
        // FrontTooth, so FrontToothActive has to be counted, and exactly once.
        EXPECT_EQ(tooth.pictureStates->Count("FrontToothActive"), 1);
        EXPECT_FLOAT_EQ(Yaw(s, "TeethLowerRowHolder", "TeethUpLeft1"), 0);
        // A half turn can be reported as 180 or as -180, so the sign is dropped before comparing.
        // FrontTeeth left the teeth at a yaw of 90, so neither the 0 of the lower row nor the 180
        // here can be a leftover of the setup.
        EXPECT_FLOAT_EQ(std::abs(Yaw(s, "TeethUpperRowHolder", "TeethUpRight1")), 180) << "mirrored";
        EXPECT_TRUE(Until(
            s, [&] { return !popup->activeSelf(); }, 10))
            << "closed after the choice";
        EXPECT_FALSE(s.menus->popupOpened);
        if (selector) {
            EXPECT_EQ(braces.drag->selectedSprite, entry->popupItemSprite);
            EXPECT_EQ(shown->sprite, entry->popupItemSprite) << "the item shows the chosen design";
        }
    }
}

// Follows one tool from the drop that opens its popup to the moment it is counted. Opening locks
// the other tools, and the choice either counts and unlocks at once or does both only after
// timeWait. The two runs differ in needsWaitTime alone; timeWait is 1 in both, so the run without
// a wait also shows that the number is ignored while the flag is off.
TEST(PopupItemVariant, AChoiceCountsAFinishedItemAtOnceOrAfterItsWaitAndUnlocksTheOthers) {
    for (bool waits : {false, true}) {
        SCOPED_TRACE(waits ? "with a wait" : "without a wait");
        ToolScene s({.phaseQuests = {1}});
        Tool mask, neighbour;
        Spot face;
        GameObject* popup = nullptr;
        PopupItem* entry = nullptr;
        s.Load([&](ToolScene& f) {
            face = f.AddSpot("Face", {0, 100});
            mask = f.AddTool("Gel", {-100, -500});
            neighbour = f.AddTool("Sponge", {100, -500});
            ToolScene::Candidates(mask, {face});
            mask->justDragToAppropriatePlace = true;
            mask->opensPopup = true;
            popup = &f.AddPopup("GelPopup");
            mask->itemPopup = popup;
            entry = &VariantEntry(f, *popup, "Mint", *mask.object);
            entry->needsWaitTime = waits;
            entry->timeWait = 1;
            ToolScene::Wake(mask);
        });
        s.Carry(mask, *face);
        s.Release();
        // The neighbour must be seen locked before the choice. Without this step the later check
        // that it is unlocked would also pass if the popup had never locked anything.
        ASSERT_TRUE(Until(
            s, [&] { return s.Locked(*neighbour.drag); }, 30))
            << "the popup locks the others";
        Choose(s, entry->gameObject());
        if (!waits) {
            EXPECT_EQ(s.Completed(), 1) << "every spot was done: counted at the choice";
            EXPECT_TRUE(s.SuccessPlayed());
            EXPECT_EQ(mask.doneStates->Count("ItemDoneAnimation"), 1);
            // The three locks are joined by "or" inside one EXPECT_FALSE, so a single tool that is
            // still locked is enough to fail it.
            EXPECT_FALSE(s.Locked(*neighbour.drag) || s.Locked(*s.sideTool) || s.Locked(*s.outerItem));
        } else {
            EXPECT_EQ(s.Completed(), 0) << "not before the wait is over";
            EXPECT_TRUE(s.Locked(*neighbour.drag));
            // Two seconds cover the entry's wait of 1 with a second to spare, so the check does
            // not depend on the exact frame in which the wait ends.
            s.Seconds(2);
            EXPECT_EQ(s.Completed(), 1);
            EXPECT_FALSE(s.Locked(*neighbour.drag));
        }
    }
}

// The order of the choices matters. The thermometer entry comes first, while neither flag has been
// set by a choice, so that it can be seen to change nothing. The colour follows and sets colorIt.
// The sticker comes last, because the glitter is expected only once both a colour and a sticker
// have been chosen.
TEST(PopupItemVariant, ColourAndStickerEntriesDressTheDecoratingToolAndTheThermometerEntryOnlyCloses) {
    ToolScene s({.phaseQuests = {1}});
    Tool decorator;
    StickerTool* tool = nullptr;
    Image* sample = nullptr;
    GameObject* popup = nullptr;
    PopupItem *colour = nullptr, *sticker = nullptr, *thermometer = nullptr;
    GameObject* effect = nullptr;
    s.Load([&](ToolScene& f) {
        decorator = f.AddTool("Stickers", {0, -500});
        tool = &decorator.object->AddComponent<StickerTool>();
        sample = &kit::AddImage(kit::Node(decorator.object->transform(), "Sample"), "");
        tool->stickerImageHolder = sample;
        effect = &kit::Node(decorator.object->transform(), "Glitter");
        // Switched off here, so that finding it active later proves that picking the tool up
        // turned it on.
        effect->SetActive(false);
        decorator.drag->particles = effect;
        popup = &f.AddPopup("StickerPopup");
        // The three entries stand 150 apart and are 120 wide, which leaves 30 between neighbours.
        // A tap on the middle of one therefore cannot land on the next.
        colour = &VariantEntry(f, *popup, PopupItem::ColorEntry, *decorator.object, {-150, 0});
        colour->popupItemColor = {1, 0.5f, 0.7f, 1};
        sticker = &VariantEntry(f, *popup, PopupItem::StickerEntry, *decorator.object, {0, 0});
        sticker->popupItemSprite = Picture("sticker_fish");
        thermometer = &VariantEntry(f, *popup, PopupItem::ThermometerEntry, *decorator.object, {150, 0});
    });
    // Shows the popup straight through the menus, without using the tool. The single frame only
    // starts the opening; Choose then waits until the popup is fully open.
    auto open = [&] {
        s.menus->ShowPopUpMenu(popup);
        s.Frames(1);
    };
    open();
    Choose(s, thermometer->gameObject());
    EXPECT_TRUE(Until(
        s, [&] { return !popup->activeSelf(); }, 10));
    EXPECT_FALSE(ItemDragScript::colorIt || ItemDragScript::sticker)
        << "the thermometer entry changes nothing";
    EXPECT_EQ(sample->sprite, nullptr);

    open();
    Choose(s, colour->gameObject());
    EXPECT_TRUE(ItemDragScript::colorIt);
    EXPECT_EQ(sample->color, colour->popupItemColor);
    EXPECT_EQ(tool->toothColor, colour->popupItemColor);
    // Picks the tool up with a colour chosen but no sticker yet. This is the counterpart of the
    // last check of the test, where the same press must show the effect.
    s.Press(*decorator.object);
    EXPECT_FALSE(effect->activeSelf()) << "a colour alone";
    s.Release();

    // The popup is shown a second time after a choice, so the close that this choice began has to
    // finish first. Otherwise the next opening would overlap with it.
    ASSERT_TRUE(Until(
        s, [&] { return !s.menus->popupOpened; }, 10));
    open();
    Choose(s, sticker->gameObject());
    EXPECT_TRUE(ItemDragScript::sticker);
    EXPECT_EQ(sample->sprite, sticker->popupItemSprite);
    s.Press(*decorator.object);
    EXPECT_TRUE(effect->activeSelf()) << "a colour and a sticker: the tool glitters when picked up";
    s.Release();
}

// ---------------------------------------------------------------- decorating tools

// A tooth of the mouth: tinted by a colouring tool; its sticker place takes a sticker tool's sticker.
struct Tooth {
    // These pointers do not own anything. They refer to objects of the scene that AddTooth was
    // given and are good only as long as that scene lives.
    GameObject* tooth;
    Image* image;
    Image* place;
};

// Builds the tooth with the same pictures and triggers whether it is tagged or not, so that a
// difference in what a tool does to it can only come from the tags. The sticker place, 40 by 40,
// lies in the middle of the tooth's 70 by 90 trigger, so a tool brought to the centre meets both
// at once.
Tooth AddTooth(ToolScene& f, const std::string& name, glm::vec2 at, bool tagged = true) {
    GameObject& o = kit::Node(f.mouth->transform(), name, at, {80, 100});
    Image& image = kit::AddImage(o, "");
    o.AddComponent<BoxCollider2D>(glm::vec2(70, 90)).isTrigger = true;
    GameObject& place = kit::Node(o.transform(), "StickerPlace", {0, 0}, {40, 40});
    Image& sticker = kit::AddImage(place, "");
    place.AddComponent<BoxCollider2D>(glm::vec2(40, 40)).isTrigger = true;
    if (tagged) {
        o.SetTag(StickerTool::ToothTag);
        place.SetTag(StickerTool::StickerTag);
    }
    return {&o, &image, &sticker};
}

struct Decorator {
    Tool tool;
    StickerTool* decorating = nullptr;
    Image* sample = nullptr;
};

Decorator AddDecorator(ToolScene& f, bool stickers) {
    Decorator d;
    d.tool = f.AddTool(stickers ? "Stickers" : "Colours", {0, -500});
    d.decorating = &d.tool.object->AddComponent<StickerTool>();
    d.decorating->isStickerTool = stickers;
    // Black, so that the white which the colouring test expects after loading must come from the
    // tool's own start and not from this setup.
    d.decorating->toothColor = {0, 0, 0, 1};
    d.sample = &kit::AddImage(kit::Node(d.tool.object->transform(), "Sample"), "");
    d.sample->sprite = Picture("star");
    d.decorating->stickerImageHolder = d.sample;
    return d;
}

TEST(StickerTool, AColouringToolTintsEveryToothItPassesOverOnlyWhileHeld) {
    ToolScene s;
    Decorator brush;
    Tooth a{}, b{}, untagged{}, notHeld{};
    s.Load([&](ToolScene& f) {
        brush = AddDecorator(f, false);
        a = AddTooth(f, "ToothA", {-200, 100});
        b = AddTooth(f, "ToothB", {0, 100});
        untagged = AddTooth(f, "Cheek", {200, 100}, false);
        notHeld = AddTooth(f, "ToothD", {0, -300});
    });
    EXPECT_EQ(brush.tool.object->GetComponent<HoldItemOverItem>(), nullptr)
        << "worked by the sticker tool alone";
    EXPECT_EQ(brush.decorating->toothColor, glm::vec4(1, 1, 1, 1)) << "a colouring tool starts white";
    const glm::vec4 pink{1, 0.6f, 0.8f, 1};
    // The colour is set only after Load, because a colouring tool turns its colour white when it
    // starts. A colour given inside the Load callback would be lost.
    brush.decorating->toothColor = pink;

    s.Carry(brush.tool, *a.tooth);
    // The tool stays held through all three stops and is released only after the last one, so one
    // carry has to tint the first two teeth and leave the third alone.
    s.MoveTo(*b.tooth);
    s.Frames(2);
    s.MoveTo(*untagged.tooth);
    s.Frames(2);
    s.Release();
    EXPECT_EQ(a.image->color, pink);
    EXPECT_EQ(b.image->color, pink);
    EXPECT_EQ(untagged.image->color, glm::vec4(1, 1, 1, 1)) << "not a tooth";
    EXPECT_EQ(a.place->sprite, nullptr) << "a colouring tool puts no sticker on";
    // Gliding home over a tooth, let go: no tint.
    brush.tool.drag->isHoldingItem = false;
    // The tool is placed right on the tooth, so the two certainly overlap. With isHoldingItem
    // cleared, the missing tint can only come from the tool not being held.
    brush.tool.object->transform().SetPosition(notHeld.tooth->transform().position());
    s.Frames(3);
    EXPECT_EQ(notHeld.image->color, glm::vec4(1, 1, 1, 1));
}

TEST(StickerTool, AStickerToolPutsItsStickerOnlyOnStickerPlaces) {
    ToolScene s;
    Decorator stickers;
    Tooth a{}, untagged{};
    s.Load([&](ToolScene& f) {
        stickers = AddDecorator(f, true);
        a = AddTooth(f, "ToothA", {-200, 100});
        untagged = AddTooth(f, "ToothB", {200, 100}, false);
    });
    s.Carry(stickers.tool, *a.tooth);
    // The second tooth has a sticker place of the same size in the same position and lacks only
    // the tags. That its picture stays empty shows that the tag decides, not the overlap.
    s.MoveTo(*untagged.tooth);
    s.Frames(2);
    s.Release();
    EXPECT_EQ(a.place->sprite, stickers.sample->sprite);
    EXPECT_EQ(a.image->color, glm::vec4(1, 1, 1, 1)) << "a sticker tool tints nothing";
    EXPECT_EQ(a.image->sprite, nullptr) << "the tooth itself is no sticker place";
    EXPECT_EQ(untagged.place->sprite, nullptr);
}

TEST(ColorStickerSelector, AButtonGivesItsStickerOrItsColourToTheTool) {
    struct Case {
        bool isSticker;
        bool withSprite;
    };
    // The middle case is a sticker button without a picture. It must leave the tool's sample as it
    // was, so a missing picture never clears a sticker chosen earlier.
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.isSticker ? "sticker" : "colour") +
                     (c.withSprite ? " with a picture" : ""));
        ToolScene s;
        Decorator d;
        ColorStickerSelector* selector = nullptr;
        s.Load([&](ToolScene& f) {
            d = AddDecorator(f, c.isSticker);
            GameObject& button =
                kit::MakeButton(f.canvas->transform(), "Selector", "", {250, -500}, {100, 100});
            selector = &button.AddComponent<ColorStickerSelector>();
            selector->tool = d.tool.object;
            selector->isSticker = c.isSticker;
            selector->toothColor = {0.5f, 0.8f, 1, 1};
            if (c.withSprite) selector->stickerSprite = Picture("heart");
            button.GetComponent<Button>()->AddAction(&button, "SetStickerOrColor");
        });
        // This is the star picture AddDecorator put on the sample. It is kept so that the cases
        // which must not change the sample can be checked against it.
        const SpritePtr before = d.sample->sprite;
        s.Press(selector->gameObject());
        s.Release();
        if (c.isSticker) {
            EXPECT_EQ(d.sample->sprite, c.withSprite ? selector->stickerSprite : before);
            // The button carries a toothColor in each case, so a sample that is still white shows
            // that a sticker button does not hand its colour on.
            EXPECT_EQ(d.sample->color, glm::vec4(1, 1, 1, 1));
        } else {
            // The colour the button shows is the one the teeth get, and the tool's sample shows it.
            EXPECT_EQ(d.decorating->toothColor, selector->toothColor);
            EXPECT_EQ(d.sample->color, selector->toothColor);
            EXPECT_EQ(d.sample->sprite, before);
        }
    }
}

// Tells apart what counts and what does not. A tooth coloured before any choice adds nothing, the
// first choice adds one, and the first decoration after it adds one more. That makes the two
// quests of the phase, and repeating either step adds nothing.
TEST(DecorationCount, ADecoratingToolCountsForItsFirstChoiceAndItsFirstDecorationAfterIt) {
    ToolScene s({.phaseQuests = {2}});
    Decorator brush;
    Tooth a{}, b{};
    DecorationCount* count = nullptr;
    GameObject* hint = nullptr;
    s.Load([&](ToolScene& f) {
        brush = AddDecorator(f, false);
        count = &brush.tool.object->AddComponent<DecorationCount>();
        count->finishedUsingItemMarkHolder = brush.tool.doneMark;
        hint = &kit::Node(brush.tool.object->transform(), "TapHint");
        count->hint = hint;
        a = AddTooth(f, "ToothA", {-200, 100});
        b = AddTooth(f, "ToothB", {200, 100});
    });
    s.Carry(brush.tool, *a.tooth);
    s.Release();
    EXPECT_EQ(s.Completed(), 0) << "nothing chosen yet";
    count->Chosen();
    count->Chosen();
    EXPECT_EQ(s.Completed(), 1) << "the first choice counts once";
    EXPECT_FALSE(hint->activeSelf());
    s.Seconds(1);
    // Two teeth are coloured in this one carry, yet the total must go from 1 to 2 and not to 3,
    // because only the first decoration counts.
    s.Carry(brush.tool, *b.tooth);
    s.MoveTo(*a.tooth);
    s.Frames(2);
    s.Release();
    EXPECT_EQ(s.Completed(), 2);
    EXPECT_TRUE(count->Done());
    EXPECT_EQ(brush.tool.doneStates->Count("ItemDoneAnimation"), 1);
    EXPECT_TRUE(s.SuccessPlayed());
}

// ---------------------------------------------------------------- replacement teeth

// A gap the clamp tool pulled: the spot with its new tooth ("NewTooth": a glow, then the picture
// with its trigger, whose sticker place has one too).
Spot AddGap(ToolScene& f, const std::string& name, glm::vec2 at) {
    Spot gap = f.AddSpot(name, at);
    GameObject& tooth = kit::Stretch(gap.object->transform(), ToothPopup::NewTooth);
    // The order of the children matters. The glow is child 0 and the picture child 1, and the
    // tests reach the picture by GetChild(1), so a node added before it would make them read the
    // wrong object.
    kit::Node(tooth.transform(), "Glow");
    GameObject& picture = kit::Node(tooth.transform(), "Picture", {0, 0}, {80, 100});
    kit::AddImage(picture, "", {0.2f, 0.2f, 0.2f, 1});
    // The picture starts dark and both triggers start switched off. The white colour and the
    // enabled triggers checked after a choice must therefore come from the choice.
    picture.AddComponent<BoxCollider2D>(glm::vec2(80, 100)).SetEnabled(false);
    kit::Node(picture.transform(), "StickerPlace")
        .AddComponent<BoxCollider2D>(glm::vec2(40, 40))
        .SetEnabled(false);
    tooth.SetActive(false);
    kit::Node(gap.object->transform(), ToothGapPopups::GapMarker).SetActive(false);
    return gap;
}

struct Gaps {
    Tool clamp;
    Tool neighbour;
    Spot first, second;
    // Index 0 belongs to the first gap and index 1 to the second, here and in entries, whichever
    // gap the clamp tool draws first.
    GameObject* popups[2] = {nullptr, nullptr};
    std::vector<ToothPopup*> entries[2];
    ToothGapPopups* opener = nullptr;
};

// The clamp tool's spots drawn in the order given (the second gap first when `secondFirst`).
void LoadGaps(ToolScene& s, Gaps& g, bool secondFirst) {
    s.Load([&](ToolScene& f) {
        g.first = AddGap(f, ToothPopup::FirstGap, {-150, 100});
        g.second = AddGap(f, ToothPopup::SecondGap, {150, 100});
        g.clamp = f.AddTool("Pliers", {-100, -500});
        g.neighbour = f.AddTool("Sponge", {100, -500});
        if (secondFirst)
            ToolScene::Candidates(g.clamp, {g.second, g.first});
        else
            ToolScene::Candidates(g.clamp, {g.first, g.second});
        // Shorter than the 0.5 seconds that Pull spends on each gap, so both gaps are finished by
        // the time Pull returns.
        g.clamp->progressTime = 0.3f;
        for (int p = 0; p < 2; ++p) {
            g.popups[p] = &f.AddPopup(p == 0 ? ToothPopup::FirstPopup : ToothPopup::SecondPopup);
            Transform& body = *g.popups[p]->transform().Find("AnimationHolder/Body");
            GameObject& holder = kit::Node(body, "Entries");
            for (int i = 0; i < 3; ++i) {
                // The index places the button and names it: 0, 1 and 2 stand at -150, 0 and 150
                // and are called NewTooth1, NewTooth2 and NewTooth3. They are stored in that
                // order, so entries[p][1] is the middle button of popup p.
                GameObject& o = kit::MakeButton(holder.transform(), "NewTooth" + std::to_string(i + 1), "",
                                                {float(i - 1) * 150, 0}, {120, 120});
                o.GetComponent<Image>()->sprite = Picture("tooth" + std::to_string(i + 1));
                // The button's picture is tinted while the new tooth must come out white, which
                // shows that a choice copies the sprite but not the colour.
                o.GetComponent<Image>()->color = {1, 0.9f, 0.5f, 1};
                auto& entry = o.AddComponent<ToothPopup>();
                entry.clampItem = g.clamp.hold;
                entry.popup = g.popups[p];
                o.GetComponent<Button>()->AddAction(&o, "ToothSelected");
                g.entries[p].push_back(&entry);
            }
        }
        g.opener = &g.clamp.object->AddComponent<ToothGapPopups>();
        g.opener->clampItem = g.clamp.hold;
        g.opener->toothOnePopup = g.popups[0];
        g.opener->toothTwoPopup = g.popups[1];
        // Drawn in order: a random draw of count 2 from 2 takes index 0 or 1 first, so wake with
        // the draws the test wants.
        g.clamp->targetItemsCountMin = g.clamp->targetItemsCountMax = 2;
        ToolScene::Wake(g.clamp);
    });
}

// Works the first gap and then the second, whatever order they were drawn in, and returns with the
// tool still held. The release is left to the caller, because the popups must not open before it.
void Pull(ToolScene& s, Gaps& g) {
    s.Carry(g.clamp, *g.first);
    s.Seconds(0.5);
    s.MoveTo(*g.second);
    s.Seconds(0.5);
}

// Runs the whole chain twice, with the same expectations for both draw orders: the pull, the
// release, the first popup, a choice, the second popup, a choice, and the unlocking. The first gap
// is always served first, so the popups follow the names of the gaps and not the order of the
// draw.
TEST(ToothPopup, BothGapsAreFilledOneChoiceEachTheSecondMirroredAndTheClampsMarkPlaysOnce) {
    for (bool secondFirst : {false, true}) {
        SCOPED_TRACE(secondFirst ? "the second gap drawn first" : "the first gap drawn first");
        ToolScene s({.phaseQuests = {2}});
        Gaps g;
        LoadGaps(s, g, secondFirst);
        Pull(s, g);
        ASSERT_TRUE(g.clamp->CheckIfAllItemsAreFinished());
        EXPECT_EQ(g.clamp.doneStates->Count("ItemDoneAnimation"), 1) << "the pull finished the clamp";
        s.Frames(3);
        EXPECT_FALSE(g.popups[0]->activeSelf()) << "not while the clamp is still held";
        s.Release();
        ASSERT_TRUE(Until(
            s, [&] { return g.popups[0]->activeSelf(); }, 5));
        ASSERT_TRUE(Until(
            s, [&] { return s.Locked(*g.neighbour.drag); }, 5))
            << "the rest waits";
        EXPECT_TRUE(s.Locked(*s.sideTool) && s.Locked(*s.outerItem));
        // Tells whether the gap's marker is showing. AddGap creates the marker switched off, so
        // one that is active was turned on by the popups' opener.
        auto marked = [&](const Spot& gap) {
            return gap.object->transform().Find(ToothGapPopups::GapMarker)->gameObject().activeSelf();
        };
        EXPECT_TRUE(marked(g.first) && !marked(g.second)) << "the gap being filled is marked";

        Choose(s, g.entries[0][1]->gameObject());
        GameObject& one = g.first.object->transform().Find(ToothPopup::NewTooth)->gameObject();
        Transform& picture1 = *one.transform().GetChild(1);
        EXPECT_TRUE(one.activeSelf()) << "the first gap has its new tooth";
        EXPECT_EQ(picture1.gameObject().GetComponent<Image>()->sprite,
                  g.entries[0][1]->GetComponent<Image>()->sprite);
        EXPECT_EQ(picture1.gameObject().GetComponent<Image>()->color, glm::vec4(1, 1, 1, 1)) << "untinted";
        EXPECT_TRUE(picture1.gameObject().GetComponent<BoxCollider2D>()->enabled());
        // Child 0 of the picture is its sticker place, whose trigger has to come on together with
        // the picture's own so that the new tooth can be decorated too.
        EXPECT_TRUE(picture1.GetChild(0)->gameObject().GetComponent<BoxCollider2D>()->enabled());
        EXPECT_EQ(picture1.localScale(), glm::vec3(1, 1, 1));
        EXPECT_TRUE(s.level->toothOneSet);
        EXPECT_FALSE(g.clamp->CheckIfAllItemsAreFinished()) << "its spots count as unfinished again";
        // All three buttons go off, not just the chosen one, so the gap cannot be given a second
        // tooth from the same popup.
        for (ToothPopup* entry : g.entries[0]) EXPECT_FALSE(entry->GetComponent<Button>()->enabled());
        EXPECT_EQ(g.clamp.doneStates->Count("ItemDoneAnimation"), 1) << "one gap is not both";

        ASSERT_TRUE(Until(
            s, [&] { return g.popups[1]->activeSelf(); }, 10))
            << "then the second gap";
        EXPECT_FALSE(g.popups[0]->activeSelf()) << "one popup at a time";
        EXPECT_TRUE(s.Locked(*g.neighbour.drag));
        // A different button from the one tapped for the first gap, so the two popups are not
        // tested with the same index.
        Choose(s, g.entries[1][2]->gameObject());
        Transform& picture2 = *g.second.object->transform().Find(ToothPopup::NewTooth)->GetChild(1);
        EXPECT_EQ(picture2.localScale(), glm::vec3(-1, 1, 1)) << "the second new tooth is mirrored";
        EXPECT_TRUE(s.level->toothTwoSet);
        EXPECT_EQ(g.clamp.doneStates->Count("ItemDoneAnimation"), 1) << "still playing: not restarted";
        ASSERT_TRUE(Until(
            s, [&] { return !s.Locked(*g.neighbour.drag); }, 10))
            << "both filled: all move again";
        EXPECT_FALSE(s.menus->popupOpened);
        EXPECT_FALSE(marked(g.first) || marked(g.second));
        // Time for an extra popup to appear if the opener did not stop after the second gap.
        s.Seconds(2);
        EXPECT_FALSE(g.popups[0]->activeSelf() || g.popups[1]->activeSelf()) << "no popup comes again";
        EXPECT_EQ(s.Completed(), 1) << "the clamp counted once, for the pull";
    }
}

TEST(ToothPopup, BothGapsFilledPlayTheClampsMarkWhenItWasNotPlayingAndLaterChoicesDoNotRestartIt) {
    ToolScene s({.phaseQuests = {1}});
    Gaps g;
    LoadGaps(s, g, false);
    // With the opener off and the finished state written in by hand below, no pull takes place, so
    // the clamp's mark has not been played yet. The single count after the two choices must then
    // come from the choices themselves.
    g.opener->SetEnabled(false);  // the popups opened by hand
    g.clamp->itemsDone = {true, true};
    g.clamp->targetItems = {g.first.object, g.second.object};
    for (int p = 0; p < 2; ++p) {
        s.menus->ShowPopUpMenu(g.popups[p]);
        Choose(s, g.entries[p][0]->gameObject());
        // The popup must be gone before the next one is shown, since each round opens its own by
        // hand.
        ASSERT_TRUE(Until(
            s, [&] { return !s.menus->popupOpened; }, 10));
    }
    EXPECT_EQ(g.clamp.doneStates->Count("ItemDoneAnimation"), 1);
    // A later choice (a popup opened again): the mark is not played again.
    for (ToothPopup* entry : g.entries[0]) entry->GetComponent<Button>()->SetEnabled(true);
    // The first choice had switched this popup's buttons off, which is why they are enabled again
    // before it is reopened. Without that the tap would do nothing and the unchanged count would
    // prove nothing.
    s.menus->ShowPopUpMenu(g.popups[0]);
    Choose(s, g.entries[0][2]->gameObject());
    EXPECT_EQ(g.clamp.doneStates->Count("ItemDoneAnimation"), 1);
}

}  // namespace
}  // namespace tt

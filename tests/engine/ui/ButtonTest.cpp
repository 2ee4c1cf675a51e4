/*
 * Checks what a Button does when clicked, when it refuses, and how its tint shows its state. The
 * fixture builds Canvas, Panel and Card3 inside each other, with the button on the card and the
 * receivers on the canvas. A click runs the button's actions, which find operations by name on the
 * target object and write to one shared journal, and then its listeners. Tint is read from what
 * was drawn, so a frame has to run between a state change and the check.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/Harness.h"

namespace tt {
namespace {

// Stands for game components that buttons are wired to.
class Receiver : public Behaviour<Receiver> {
  public:
    // Borrowed from the fixture and used without a null check, so it has to be set before an
    // operation is called.
    std::vector<std::string>* journal = nullptr;
    void SelectCharacter(int index) {
        journal->push_back(gameObject().name() + ".SelectCharacter " + std::to_string(index));
    }
    void PlayButtonClickSound() { journal->push_back(gameObject().name() + ".PlayButtonClickSound"); }
    // The strings registered here are what a ButtonAction is matched against; a differing name
    // would leave the action without an operation.
    static void DeclareCalls(CallTable& t) {
        t.Add("SelectCharacter", &Receiver::SelectCharacter);
        t.Add("PlayButtonClickSound", &Receiver::PlayButtonClickSound);
    }
};
// Has an operation of the same name but with a float parameter, so one action has to reach both
// components and its 3 has to be converted for this one.
class OtherReceiver : public Behaviour<OtherReceiver> {
  public:
    std::vector<std::string>* journal = nullptr;
    void SelectCharacter(float index) { journal->push_back("Other " + std::to_string(int(index))); }
    static void DeclareCalls(CallTable& t) { t.Add("SelectCharacter", &OtherReceiver::SelectCharacter); }
};

class ButtonScene : public ::testing::Test {
  protected:
    test::Harness h;
    RenderSystem& rs = h.runtime.AddSystem<RenderSystem>();
    UiSystem& ui = h.runtime.AddSystem<UiSystem>();
    std::vector<std::string> journal;
    Button* button = nullptr;
    CanvasGroup* panelGroup = nullptr;
    GameObject* manager = nullptr;

    void SetUp() override {
        h.Scene("S", [&](Runtime& rt) {
            GameObject& canvas = rt.CreateObjectWith<RectTransform>("Canvas");
            canvas.AddComponent<Canvas>();
            manager = &canvas;
            // Both receivers sit on the canvas object, so an action aimed at it can find
            // SelectCharacter twice.
            canvas.AddComponent<Receiver>().journal = &journal;
            canvas.AddComponent<OtherReceiver>().journal = &journal;
            GameObject& panel = rt.CreateObjectWith<RectTransform>("Panel", &canvas.transform());
            panelGroup = &panel.AddComponent<CanvasGroup>();
            GameObject& card = rt.CreateObjectWith<RectTransform>("Card3", &panel.transform());
            card.AddComponent<Image>().color = {1, 1, 1, 1};
            button = &card.AddComponent<Button>();
            button->AddAction(canvas, "SelectCharacter", 3);
            button->AddAction(canvas, "PlayButtonClickSound");
        });
        // Gives DrawnRed a draw list to read before a test changes anything.
        h.Frames(1);
    }
    // Calls the handlers directly, without hit testing, so the button itself has to refuse a click
    // while it is disabled, inactive or not interactable.
    void Click() {
        PointerEventData e;
        e.position = e.pressPosition = {360, 640};
        button->OnPointerDown(e);
        button->OnPointerUp(e);
        button->OnPointerClick(e);
    }
    // Reads the last frame drawn. With no quad it returns -1, which no colour in these tests
    // equals, so a missing image fails the comparison.
    float DrawnRed() const {
        auto quads = rs.VisibleQuadsOf(button->gameObject());
        return quads.empty() ? -1 : quads[0].color.r;
    }
};

TEST_F(ButtonScene, ClickCallsTheNamedOperationsWithTheirArgumentsAndTheListeners) {
    int listened = 0;
    button->AddListener([&] { ++listened; });
    Click();
    // Two actions leave three entries, because SelectCharacter runs on both receivers before the
    // next action starts.
    EXPECT_EQ(journal, (std::vector<std::string>{"Canvas.SelectCharacter 3", "Other 3",
                                                 "Canvas.PlayButtonClickSound"}));
    EXPECT_EQ(listened, 1);
    for (auto& line : h.log.Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

TEST_F(ButtonScene, NoClickWhileNotInteractable) {
    int listened = 0;
    button->AddListener([&] { ++listened; });
    // Counts one click from a fresh start: a click that goes through gives three journal entries
    // and one listener call, 4 in all; a refused one gives 0.
    auto clicks = [&] {
        journal.clear();
        listened = 0;
        Click();
        return int(journal.size()) + listened;
    };

    button->interactable = false;
    EXPECT_EQ(clicks(), 0);
    button->interactable = true;

    panelGroup->interactable = false;  // a fade group above switches interaction off
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(clicks(), 0);
    // A group that ignores the groups above it allows it again.
    auto& own = button->gameObject().AddComponent<CanvasGroup>();
    own.ignoreParentGroups = true;
    EXPECT_EQ(clicks(), 4);
    own.interactable = false;
    EXPECT_EQ(clicks(), 0);
    // Takes both groups out of play, so the checks below depend on the button and its object
    // alone.
    own.SetEnabled(false);
    panelGroup->interactable = true;

    button->SetEnabled(false);
    EXPECT_EQ(clicks(), 0);
    button->SetEnabled(true);
    button->gameObject().SetActive(false);
    EXPECT_EQ(clicks(), 0);
    button->gameObject().SetActive(true);
    EXPECT_EQ(clicks(), 4);
}

TEST_F(ButtonScene, FailingActionsAreReportedAndTheRestStillRun) {
    GameObject& gone = h.runtime.CreateObject("Gone");
    // Put first, so the failing action runs ahead of the two good ones and would stop them if its
    // failure spread.
    button->onClick.insert(button->onClick.begin(),
                           ButtonAction{Ref<GameObject>(gone), "SelectCharacter", 1});
    h.runtime.Destroy(gone);
    // Lets the destruction take effect before the click, leaving the action's reference without a
    // target.
    h.Frames(1);
    // Added before the counting listener, so `later` reaches 1 just when the exception is
    // contained.
    button->AddListener([] { throw std::runtime_error("listener broke"); });
    int later = 0;
    button->AddListener([&] { ++later; });
    Click();
    EXPECT_TRUE(h.log.Contains(LogLevel::Warning, "target of 'SelectCharacter' is missing")) << h.Log();
    EXPECT_TRUE(h.log.Contains("listener broke")) << h.Log();
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_EQ(later, 1);
}

TEST_F(ButtonScene, TintShowsTheState) {
    button->colors.pressed = {0.5f, 0.5f, 0.5f, 1};
    button->colors.disabled = {0.25f, 0.25f, 0.25f, 0.5f};
    EXPECT_FLOAT_EQ(DrawnRed(), 1);

    PointerEventData e;
    button->OnPointerDown(e);
    h.Frames(1);
    EXPECT_FLOAT_EQ(DrawnRed(), 0.5f);
    button->OnPointerUp(e);
    h.Frames(1);
    EXPECT_FLOAT_EQ(DrawnRed(), 1);

    // The disabled tint has to follow a group above as well, although the button's own flag is
    // untouched.
    panelGroup->interactable = false;
    h.Frames(1);
    EXPECT_FLOAT_EQ(DrawnRed(), 0.25f);
    EXPECT_FLOAT_EQ(rs.VisibleQuadsOf(button->gameObject())[0].color.a, 0.5f);
    // The image's own colour is left alone.
    EXPECT_FLOAT_EQ(button->GetComponent<Image>()->color.r, 1);
}

TEST_F(ButtonScene, CopyKeepsItsActionsButNotTheGameWiredListeners) {
    int listened = 0;
    button->AddListener([&] { ++listened; });
    // Copies the card alone. The canvas is outside the copy, so the copied actions still reach the
    // original receivers and fill the same journal.
    GameObject& copy = h.runtime.Instantiate(button->gameObject(), button->transform().parent());
    Button* copied = copy.GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->listenerCount(), 0);
    // A reference to something inside the copied object has to move to the copy, or the copy would
    // tint the original's image.
    EXPECT_EQ(copied->targetGraphic.get(), copy.GetComponent<Image>());
    PointerEventData e;
    copied->OnPointerClick(e);
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_EQ(listened, 0);
}

}  // namespace
}  // namespace tt

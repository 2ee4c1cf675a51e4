/*
 * Checks which object receives each pointer event and in what order. Two fake providers report
 * rectangles, one ranked before the other by priority; scripted pointers or pushed events press,
 * move and release over them, and InputSystem calls the handlers it finds. The logging handlers
 * append "Object.Event" to one shared list, which Play joins into a string and clears, so an
 * expected text holds just the events since the list was last emptied. A test builds its scene and
 * areas first, then queues its input and runs the frames.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "support/Harness.h"

namespace tt {
namespace {

using Events = std::vector<std::string>;

// Stands in for the interface or the contacts module: rectangles in screen pixels, topmost first.
class FakeProvider : public PointerTargetProvider {
  public:
    FakeProvider(int priority, bool colliders) : priority_(priority), colliders_(colliders) {}
    // Areas are tested in the order they were added, so the topmost has to be added first. They
    // stay for the fixture's life, even when a scene is built again.
    void Add(GameObject& object, glm::vec2 min, glm::vec2 max) { areas_.push_back({min, max, &object}); }
    int pointerPriority() const override { return priority_; }
    // Edges count as inside. An area whose reference gives null is passed over, but an inactive
    // object is still reported, so skipping those is left to the input system.
    void HitTest(const glm::vec2& p, std::vector<PointerHit>& out) override {
        for (auto& a : areas_)
            if (GameObject* o = a.object.get();
                o && p.x >= a.min.x && p.x <= a.max.x && p.y >= a.min.y && p.y <= a.max.y)
                out.push_back({o, colliders_});
    }

  private:
    struct Area {
        glm::vec2 min, max;
        Ref<GameObject> object;
    };
    int priority_;
    bool colliders_;
    std::vector<Area> areas_;
};

class Logged {
  public:
    Events* log = nullptr;

  protected:
    void Write(const Component& self, const std::string& what) const {
        log->push_back(self.gameObject().name() + "." + what);
    }
};

class PointerLog : public Behaviour<PointerLog>,
                   public Logged,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerClickHandler {
  public:
    void OnPointerDown(const PointerEventData&) override { Write(*this, "Down"); }
    void OnPointerUp(const PointerEventData&) override { Write(*this, "Up"); }
    void OnPointerClick(const PointerEventData&) override { Write(*this, "Click"); }
};

class ClickOnly : public Behaviour<ClickOnly>, public Logged, public PointerClickHandler {
  public:
    void OnPointerClick(const PointerEventData&) override { Write(*this, "Click"); }
};

class DragLog : public Behaviour<DragLog>,
                public Logged,
                public BeginDragHandler,
                public DragHandler,
                public EndDragHandler {
  public:
    void OnBeginDrag(const PointerEventData& e) override { Write(*this, "BeginDrag"); }
    void OnDrag(const PointerEventData& e) override {
        // The casts cut toward zero, so a movement of -3.33 is written as -3.
        Write(*this, "Drag(" + std::to_string(int(e.delta.x)) + "," + std::to_string(int(e.delta.y)) + ")");
    }
    void OnEndDrag(const PointerEventData&) override { Write(*this, "EndDrag"); }
};

class MouseLog : public Behaviour<MouseLog>, public Logged, public ColliderMouseHandler {
  public:
    void OnMouseDown() override { Write(*this, "MouseDown"); }
    void OnMouseDrag() override { Write(*this, "MouseDrag"); }
    void OnMouseUp() override { Write(*this, "MouseUp"); }
    void OnMouseUpAsButton() override { Write(*this, "MouseUpAsButton"); }
};

class ThrowsOnDown : public Behaviour<ThrowsOnDown>, public PointerDownHandler {
  public:
    void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("bad press"); }
};

class Routing : public ::testing::Test {
  protected:
    test::Harness h;
    InputSystem& system = h.runtime.AddSystem<InputSystem>();
    FakeProvider ui{0, false};
    FakeProvider colliders{100, true};
    ScriptedPointer pointer{system};
    Events events;

    // Added in the wrong order on purpose: priority decides, not registration.
    void SetUp() override {
        system.AddProvider(&colliders);
        system.AddProvider(&ui);
    }
    void Build(std::function<void(Runtime&)> build) { h.Scene("S", std::move(build)); }
    GameObject& Make(Runtime& rt, const std::string& name, GameObject* parent = nullptr) {
        return rt.CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    template <class T>
    T& Give(GameObject& o) {
        auto& c = o.AddComponent<T>();
        c.log = &events;
        return c;
    }
    // Runs the queued scripts to their end and returns what the handlers saw.
    std::string Play(const ScriptedPointer* other = nullptr) {
        // Runs as long as the longer script. With nothing queued it runs no frame and only
        // collects what earlier frames logged, which the tests that push events themselves rely
        // on.
        h.Frames(std::max(pointer.queuedFrames(), other ? other->queuedFrames() : 0));
        std::string out;
        for (auto& e : events) out += (out.empty() ? "" : " ") + e;
        events.clear();
        return out;
    }
};

// Front and Back cover the same area and Tooth lies under both, so the tap at (100, 100) has three
// candidates and only the first gets it. At (300, 300) only Tooth is left, and its pointer
// handlers run before its mouse handlers on both the press and the release.
TEST_F(Routing, TopmostElementTakesThePressAndTheInterfaceComesBeforeColliders) {
    Build([&](Runtime& rt) {
        auto& blocker = Make(rt, "Blocker");  // no handlers, yet it still takes the press
        auto& front = Make(rt, "Front");
        auto& back = Make(rt, "Back");
        auto& tooth = Make(rt, "Tooth");
        Give<PointerLog>(front);
        Give<PointerLog>(back);
        Give<PointerLog>(tooth);
        Give<MouseLog>(tooth);
        ui.Add(blocker, {0, 0}, {50, 50});
        ui.Add(front, {0, 0}, {200, 200});
        ui.Add(back, {0, 0}, {200, 200});
        colliders.Add(tooth, {0, 0}, {400, 400});
    });
    pointer.Tap({100, 100});
    EXPECT_EQ(Play(), "Front.Down Front.Up Front.Click");
    pointer.Tap({300, 300});
    EXPECT_EQ(Play(), "Tooth.Down Tooth.MouseDown Tooth.Up Tooth.Click Tooth.MouseUp Tooth.MouseUpAsButton");
    pointer.Tap({25, 25});
    EXPECT_EQ(Play(), "");
    EXPECT_EQ(system.HitTest({300, 300}).object, h.runtime.Find("Tooth"));
    EXPECT_TRUE(system.HitTest({300, 300}).collider);
}

// Each kind of event looks for its handler separately, starting at the hit object and going up
// through its parents. Disabled handlers are passed over.
TEST_F(Routing, EachEventBubblesToTheNearestActiveHandlerOfItsKind) {
    PointerLog* parentLog = nullptr;
    Build([&](Runtime& rt) {
        auto& grand = Make(rt, "Grand");
        auto& parent = Make(rt, "Parent", &grand);
        auto& leaf = Make(rt, "Leaf", &parent);
        Give<PointerLog>(grand);
        parentLog = &Give<PointerLog>(parent);
        parentLog->SetEnabled(false);
        ui.Add(leaf, {0, 0}, {100, 100});
    });
    pointer.Tap({50, 50});
    EXPECT_EQ(Play(), "Grand.Down Grand.Up Grand.Click");
    parentLog->SetEnabled(true);
    pointer.Tap({50, 50});
    EXPECT_EQ(Play(), "Parent.Down Parent.Up Parent.Click");
    // Leaf now handles clicks only: the press and release still climb to Parent, while the click
    // stops at Leaf.
    Give<ClickOnly>(*h.runtime.Find("Leaf"));
    pointer.Tap({50, 50});
    EXPECT_EQ(Play(), "Parent.Down Parent.Up Leaf.Click");
}

// A click depends on the handler found for press and release, not on the exact object hit: (100,
// 50) hits Button and (30, 30) hits Icon, yet both lead to Button. Moving 50 pixels or more in
// between does not cancel it here, since no object handles drags.
TEST_F(Routing, ReleaseGoesToThePressedElementAndClicksOnlyOverIt) {
    Build([&](Runtime& rt) {
        auto& button = Make(rt, "Button");
        auto& icon = Make(rt, "Icon", &button);
        auto& other = Make(rt, "Other");
        Give<PointerLog>(button);
        Give<PointerLog>(other);
        ui.Add(icon, {10, 10}, {50, 50});
        ui.Add(button, {0, 0}, {200, 100});
        ui.Add(other, {300, 0}, {500, 100});
    });
    struct Case {
        const char* name;
        glm::vec2 press, release;
        bool oneFrame;  // press and release arrive in the same frame
        const char* expected;
    } cases[] = {
        {"over it", {100, 50}, {100, 50}, false, "Button.Down Button.Up Button.Click"},
        {"over its child", {100, 50}, {30, 30}, false, "Button.Down Button.Up Button.Click"},
        {"pressed on the child", {30, 30}, {150, 50}, false, "Button.Down Button.Up Button.Click"},
        {"moved off", {100, 50}, {250, 50}, false, "Button.Down Button.Up"},
        {"moved onto another element", {100, 50}, {400, 50}, false, "Button.Down Button.Up"},
        {"one frame, over it", {100, 50}, {100, 50}, true, "Button.Down Button.Up Button.Click"},
        {"one frame, elsewhere", {100, 50}, {400, 50}, true, "Button.Down Button.Up"},
    };
    for (const Case& c : cases) {
        if (c.oneFrame) {
            // No move is sent between the two, so the click is decided by the release's own
            // position.
            InputEvent e;
            e.type = InputEvent::Type::PointerDown;
            e.position = c.press;
            system.Push(e);
            e.type = InputEvent::Type::PointerUp;
            e.position = c.release;
            system.Push(e);
            h.Frames(1);
        } else {
            pointer.Press(c.press);
            pointer.MoveTo(c.release);
            pointer.Release();
        }
        EXPECT_EQ(Play(), c.expected) << c.name;
    }
}

TEST_F(Routing, DragBeginsPastTheThresholdAndTakesThePointerFromTheCard) {
    Build([&](Runtime& rt) {
        auto& list = Make(rt, "List");
        auto& card = Make(rt, "Card", &list);
        Give<DragLog>(list);
        Give<PointerLog>(card);
        ui.Add(card, {100, 0}, {300, 300});
        ui.Add(list, {0, 0}, {700, 300});
    });
    // A wobble below the threshold is still a tap on the card.
    pointer.Press({200, 150});
    pointer.MoveTo({209, 150});
    pointer.Release();
    EXPECT_EQ(Play(), "Card.Down Card.Up Card.Click");

    // Past it the list drags, once per frame with the frame's movement; the card is released at once and
    // gets no click even though the finger ends on it.
    pointer.Drag({200, 150}, {230, 140}, 3);
    // Each of the three steps moves (10, -3.33), about 10.5 pixels, so the first one already
    // passes the threshold that 9 pixels did not. That first step counts in full as drag movement.
    EXPECT_EQ(Play(),
              "Card.Down Card.Up List.BeginDrag List.Drag(10,-3) List.Drag(10,-3) List.Drag(10,-3) "
              "List.EndDrag");

    // Several moves within one frame make one drag event, sent before the release of that frame.
    pointer.Press({200, 150});
    pointer.MoveTo({250, 150});
    // Starts the drag and throws its events away, so the next check sees the last frame alone.
    Play();
    InputEvent e;
    e.type = InputEvent::Type::PointerMove;
    e.position = {260, 150};
    system.Push(e);
    e.position = {275, 150};
    system.Push(e);
    // The event still holds (275, 150), where the last move ended, so the release adds no
    // movement: 10 + 15 = 25.
    e.type = InputEvent::Type::PointerUp;
    system.Push(e);
    h.Frames(1);
    EXPECT_EQ(Play(), "List.Drag(25,0) List.EndDrag");
}

TEST_F(Routing, ColliderMouseHandlersFollowThePrimaryPointer) {
    Build([&](Runtime& rt) {
        auto& tooth = Make(rt, "Tooth");
        Give<MouseLog>(tooth);
        colliders.Add(tooth, {0, 0}, {200, 200});
    });
    pointer.Press({100, 100});
    pointer.Wait(2);
    pointer.MoveTo({150, 100});
    pointer.Release();
    // MouseDrag comes on each frame between press and release, moved or not: two waits and one
    // move make three. The release frame has none.
    EXPECT_EQ(Play(),
              "Tooth.MouseDown Tooth.MouseDrag Tooth.MouseDrag Tooth.MouseDrag Tooth.MouseUp "
              "Tooth.MouseUpAsButton");

    pointer.Press({100, 100});
    pointer.MoveTo({300, 100});
    pointer.Release();
    EXPECT_EQ(Play(), "Tooth.MouseDown Tooth.MouseDrag Tooth.MouseUp");

    // A second finger is no mouse.
    ScriptedPointer finger{system, 1};
    pointer.Press({500, 500});
    finger.Wait();
    finger.Tap({100, 100});
    // Play() counts only this script's frames, so the wait keeps the run going until the finger's
    // tap is over.
    pointer.Wait(2);
    pointer.Release();
    EXPECT_EQ(Play(), "");
}

// The provider keeps reporting the panel after SetActive(false), so the second tap reaches Tooth
// only because the system passes over inactive objects.
TEST_F(Routing, PanelOverAColliderBlocksIt) {
    GameObject* panel = nullptr;
    Build([&](Runtime& rt) {
        auto& tooth = Make(rt, "Tooth");
        panel = &Make(rt, "Panel");
        Give<MouseLog>(tooth);
        colliders.Add(tooth, {0, 0}, {200, 200});
        ui.Add(*panel, {0, 0}, {720, 1280});
    });
    pointer.Tap({100, 100});
    EXPECT_EQ(Play(), "");
    panel->SetActive(false);
    pointer.Tap({100, 100});
    EXPECT_EQ(Play(), "Tooth.MouseDown Tooth.MouseUp Tooth.MouseUpAsButton");
}

// Two pointers hold something when the change comes: the primary one has Tooth pressed, and the
// finger is dragging List. Both releases must then reach nobody, whichever way the target went
// away.
TEST_F(Routing, PressedElementsThatGoAwayBeforeTheReleaseGetNothingMore) {
    enum class Change { Destroyed, Deactivated, HandlersDisabled };
    for (Change change : {Change::Destroyed, Change::Deactivated, Change::HandlersDisabled}) {
        SCOPED_TRACE(int(change));
        // Builds the scene anew each round, while the areas of earlier rounds stay in the
        // providers. The old objects have to be gone by then, so that HitTest passes over their
        // areas.
        Build([&](Runtime& rt) {
            auto& list = Make(rt, "List");
            auto& card = Make(rt, "Card", &list);
            auto& tooth = Make(rt, "Tooth");
            Give<DragLog>(list);
            Give<PointerLog>(card);
            Give<MouseLog>(tooth);
            ui.Add(card, {0, 0}, {300, 300});
            ui.Add(list, {0, 0}, {700, 300});
            colliders.Add(tooth, {0, 500}, {300, 800});
        });
        ScriptedPointer finger{system, 1};
        pointer.Press({100, 600});
        finger.Press({100, 100});
        finger.MoveTo({150, 100});
        // Card is released at the moment the drag starts, so it has no press left to end later. In
        // that frame the mouse drag follows the finger's events.
        EXPECT_EQ(Play(&finger),
                  "Tooth.MouseDown Card.Down Card.Up List.BeginDrag List.Drag(50,0) Tooth.MouseDrag");

        GameObject* list = h.runtime.Find("List");
        GameObject* tooth = h.runtime.Find("Tooth");
        switch (change) {
            case Change::Destroyed:
                h.runtime.Destroy(*list);
                h.runtime.Destroy(*tooth);
                break;
            case Change::Deactivated:
                list->SetActive(false);
                tooth->SetActive(false);
                break;
            case Change::HandlersDisabled:
                list->GetComponent<DragLog>()->SetEnabled(false);
                tooth->GetComponent<MouseLog>()->SetEnabled(false);
                break;
        }
        h.Frames(1);  // a destroy takes effect at the end of this frame
        // Drops what the frame above logged: a destroyed Tooth still lives through it and may get
        // one more MouseDrag.
        events.clear();
        // (200, 100) lies over Card, which in the last round is still active with its log enabled.
        // It gets nothing, because its press ended when the drag began.
        finger.MoveTo({200, 100});
        finger.Release();
        pointer.Release();
        EXPECT_EQ(Play(&finger), "");
        EXPECT_FALSE(h.log.Contains(LogLevel::Error, "")) << h.Log();
    }
}

TEST_F(Routing, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    Build([&](Runtime& rt) {
        auto& button = Make(rt, "Button");
        // Sits on the same object as the log, so both are due the same press; the log's Down shows
        // that the exception did not end the delivery.
        button.AddComponent<ThrowsOnDown>();
        Give<PointerLog>(button);
        ui.Add(button, {0, 0}, {100, 100});
    });
    pointer.Tap({50, 50});
    EXPECT_EQ(Play(), "Button.Down Button.Up Button.Click");
    EXPECT_TRUE(h.log.Contains(LogLevel::Error, "(OnPointerDown): bad press")) << h.Log();
    EXPECT_TRUE(h.log.Contains(LogLevel::Error, "on 'Button'")) << h.Log();
}

TEST_F(Routing, WithMultiTouchOffASecondFingerPressesNothing) {
    Build([&](Runtime& rt) {
        auto& a = Make(rt, "A");
        auto& b = Make(rt, "B");
        Give<PointerLog>(a);
        Give<PointerLog>(b);
        ui.Add(a, {0, 0}, {100, 100});
        ui.Add(b, {200, 0}, {300, 100});
    });
    ScriptedPointer finger{system, 1};
    pointer.Press({50, 50});
    finger.Wait();
    finger.Tap({250, 50});
    pointer.Wait(2);
    pointer.Release();
    // Each finger has its own press, so B is pressed, released and clicked while A is still held.
    EXPECT_EQ(Play(), "A.Down B.Down B.Up B.Click A.Up A.Click");

    system.input().SetMultiTouchEnabled(false);
    pointer.Press({50, 50});
    finger.Wait();
    finger.Tap({250, 50});
    pointer.Wait(2);
    pointer.Release();
    EXPECT_EQ(Play(), "A.Down A.Up A.Click");
}

}  // namespace
}  // namespace tt

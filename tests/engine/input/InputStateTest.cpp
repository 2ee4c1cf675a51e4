/*
 * Feeds pointer, key and application events into the input system and checks the state a game
 * reads from it. Events are pushed directly, queued by a scripted pointer or delivered by a
 * backend, and take effect when the harness runs a frame. A sampler behaviour in the fixture's
 * scene adds one text line per frame, so a test can compare a whole sequence at once; other checks
 * read the state left after the last frame. The final test runs two runtimes to see whose input is
 * current.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "support/Harness.h"

namespace tt {
namespace {

// There is no default label, so a compiler can warn when a phase is added; the return after the
// switch covers values outside the enum.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
    }
    return "?";
}

// Reads input the way game code does, from its per-frame callback, and writes one line per frame.
class InputSampler : public Behaviour<InputSampler> {
  public:
    std::vector<std::string>* lines = nullptr;
    void Update() override {
        const Input& in = Input::Current();
        std::string s;
        s += in.GetMouseButtonDown(0) ? "down " : "";
        s += in.GetMouseButton(0) ? "held " : "";
        s += in.GetMouseButtonUp(0) ? "up " : "";
        for (const Touch& t : in.touches()) s += std::to_string(t.fingerId) + ":" + PhaseName(t.phase) + " ";
        // Each piece ends in a space, so the last character is cut off: a press gives "down held
        // 0:Began". A frame with nothing to report still adds "-", which keeps one line per frame.
        lines->push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
    }
};

class PauseProbe : public Behaviour<PauseProbe> {
  public:
    std::vector<bool>* seen = nullptr;
    void OnApplicationPause(bool paused) override { seen->push_back(paused); }
};

InputEvent Pointer(InputEvent::Type type, int id, glm::vec2 pos) {
    InputEvent e;
    e.type = type;
    e.pointerId = id;
    e.position = pos;
    return e;
}
InputEvent KeyEvent(InputEvent::Type type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}
constexpr auto Down = InputEvent::Type::PointerDown;
constexpr auto Move = InputEvent::Type::PointerMove;
constexpr auto Up = InputEvent::Type::PointerUp;

class InputState : public ::testing::Test {
  protected:
    test::Harness h;
    // Member order matters: the system is created in the harness above, and the pointer below is
    // bound to the system.
    InputSystem& system = h.runtime.AddSystem<InputSystem>();
    ScriptedPointer pointer{system};
    std::vector<std::string> lines;

    void SetUp() override {
        h.Scene("S",
                [&](Runtime& rt) { rt.CreateObject("Sampler").AddComponent<InputSampler>().lines = &lines; });
    }
    const Input& in() { return system.input(); }
};

// The script takes six frames: press, wait, move, release and two idle ones. On the release frame
// the button is no longer held, but the touch is still listed once as Ended.
TEST_F(InputState, ButtonFlagsAndTouchPhasesFrameByFrame) {
    pointer.Press({100, 100});
    pointer.Wait();
    pointer.MoveTo({120, 100});
    pointer.Release();
    pointer.Wait(2);
    h.Frames(6);
    EXPECT_EQ(lines, (std::vector<std::string>{"down held 0:Began", "held 0:Stationary", "held 0:Moved",
                                               "up 0:Ended", "-", "-"}));
}

// The button can report both edges in one frame, but a touch has a single phase, so Began is shown
// first and Ended follows a frame later. "held" is missing because the button is already up when
// the frame is sampled.
TEST_F(InputState, PressAndReleaseInOneFrameCountBothAndTheTouchEndsNextFrame) {
    system.Push(Pointer(Down, 0, {50, 60}));
    system.Push(Pointer(Up, 0, {50, 60}));
    h.Frames(3);
    EXPECT_EQ(lines, (std::vector<std::string>{"down up 0:Began", "0:Ended", "-"}));
}

TEST_F(InputState, AxesAreThisFramesPrimaryMovementTimesATenth) {
    pointer.Press({100, 200});
    pointer.MoveTo({130, 180});
    // One frame for the press and one for the move: 130 - 100 = 30 gives 3.0, and 180 - 200 = -20
    // gives -2.0.
    h.Frames(2);
    EXPECT_FLOAT_EQ(in().GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(in().GetAxis("Mouse Y"), -2.0f);
    EXPECT_EQ(in().mousePosition(), glm::vec2(130, 180));
    h.Frames(1);  // no movement this frame
    EXPECT_EQ(in().GetAxis("Mouse X"), 0.0f);

    // Several moves in one frame add up; a hovering mouse moves the axes too.
    pointer.Release();
    // Delivers the release first, so the moves that follow come from a pointer that is up: x from
    // 130 to 145 gives 1.5, y from 180 to 190 gives 1.0.
    h.Frames(1);
    system.Push(Pointer(Move, 0, {140, 180}));
    system.Push(Pointer(Move, 0, {145, 190}));
    h.Frames(1);
    EXPECT_FLOAT_EQ(in().GetAxis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(in().GetAxis("Mouse Y"), 1.0f);

    // Putting a finger down somewhere else is not movement.
    system.Push(Pointer(Down, 0, {600, 900}));
    h.Frames(1);
    EXPECT_EQ(in().GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(in().mousePosition(), glm::vec2(600, 900));
}

TEST_F(InputState, UnknownAxisReadsZeroWithOneWarning) {
    EXPECT_EQ(in().GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(in().GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(h.log.Count("Horizontal"), 1) << h.Log();
}

// The ignored finger leaves no trace: no touch in the lines, no axis movement from its 20 pixel
// move and no release when it lifts.
TEST_F(InputState, SecondFingerIsIgnoredEntirelyWithMultiTouchOff) {
    system.input().SetMultiTouchEnabled(false);
    system.Push(Pointer(Down, 0, {100, 100}));
    system.Push(Pointer(Down, 1, {500, 500}));
    h.Frames(1);
    system.Push(Pointer(Move, 1, {520, 520}));
    system.Push(Pointer(Up, 1, {520, 520}));
    h.Frames(1);
    system.Push(Pointer(Up, 0, {100, 100}));
    h.Frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"down held 0:Began", "held 0:Stationary", "up 0:Ended"}));
    EXPECT_EQ(in().GetAxis("Mouse X"), 0.0f);

    // Once the first finger is up, a new finger is the primary one.
    system.Push(Pointer(Down, 1, {300, 300}));
    h.Frames(1);
    EXPECT_EQ(lines.back(), "down held 1:Began");
    EXPECT_EQ(in().mousePosition(), glm::vec2(300, 300));
}

// Relies on multi-touch being on from the start, as nothing here enables it. When the primary
// finger lifts, the other one stays a touch but does not take over the mouse.
TEST_F(InputState, WithMultiTouchEveryFingerIsATouchAndTheFirstStaysPrimary) {
    system.Push(Pointer(Down, 0, {100, 100}));
    h.Frames(1);
    system.Push(Pointer(Down, 1, {500, 500}));
    h.Frames(1);
    system.Push(Pointer(Move, 1, {510, 500}));
    system.Push(Pointer(Up, 0, {100, 100}));
    h.Frames(1);
    // One more frame drops the ended touch. GetTouch takes an index, not a finger id, so finger 1
    // is now at index 0 and index 1 throws.
    h.Frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"down held 0:Began", "held 0:Stationary 1:Began",
                                               "up 0:Ended 1:Moved", "1:Stationary"}));
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).position, glm::vec2(510, 500));
    EXPECT_THROW(in().GetTouch(1), std::out_of_range);
    EXPECT_EQ(in().mousePosition(), glm::vec2(100, 100));  // the second finger is not the mouse
}

TEST_F(InputState, BackKeyIsDownForOneFrameAndRepeatsAreNoNewPress) {
    system.Push(KeyEvent(InputEvent::Type::KeyDown, Key::Back));
    h.Frames(1);
    EXPECT_TRUE(in().GetKeyDown(Key::Back));
    EXPECT_TRUE(in().GetKey(Key::Back));
    EXPECT_FALSE(in().GetKeyDown(Key::Pause));
    system.Push(KeyEvent(InputEvent::Type::KeyDown, Key::Back));  // auto-repeat while held
    h.Frames(1);
    EXPECT_FALSE(in().GetKeyDown(Key::Back));
    EXPECT_TRUE(in().GetKey(Key::Back));
    system.Push(KeyEvent(InputEvent::Type::KeyUp, Key::Back));
    h.Frames(1);
    EXPECT_TRUE(in().GetKeyUp(Key::Back));
    EXPECT_FALSE(in().GetKey(Key::Back));
    h.Frames(1);
    EXPECT_FALSE(in().GetKeyUp(Key::Back));

    // The scripted key: down one frame, up the next.
    pointer.Key(Key::Back);
    h.Frames(1);
    EXPECT_TRUE(in().GetKeyDown(Key::Back));
    h.Frames(1);
    EXPECT_TRUE(in().GetKeyUp(Key::Back));
    EXPECT_FALSE(in().GetKeyDown(Key::Back));
}

TEST_F(InputState, PauseResumeAndQuitReachTheRuntime) {
    std::vector<bool> seen;
    h.Make("Probe").AddComponent<PauseProbe>().seen = &seen;
    InputEvent e;
    e.type = InputEvent::Type::AppPause;
    system.Push(e);
    h.Frames(1);
    EXPECT_TRUE(h.runtime.applicationPaused());
    e.type = InputEvent::Type::AppResume;
    system.Push(e);
    h.Frames(1);
    EXPECT_FALSE(h.runtime.applicationPaused());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(h.runtime.quitRequested());
    e.type = InputEvent::Type::Quit;
    system.Push(e);
    h.Frames(1);
    EXPECT_TRUE(h.runtime.quitRequested());
}

TEST_F(InputState, BackendEventsArriveWithPushedOnesInTheSameFrame) {
    HeadlessBackend backend;
    system.SetBackend(&backend);
    backend.Push(Pointer(Down, 0, {10, 20}));
    system.Push(Pointer(Move, 0, {40, 20}));  // after the backend's press
    h.Frames(1);
    EXPECT_EQ(backend.pendingEventCount(), 0);
    EXPECT_TRUE(in().GetMouseButtonDown(0));
    // If the pushed move were handled first, the press would set the position back to (10, 20).
    EXPECT_EQ(in().mousePosition(), glm::vec2(40, 20));
    EXPECT_EQ(lines.back(), "down held 0:Began");
    // The backend is a local and dies before the fixture's system, which must not keep a pointer
    // to it.
    system.SetBackend(nullptr);
}

// Uses no fixture, because it needs two runtimes and has to destroy both before the last checks.
TEST(InputAccess, CurrentFollowsTheRuntimeWhoseFrameRunsAndIsIdleWithoutOne) {
    {
        test::Harness a, b;
        auto& ia = a.runtime.AddSystem<InputSystem>();
        auto& ib = b.runtime.AddSystem<InputSystem>();
        InputEvent e;
        e.type = InputEvent::Type::PointerDown;
        ia.Push(e);
        a.Frames(1);
        EXPECT_EQ(&Input::Current(), &ia.input());
        EXPECT_TRUE(Input::Current().GetMouseButton(0));
        b.Frames(1);
        EXPECT_EQ(&Input::Current(), &ib.input());
        EXPECT_FALSE(Input::Current().GetMouseButton(0));
        // Of finds the given runtime's input even though the other runtime ran last, and Ensure
        // returns the existing system instead of adding another.
        EXPECT_EQ(&Input::Of(a.runtime), &ia.input());
        EXPECT_EQ(&InputSystem::Ensure(a.runtime), &ia);
    }
    // Both runtimes are gone: the input reads as idle instead of pointing at freed state.
    EXPECT_FALSE(Input::Current().GetMouseButton(0));
    EXPECT_EQ(Input::Current().touchCount(), 0);
}

}  // namespace
}  // namespace tt

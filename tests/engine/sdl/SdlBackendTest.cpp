// The SDL backend: its events as the runtime sees them, its clock, its pictures. Headless (SDL's dummy
// video driver) unless a display is there for the window checks.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineSetup.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"

namespace tt {
namespace {

using Type = InputEvent::Type;

// Forces headless whatever the caller passed, so these tests need no display. A function that
// returns a value cannot use a fatal assertion, so callers must check the pointer themselves
// before using it.
std::unique_ptr<SdlBackend> Open(SdlBackendOptions options = {}) {
    options.headless = true;
    std::string error;
    auto backend = SdlBackend::Create(options, &error);
    EXPECT_TRUE(backend) << error;
    return backend;
}

// SDL copies the event into its queue, so a local is enough. It answers 1 when the event was
// queued, 0 when a filter dropped it and a negative number on failure. The assertion ends this
// helper, not the test that called it.
void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Coordinates are window pixels from the top left. Motion and button events use different members
// of SDL's union, so the type decides which one is filled.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        // The left button is reported as held in each motion made here, even the one that stands
        // for hovering, so that case also shows that this mask alone does not turn a motion into a
        // move.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Finger positions are fractions of the picture from its upper left, not pixels. The default touch
// device differs from the id SDL gives to touches made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Drains SDL's queue through the backend into a new vector, so each call answers just what was
// pushed since the previous one.
std::vector<InputEvent> Poll(SdlBackend& backend) {
    std::vector<InputEvent> out;
    backend.PollEvents(out);
    return out;
}

TEST(SdlBackend, PointerEventsArriveInLogicalPixelsFromTheLowerLeft) {
    auto backend = Open();
    ASSERT_TRUE(backend);
    // Clears what startup left in the queue; otherwise the exact counts below would be off.
    Poll(*backend);
    // y is turned over: 200 from the top is 1280 - 200 = 1080 from the bottom.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Push(Mouse(SDL_MOUSEMOTION, 110, 230));
    Push(Mouse(SDL_MOUSEBUTTONUP, 120, 260));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT));  // only the left button presses
    Push(Mouse(SDL_MOUSEMOTION, 300, 300));                       // hovering is nothing
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));  // made from a touch: the touch counts
    // Becomes (0.25 x 720, (1 - 0.75) x 1280) = (180, 320). The mouse has been released, so this
    // finger gets pointer id 0.
    Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    Push(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));  // a second finger
    Push(Finger(SDL_FINGERMOTION, 7, 0.3f, 0.75f));
    Push(Finger(SDL_FINGERUP, 7, 0.3f, 0.75f));
    // Finger 8 still holds id 1. The position ends at (720, 1280), the upper right corner.
    Push(Finger(SDL_FINGERDOWN, 9, 1.5f, -0.5f));  // takes the free id 0; clamped to the picture
    Push(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));  // made from the mouse: the mouse counts
    struct Want {
        Type type;
        int pointer;
        glm::vec2 position;
    };
    // Twelve events go in and eight come out: the right button, the hover, the mouse press made
    // from a touch and the touch made from the mouse leave no trace.
    const Want want[] = {
        {Type::PointerDown, 0, {100, 1080}}, {Type::PointerMove, 0, {110, 1050}},
        {Type::PointerUp, 0, {120, 1020}},   {Type::PointerDown, 0, {180, 320}},
        {Type::PointerDown, 1, {360, 640}},  {Type::PointerMove, 0, {216, 320}},
        {Type::PointerUp, 0, {216, 320}},    {Type::PointerDown, 0, {720, 1280}},
    };
    auto got = Poll(*backend);
    // Fatal, because the loop indexes the expected list by the number of events received.
    ASSERT_EQ(got.size(), std::size(want));
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].pointerId, want[i].pointer);
        EXPECT_NEAR(got[i].position.x, want[i].position.x, 0.01f);
        EXPECT_NEAR(got[i].position.y, want[i].position.y, 0.01f);
    }
}

TEST(SdlBackend, KeysWindowAndAppEventsBecomeKeysPauseResumeAndOneQuit) {
    auto backend = Open();
    ASSERT_TRUE(backend);
    Poll(*backend);
    Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1));  // held: repeats are not new presses
    Push(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    // Escape and the Android back key arrive as the same key.
    Push(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_q));  // not one of the game's keys
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));  // already paused
    // Resumes on its own, before any focus event, so later events start from the running state
    // again.
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    Push(background);
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Closing the window already asks to quit, so the SDL quit that follows must not produce a
    // second one.
    Push(Window(SDL_WINDOWEVENT_CLOSE));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    const std::vector<std::pair<Type, Key>> want = {
        {Type::KeyDown, Key::Back},   {Type::KeyUp, Key::Back},     {Type::KeyDown, Key::Back},
        {Type::AppPause, Key::None},  {Type::AppResume, Key::None}, {Type::AppPause, Key::None},
        {Type::AppResume, Key::None}, {Type::Quit, Key::None},
    };
    auto got = Poll(*backend);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].first) << i;
        EXPECT_EQ(got[i].key, want[i].second) << i;
    }
}

TEST(SdlBackend, APressHeldWhenFocusGoesIsReleased) {
    auto backend = Open();
    ASSERT_TRUE(backend);
    Poll(*backend);
    // 1270 from the top is 10 from the bottom, the place where the release is expected below.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 1270));
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Mouse(SDL_MOUSEBUTTONUP, 30, 30));  // the release we already made for it
    auto got = Poll(*backend);
    ASSERT_EQ(got.size(), 3u);
    // The release comes before the pause and at the last known position, so the press is over by
    // the time the application pauses. The real button release at (30, 30) adds nothing, which is
    // why the total is three.
    EXPECT_EQ(got[1].type, Type::PointerUp);
    EXPECT_EQ(got[1].position, glm::vec2(10, 10));
    EXPECT_EQ(got[2].type, Type::AppPause);
}

// Through the runtime: the backend's events are the frame's input, pause and quit reach the runtime,
// and with multi-touch off a second finger changes nothing.
TEST(SdlBackend, TheRuntimeSeesTheBackendsEventsInItsFrame) {
    LogCapture log;
    auto backend = Open();
    ASSERT_TRUE(backend);
    Poll(*backend);
    // Declared after the backend and therefore destroyed before it, as the installed systems keep
    // a pointer to the backend.
    Runtime runtime(1);
    EngineSystems systems = InstallSystems(runtime, backend.get());
    runtime.RegisterScene("Empty", [](Runtime&) {});
    runtime.LoadSceneNow("Empty");
    Input& input = systems.input->input();
    input.SetMultiTouchEnabled(false);

    // Lands at (0.5 x 720, (1 - 0.25) x 1280) = (360, 960).
    Push(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 2, 0.1f, 0.9f));
    runtime.Frame(backend->NextFrameDelta());
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.mousePosition(), glm::vec2(360, 960));

    Push(Finger(SDL_FINGERMOTION, 2, 0.2f, 0.9f));
    // Losing focus pauses the application; the pointer still stays where the first finger put it,
    // as neither the ignored finger nor the release moves it.
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    runtime.Frame(backend->NextFrameDelta());
    EXPECT_EQ(input.mousePosition(), glm::vec2(360, 960));
    EXPECT_TRUE(runtime.applicationPaused());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // The runtime is still paused here, so this also shows that a paused frame reads events;
    // otherwise it could not be asked to quit.
    runtime.Frame(backend->NextFrameDelta());
    EXPECT_TRUE(runtime.quitRequested());
}

TEST(SdlBackend, HeadlessClockAndScreenAreFixed) {
    auto backend = Open();
    ASSERT_TRUE(backend);
    EXPECT_TRUE(backend->headless());
    // Compared exactly: a headless frame takes a fixed step whatever the real time between calls,
    // which makes runs repeatable.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(backend->NextFrameDelta(), 1.0f / 60.0f);
    EXPECT_EQ(backend->screenWidth(), 720);
    EXPECT_EQ(backend->screenHeight(), 1280);
    EXPECT_GT(backend->dpi(), 0);
}

TEST(SdlBackend, CapturesTheNextPresentedFrameAsPng) {
    LogCapture log;
    SdlBackendOptions options;
    // With this off, presenting skips the drawing unless a capture is waiting.
    options.drawEveryFrame = false;
    auto backend = Open(options);
    ASSERT_TRUE(backend);
    auto dir = std::filesystem::temp_directory_path() / ("tt-capture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    DrawList list;
    list.clearColor = {1, 0, 0, 1};
    DrawQuad q;
    q.corners[0] = {0, 0};
    q.corners[1] = {100, 0};
    q.corners[2] = {100, 50};
    q.corners[3] = {0, 50};
    q.color = {0, 0, 1, 1};
    list.AddQuad(q);
    // Not drawn unless captured: nobody sees a headless frame.
    backend->Present(list);
    const auto* pixels = static_cast<const Uint8*>(backend->surface()->pixels);
    // The first byte is the red of the top left pixel. The list clears to red, so drawing it would
    // have left 255 here.
    EXPECT_EQ(pixels[0], 0);

    // Three captures wait for one present. Each is counted by itself: the one whose folder is
    // missing fails and is logged, and the other two are still written.
    backend->CaptureNextPresent(dir / "a.png");
    backend->CaptureNextPresent(dir / "b.png");
    backend->CaptureNextPresent(dir / "missing-folder" / "c.png");
    backend->Present(list);
    EXPECT_EQ(backend->capturesWritten(), 2);
    EXPECT_EQ(backend->captureFailures(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "c.png"));
    for (const char* name : {"a.png", "b.png"}) {
        SDL_Surface* loaded = IMG_Load((dir / name).c_str());
        ASSERT_TRUE(loaded) << name << ": " << IMG_GetError();
        EXPECT_EQ(loaded->w, 720);
        EXPECT_EQ(loaded->h, 1280);
        // Fixes the bytes to red, green, blue, alpha order, whatever layout the PNG loader chose.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        auto pixel = [&](int x, int yFromBottom) {
            const auto* p =
                static_cast<const Uint8*>(rgba->pixels) + (rgba->h - 1 - yFromBottom) * rgba->pitch + x * 4;
            return std::vector<int>{p[0], p[1], p[2]};
        };
        // The blue quad covers the lowest 50 rows, so y = 25 is inside it and y = 100 shows the
        // clear colour. A picture saved upside down would fail the first check.
        EXPECT_EQ(pixel(50, 25), (std::vector<int>{0, 0, 255})) << name;
        EXPECT_EQ(pixel(50, 100), (std::vector<int>{255, 0, 0})) << name;
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
    }
    // No partly written file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png.part"));
    std::filesystem::remove_all(dir);
}

// With a display: the window letterboxes the 720 x 1280 picture, and a click lands in logical pixels.
TEST(SdlBackendWindow, ClicksLandInTheLetterboxedPicture) {
    // Creates the backend directly, since the helper above would force it headless.
    if (!SdlBackend::DisplayNamed()) GTEST_SKIP() << "no display";
    LogCapture log;
    SdlBackendOptions options;
    options.windowWidth = 720;  // twice as wide as the picture at half scale: bars left and right
    options.windowHeight = 640;
    options.sound = false;
    std::string error;
    auto backend = SdlBackend::Create(options, &error);
    if (!backend) GTEST_SKIP() << "no window: " << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(backend->window(), &w, &h);
    // A window manager may refuse the requested size, and the click worked out below fits just 720
    // x 640.
    if (w != 720 || h != 640) GTEST_SKIP() << "the window manager chose " << w << "x" << h;
    Poll(*backend);
    // At half scale the picture is 360 wide between bars of 180. The click is 90 into it, so x =
    // 90 / 0.5 = 180; y = 160 / 0.5 = 320 from the top, or 960 from the bottom.
    SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, 180 + 90, 160);
    // The helper leaves the window id at zero; here the event has to name the real window.
    down.button.windowID = SDL_GetWindowID(backend->window());
    Push(down);
    auto got = Poll(*backend);
    // A real window can receive events of its own from the desktop, so only presses are kept
    // before counting.
    std::erase_if(got, [](const InputEvent& e) { return e.type != Type::PointerDown; });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].position.x, 180, 1);
    EXPECT_NEAR(got[0].position.y, 1280 - 320, 1);
}

}  // namespace
}  // namespace tt

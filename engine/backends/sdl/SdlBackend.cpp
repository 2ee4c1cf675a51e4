/*
 * Runs the game's loop on SDL, either in a window or drawing into a surface in memory. Open builds
 * the renderer first and then the fonts, drawer and mixer that the other methods rely on.
 * NextFrameDelta holds a frame back according to what the previous Present left in presented_, and
 * returns the time the game should advance. PollEvents passes SDL's events through Translate,
 * which updates the pause, pointer and window state and appends InputEvents, and it tells the
 * pacer of touches. Present consults shown_ to skip a picture the window already has, so events
 * that spoil that picture must make shown_ forget it.
 */
#include "engine/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/NullMixer.h"
#include "engine/backends/sdl/FontLibrary.h"
#include "engine/backends/sdl/SdlDrawer.h"
#include "engine/backends/sdl/SdlMixer.h"
#include "engine/backends/sdl/SdlScreenshot.h"
#include "engine/platform/Log.h"

namespace tt {

namespace {

// Returns false so that Open can report and leave in one statement; a null error just drops the
// reason.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Translate drops a key that maps to None, so a new key has to be added here before the game can
// see it.
Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_F11:
            return Key::Fullscreen;
        case SDLK_F3:
            return Key::FrameRate;
        case SDLK_PAUSE:
            return Key::Pause;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return Key::None;
    }
}

// Logical pixels from SDL's top-left origin to the runtime's lower-left one.
glm::vec2 FromTopLeft(float x, float y) {
    return {x, float(SdlBackend::kLogicalHeight) - y};
}

// A first window that fits the screen: 90 % of the usable height, 9:16, narrowed if the screen is
// narrower than that.
void FitWindow(int& width, int& height) {
    SDL_Rect usable{0, 0, 0, 0};
    // Without usable bounds the window gets half the logical size, 360 x 640.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        width = SdlBackend::kLogicalWidth / 2;
        height = SdlBackend::kLogicalHeight / 2;
        return;
    }
    // A usable area of 1920 x 1040 gives height 936 and width 526. One of 400 x 1000 first gives
    // 900 and 506, which is wider than 380, so the window becomes 380 x 675.
    height = int(usable.h * 0.9);
    width = height * 9 / 16;
    if (width > int(usable.w * 0.95)) {
        width = int(usable.w * 0.95);
        height = width * 16 / 9;
    }
    // The floor of 90 x 160 is itself 9:16, and keeps a tiny usable area from giving a window of
    // no size.
    width = std::max(width, 90);
    height = std::max(height, 160);
}

}  // namespace

bool SdlBackend::DisplayNamed() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wayland && *wayland);
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options, std::string* error) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    // On failure the unique_ptr destroys the half-opened backend, and the destructor frees
    // whatever Open had made by then. Open must therefore store each resource in its member as
    // soon as it exists.
    if (!backend->Open(options, error)) return nullptr;
    return backend;
}

bool SdlBackend::Open(const SdlBackendOptions& options, std::string* error) {
    // Headless runs are on the fixed clock whatever the options say, and a window starts out
    // drawing its frames even if drawEveryFrame is off.
    fixedClock_ = options.fixedClock || options.headless;
    drawEveryFrame_ = options.drawEveryFrame || !options.headless;

    const Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    // SDL picks its video driver when video first starts and afterwards only counts users, so the
    // dummy hint matters only if video is not up yet.
    bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (options.headless && !videoWasUp) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    int initResult = SDL_InitSubSystem(wanted);
    // The hint would outlive this backend and keep a later window from opening.
    if (options.headless && !videoWasUp) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (initResult != 0) return Fail(error, std::string("SDL cannot start its video: ") + SDL_GetError());
    // Recorded only after success, so the destructor gives back exactly the one start made here.
    subsystems_ = wanted;
    // If other code already started video on the dummy driver, a window would open without error
    // and nobody would see it, so this fails instead.
    if (!options.headless && videoWasUp && SDL_GetCurrentVideoDriver() &&
        std::string(SDL_GetCurrentVideoDriver()) == "dummy")
        return Fail(error, "SDL's video already runs without a display");

    if (options.headless) {
        // The limits keep the surface between 180 x 320 and 2880 x 5120 pixels; a scale of 1.5
        // gives 1080 x 1920.
        float scale = std::clamp(options.headlessScale, 0.25f, 4.f);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(std::lround(kLogicalWidth * scale)),
                                                  int(std::lround(kLogicalHeight * scale)), 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        if (!surface_) return Fail(error, std::string("no memory for the picture: ") + SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) return Fail(error, std::string("no software renderer: ") + SDL_GetError());
        // Drawing code keeps working in 720 x 1280 units while SDL scales up to the larger or
        // smaller surface.
        if (scale != 1) SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
    } else {
        int width = options.windowWidth, height = options.windowHeight;
        if (width <= 0 || height <= 0) FitWindow(width, height);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Pictures are rasterised at about the size they are shown; smooth filtering hides the rest.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // A software renderer's picture goes to the window as it is: SDL would otherwise hand it to an OpenGL
        // renderer of its own each frame, which without a GPU rasterises it again on every core.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags);
        if (!window_) return Fail(error, std::string("no window: ") + SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Some machines have no usable GPU driver; a software renderer is slower but still shows
        // the game, so only the failure of both is an error.
        if (!renderer_) {
            Log::Warning(std::string("SdlBackend: no accelerated renderer (") + SDL_GetError() +
                         "), drawing in software");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) return Fail(error, std::string("no renderer: ") + SDL_GetError());
        SDL_RendererInfo info;
        // The flag is read back because a renderer may be created without the vsync that was asked
        // for.
        if (SDL_GetRendererInfo(renderer_, &info) == 0)
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        // Replaces the default pacer, which believes in no vsync. It has to happen before the
        // first NextFrameDelta, as it also discards all timing gathered so far.
        pacer_ = FramePacer(vsync_);
        // Letterboxed at any scale: whole-number scaling would leave wide bars on most screens.
        SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
        SDL_RenderSetIntegerScale(renderer_, SDL_FALSE);
        Uint32 windowFlags = SDL_GetWindowFlags(window_);
        // A window can start out hidden or minimised, before any event says so.
        minimized_ = (windowFlags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        Log::Info("Window " + std::to_string(width) + "x" + std::to_string(height) + " (" +
                  std::to_string(outW) + "x" + std::to_string(outH) + " pixels), renderer " + info.name +
                  (vsync_ ? ", vsync" : ", no vsync"));
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The drawer is given the fonts by reference, so they are made before it and, in the
    // destructor, released after it.
    fonts_ = std::make_unique<FontLibrary>();
    drawer_ = std::make_unique<SdlDrawer>(renderer_, *fonts_);
    // A window is drawn in real time: a picture shown at a new size is rasterised beside the frames
    // (not in the browser's page, which has no threads).
#ifndef __EMSCRIPTEN__
    if (window_) drawer_->Textures().SetBackground(true);
#endif
    if (options.sound && !options.headless)
        mixer_ = std::make_unique<SdlMixer>();
    else
        mixer_ = std::make_unique<NullMixer>();
    return true;
}

SdlBackend::~SdlBackend() {
    // Shifting by 20 turns bytes into whole MiB, rounded down: 5,000,000 bytes are logged as 4.
    if (window_ && clockStarted_)
        Log::Info("Window: " + std::to_string(drawnCount_) + " frames drawn; between frames: " +
                  pacer_.Summary() + "; textures at most " + std::to_string(textureBytes_ >> 20) +
                  " MiB, of pictures " + std::to_string(pictureBytes_ >> 20) + " MiB");
    drawer_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    // Left to the members' own destruction, the fonts and mixer would go after the destructor's
    // body, and so after SDL's subsystems have been quit. Resetting them here puts them before it.
    fonts_.reset();
    mixer_.reset();
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

// ---------------------------------------------------------------- clock

float SdlBackend::NextFrameDelta() {
    // Without a window the real clock is never read and nothing sleeps, so a headless run goes as
    // fast as it can while the game sees 1/60 s a frame.
    if (!window_) return kFrame;
    const double frequency = double(SDL_GetPerformanceFrequency());
    auto seconds = [&] { return double(SDL_GetPerformanceCounter()) / frequency; };
    // A recorded run keeps real time aside, and its frames are held to 60 whatever the display does.
    bool shownAndWaited = presented_ && !minimized_ && !fixedClock_;
    double now = seconds();
    if (fixedClock_) pacer_.Touched(now);  // a recorded run plays its own touches: it never rests
#ifndef __EMSCRIPTEN__  // the page's animation frames pace the browser's loop, and nothing may block it
    // SDL_Delay takes whole milliseconds and may return early or late, so the clock is read and
    // the wait asked for again after each sleep. A wait of 16.4 ms sleeps 16; if 0.4 ms is then
    // left, the loop ends, as a delay of 0 would only spin.
    for (double wait = pacer_.Wait(now, shownAndWaited); wait >= 0.001;
         wait = pacer_.Wait(now, shownAndWaited)) {
        SDL_Delay(Uint32(wait * 1000));
        now = seconds();
    }
#endif
    // Takes the time after the waiting, so that the pacer measures from start to start, sleeps
    // included.
    pacer_.Started(now);
    // The first call has no earlier start to measure from, so it reports one nominal frame.
    if (!clockStarted_) {
        clockStarted_ = true;
        lastStart_ = now;
        return kFrame;
    }
    double elapsed = now - lastStart_;
    lastStart_ = now;
    if (fixedClock_) return kFrame;
    // After a stall of 2 s the game advances by 0.1 s only, rather than jumping ahead in one step.
    return float(std::min(elapsed, 0.1));
}

// ---------------------------------------------------------------- events

void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
    SDL_Event event;
    // The caller's vector may already hold events; only those added below count as touches.
    std::size_t before = out.size();
    while (SDL_PollEvent(&event)) Translate(event, out);
    // Resuming and key events count as touches too, and wake a resting window. Events that
    // Translate drops, such as a hovering mouse, do not.
    bool touched = std::any_of(out.begin() + std::ptrdiff_t(before), out.end(), [](const InputEvent& e) {
        return e.type != InputEvent::Type::AppPause && e.type != InputEvent::Type::Quit;
    });
    if (touched) pacer_.Touched(double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()));
}

// Several SDL events can report the same change, such as a minimised window that also loses focus.
// Only a real change of paused_ is passed on, so AppPause and AppResume alternate.
void SdlBackend::SetPaused(bool paused, std::vector<InputEvent>& out) {
    if (paused_ == paused) return;
    paused_ = paused;
    InputEvent e;
    e.type = paused ? InputEvent::Type::AppPause : InputEvent::Type::AppResume;
    out.push_back(e);
}

// A press held while the window loses focus may never see its release; it ends here, so that
// nothing stays dragged.
void SdlBackend::ReleaseMouse(std::vector<InputEvent>& out) {
    if (!mouseDown_) return;
    mouseDown_ = false;
    InputEvent e;
    e.type = InputEvent::Type::PointerUp;
    e.pointerId = 0;
    // Losing focus brings no position of its own, so the release happens where the mouse was last
    // seen.
    e.position = lastMouse_;
    out.push_back(e);
}

// Returns the finger's pointer id, or -1 for an unknown finger when allocate is false. With
// fingers on pointers 0 and 1, lifting the first frees 0; the next finger down gets 0, while the
// other keeps 1 for as long as it stays down.
int SdlBackend::PointerForFinger(std::int64_t finger, bool allocate) {
    for (const Finger& f : fingers_)
        if (f.id == finger) return f.pointer;
    if (!allocate) return -1;
    // The lowest free id, so that a finger going down alone is pointer 0, the primary one.
    int pointer = 0;
    while (
        std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointer == pointer; }))
        ++pointer;
    fingers_.push_back({finger, pointer});
    return pointer;
}

void SdlBackend::ReleaseFinger(std::int64_t finger) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.id == finger; });
}

// Appends nothing for events the game has no use for, and usually one InputEvent for the others.
// Losing focus or being hidden can append two, a PointerUp and an AppPause.
void SdlBackend::Translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    InputEvent e;
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // Closing the last window makes SDL send both a close event and SDL_QUIT; quitSent_
            // lets a single Quit through, whichever comes first.
            if (quitSent_) return;
            quitSent_ = true;
            e.type = InputEvent::Type::Quit;
            out.push_back(e);
            return;

        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetPaused(true, out);
            return;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false, out);
            return;
        case SDL_APP_LOWMEMORY:
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Textures are remade on their next use.
            drawer_->ClearCaches();
            // The window's picture may be lost along with the textures, so the next Present must
            // draw even a list that has not changed.
            shown_.Forget();
            return;

        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    shown_.Forget();
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Released before pausing, so that the game receives the PointerUp ahead of
                    // the AppPause.
                    ReleaseMouse(out);
                    SetPaused(true, out);
                    return;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized_ = true;
                    ReleaseMouse(out);
                    SetPaused(true, out);
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Each of these three events shows that the window is visible again, and
                    // clearing the flag lets Present draw once more.
                    minimized_ = false;
                    shown_.Forget();
                    SetPaused(false, out);
                    return;
                case SDL_WINDOWEVENT_CLOSE:
                    if (quitSent_) return;
                    quitSent_ = true;
                    e.type = InputEvent::Type::Quit;
                    out.push_back(e);
                    return;
                default:
                    return;
            }

        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A key held down gives one KeyDown, not a stream of them.
            if (event.key.repeat) return;
            e.key = KeyOf(event.key.keysym.sym);
            if (e.key == Key::None) return;
            bool down = event.type == SDL_KEYDOWN;
            // Switches on the press alone, as acting on the release too would switch straight
            // back. The key still goes on to the game.
            if (down && e.key == Key::Fullscreen && window_) SetFullscreen(!fullscreen());
            e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            out.push_back(e);
            return;
        }

        // With a logical size set, SDL has already turned window positions into logical pixels.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (!down && !mouseDown_) return;  // released after we let it go ourselves
            mouseDown_ = down;
            e.type = down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
            e.pointerId = 0;
            // A click at SDL's y of 100 becomes 1180 from the bottom. The position is kept for a
            // release that ReleaseMouse may have to make up.
            e.position = lastMouse_ = FromTopLeft(float(event.button.x), float(event.button.y));
            out.push_back(e);
            return;
        }
        case SDL_MOUSEMOTION:
            // Only a pressed mouse is a pointer: hovering means nothing on a touch screen.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            e.type = InputEvent::Type::PointerMove;
            e.pointerId = 0;
            e.position = lastMouse_ = FromTopLeft(float(event.motion.x), float(event.motion.y));
            out.push_back(e);
            return;

        // Finger positions arrive normalised to the letterboxed picture.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // Only a finger going down may take a new id; moves and releases must find the one it
            // was given.
            int pointer = PointerForFinger(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (pointer < 0) return;  // a finger that went down before we were listening
            e.type = event.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                     : event.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                  : InputEvent::Type::PointerMove;
            e.pointerId = pointer;
            // A finger at 0.5, 0.25 is at x 360 and 320 below the top, so y is 960. Clamping keeps
            // touches on the bars at the picture's edge.
            e.position = FromTopLeft(std::clamp(event.tfinger.x, 0.f, 1.f) * kLogicalWidth,
                                     std::clamp(event.tfinger.y, 0.f, 1.f) * kLogicalHeight);
            // The id is freed only after it was looked up for this event, so the PointerUp still
            // carries it.
            if (event.type == SDL_FINGERUP) ReleaseFinger(event.tfinger.fingerId);
            out.push_back(e);
            return;
        }
        default:
            return;
    }
}

// ---------------------------------------------------------------- drawing

void SdlBackend::CaptureNextPresent(std::filesystem::path path) {
    captures_.push_back(std::move(path));
}

void SdlBackend::Present(const DrawList& list) {
    // Counts calls, whether drawn or not; drawnCount_ counts the pictures really made.
    ++presentCount_;
    if (!drawEveryFrame_ && captures_.empty()) return;
    // A window keeps showing the last frame while nothing changes, and nobody sees a minimised one.
    presented_ = false;
    // A pending capture forces a draw even when the window is minimised or the list unchanged.
    // When this returns, presented_ stays false, and NextFrameDelta then lets the pacer hold the
    // next frame because no present waited.
    if (window_ && captures_.empty() && (minimized_ || shown_.Unchanged(list))) return;
    drawer_->Draw(list);
    textureBytes_ = std::max(textureBytes_, drawer_->TextureBytes());
    pictureBytes_ = std::max(pictureBytes_, drawer_->Textures().Bytes());
    if (window_) shown_.Shown(list);
    presented_ = true;
    ++drawnCount_;
    if (!captures_.empty()) {
        std::string error;
        // Read before SDL_RenderPresent, after which the back buffer's content is no longer
        // defined. One reading serves all the paths.
        SDL_Surface* shot = SdlScreenshot::Read(renderer_, &error);
        for (const auto& path : captures_) {
            // If the reading failed, shot is null and every path counts as a failure, logged with
            // the reason Read gave.
            if (shot && SdlScreenshot::SavePng(shot, path, &error)) {
                ++capturesWritten_;
                Log::Info("Screenshot written: " + path.string());
            } else {
                ++captureFailures_;
                Log::Error("Screenshot not written: " + error);
            }
        }
        if (shot) SDL_FreeSurface(shot);
        // Captures are dropped even when they failed, so a bad path is not tried again at each
        // frame.
        captures_.clear();
    }
    // SDL batches drawing commands. With no window to present to, the flush carries them out, so
    // that surface() holds this frame.
    if (window_)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

std::optional<Pixels> SdlBackend::DrawOffscreen(const DrawList& list) {
    // SDL refuses a texture without width or height, so an empty list still gets one pixel.
    const int width = std::max(list.screenWidth, 1), height = std::max(list.screenHeight, 1);
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        Log::Error(std::string("No picture drawn off screen: ") + SDL_GetError());
        return std::nullopt;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    // Stays empty unless both the target switch and the reading succeed, so either failure reaches
    // the one log line below and still goes through the clean-up.
    std::optional<Pixels> out;
    if (SDL_SetRenderTarget(renderer_, target) == 0) {
        drawer_->Draw(list);
        Pixels pixels;
        pixels.width = width;
        pixels.height = height;
        pixels.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), width * 4) ==
            0)
            out = std::move(pixels);
    }
    if (!out) Log::Error(std::string("No picture drawn off screen: ") + SDL_GetError());
    // The old target is put back before the texture is destroyed, otherwise later frames would not
    // go to the window or surface.
    SDL_SetRenderTarget(renderer_, previous);
    SDL_DestroyTexture(target);
    return out;
}

void SdlBackend::PreparePictures(const std::vector<PictureSize>& pictures) {
    // Told even when nothing is drawn, so that loading time stays out of the pacer's figures of
    // play.
    pacer_.SceneLoaded();
    if (!drawEveryFrame_) return;
    drawer_->Prepare(pictures);
}

float SdlBackend::dpi() const {
    if (!window_) return 160;
    float diagonal = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0))
        return 160;
    // The display's dots are output pixels; the game measures in logical ones.
    float scaleX = 1, scaleY = 1;
    // On a 300 dpi display with a picture scaled by 2, a logical pixel covers two dots, which
    // gives 150.
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    float scale = std::max(scaleX, scaleY);
    float logical = scale > 0 ? diagonal / scale : diagonal;
    return std::clamp(logical, 50.f, 1000.f);
}

bool SdlBackend::fullscreen() const {
    // The desktop full-screen flag is made of several bits and shares one with
    // SDL_WINDOW_FULLSCREEN, so the whole mask is compared rather than tested for being non-zero.
    return window_ &&
           (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlBackend::SetFullscreen(bool on) {
    // SetFullscreen does nothing headless or when the window is already in the wanted state; a
    // refusal by SDL is logged and the game goes on.
    if (!window_ || on == fullscreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("SdlBackend: full screen cannot be switched: ") + SDL_GetError());
}

void SdlBackend::SetKeepScreenOn(bool keep) {
    // keepScreenOn_ starts at -1, which equals neither 0 nor 1, so the first call always reaches
    // SDL; later ones do so only on a change.
    if (keepScreenOn_ == int(keep)) return;
    keepScreenOn_ = int(keep);
    if (keep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace tt

#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/backends/sdl/FramePacer.h"
#include "engine/backends/sdl/ShownFrame.h"
#include "engine/core/Backend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace tt {

class FontLibrary;
class SdlDrawer;

struct SdlBackendOptions {
    // No window: SDL's dummy video driver, and a software renderer drawing into a surface of the
    // logical size, on the headless clock.
    bool headless = false;
    // Window mode only.
    bool fullscreen = false;
    int windowWidth = 0, windowHeight = 0;  // 0: fit the display's height
    // Exactly 1/60 s per frame whatever the real clock says (recording and replaying a journal, so
    // the run can be repeated frame for frame); with a window, frames are still paced to 60 a second.
    bool fixedClock = false;
    // Headless only: rasterise every presented frame. Off, only frames to be captured are drawn, as
    // nobody sees the others.
    bool drawEveryFrame = true;
    // Headless only: pixels of the picture per logical pixel, as a window that much larger draws it.
    float headlessScale = 1;
    // Sound through SDL2_mixer (window mode; headless runs have a mixer that only keeps time).
    bool sound = true;
    std::string title = "Tooth Town";
};

// The SDL2 platform: a portrait window of 720 x 1280 logical pixels, letterboxed to any window size
// and drawn at the output's full resolution; pointer, key and window events; the real clock; sound.
// Its headless mode draws the same pictures into memory without a display.
//
// Events become InputEvents in logical pixels with the origin at the lower left: the mouse and the
// fingers are pointers (the first finger down is pointer 0, like the mouse; mouse events SDL makes
// from touches and touches it makes from the mouse are dropped, so nothing arrives twice); Escape and
// the Android back key are Key::Back; F11 switches full screen; losing focus, being minimised or sent
// to the background pause the game and the reverse resumes it; closing the window quits.
//
// Destroy the runtime that uses it first: the runtime's audio players hold channels of its mixer.
class SdlBackend : public Backend {
  public:
    static constexpr int kLogicalWidth = 720;
    static constexpr int kLogicalHeight = 1280;
    static constexpr float kFrame = 1.0f / 60.0f;

    // The environment names an X11 or Wayland display (it may still fail to open).
    static bool DisplayNamed();
    // Null, with the reason in *error, when SDL, the window or the renderer cannot be set up.
    static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options, std::string* error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Headless and fixed clock: exactly 1/60. Otherwise the real time since the previous call,
    // at most 0.1 s. Where no present held the loop back (no vsync, one that does not wait, a frame not
    // shown, a minimised window) it first waits for the frame's turn (FramePacer), so an idle game never
    // spins a core.
    float NextFrameDelta() override;
    void PollEvents(std::vector<InputEvent>& out) override;
    // Draws the list, saves the captures asked for, and shows the frame. A window is not drawn while
    // minimised, nor when the list draws what it already shows (ShownFrame).
    void Present(const DrawList& list) override;
    // Into a texture of the list's size, read back at once.
    std::optional<Pixels> DrawOffscreen(const DrawList& list) override;
    // Rasterises a loaded scene's pictures unless frames are not drawn (SdlDrawer::Prepare).
    void PreparePictures(const std::vector<PictureSize>& pictures) override;
    Mixer& mixer() override { return *mixer_; }
    int screenWidth() const override { return kLogicalWidth; }
    int screenHeight() const override { return kLogicalHeight; }
    // Logical pixels per inch of the display the window is on (160 headless or when unknown).
    float dpi() const override;
    bool headless() const override { return window_ == nullptr; }

    // The next frame presented is also saved as a PNG file at each path (the picture as the window
    // shows it, letterbox included; headless, 720 x 1280 times its scale). Folders must exist. Each file is
    // logged.
    void CaptureNextPresent(std::filesystem::path path);
    int capturesWritten() const { return capturesWritten_; }
    int captureFailures() const { return captureFailures_; }

    bool fullscreen() const;
    void SetFullscreen(bool on);
    // The display stays awake while on (the game's request).
    void SetKeepScreenOn(bool keep);
    // Off: presented frames are not rasterised (unless captured), as with drawEveryFrame = false.
    void SetDrawEveryFrame(bool draw) { drawEveryFrame_ = draw; }
    bool vsync() const { return vsync_; }
    // Whether the last frame was drawn and shown (window mode).
    bool presented() const { return presented_; }
    int presentCount() const { return presentCount_; }

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Headless: the surface frames are drawn into (720 x 1280 times its scale, RGBA), current after Present.
    SDL_Surface* surface() const { return surface_; }
    SdlDrawer& drawer() { return *drawer_; }

  private:
    SdlBackend() = default;
    bool Open(const SdlBackendOptions& options, std::string* error);
    void Translate(const SDL_Event& event, std::vector<InputEvent>& out);
    void SetPaused(bool paused, std::vector<InputEvent>& out);
    void ReleaseMouse(std::vector<InputEvent>& out);
    int PointerForFinger(std::int64_t finger, bool allocate);
    void ReleaseFinger(std::int64_t finger);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<SdlDrawer> drawer_;
    std::unique_ptr<Mixer> mixer_;
    std::uint32_t subsystems_ = 0;
    bool fixedClock_ = false;
    bool drawEveryFrame_ = true;
    bool vsync_ = false;
    bool minimized_ = false;
    bool paused_ = false;
    bool quitSent_ = false;
    bool mouseDown_ = false;
    glm::vec2 lastMouse_{0, 0};
    int keepScreenOn_ = -1;  // unknown until first set
    FramePacer pacer_{false};
    ShownFrame shown_;
    bool presented_ = false;
    double lastStart_ = 0;  // seconds
    bool clockStarted_ = false;
    struct Finger {
        std::int64_t id;
        int pointer;
    };
    std::vector<Finger> fingers_;
    std::vector<std::filesystem::path> captures_;
    int capturesWritten_ = 0;
    int captureFailures_ = 0;
    int presentCount_ = 0;
    int drawnCount_ = 0;
    std::size_t textureBytes_ = 0, pictureBytes_ = 0;  // the most the drawer held, in all and of pictures
};

}  // namespace tt

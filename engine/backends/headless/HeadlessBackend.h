#pragma once
#include <deque>
#include <vector>

#include "engine/audio/NullMixer.h"
#include "engine/core/Backend.h"
#include "engine/render/DrawList.h"

namespace tt {

// The backend for tests, tools and servers: a clock that advances exactly 1/60 s per frame (or what a
// test sets), input events scripted with Push and delivered by the next PollEvents, a mixer that keeps
// time without sound, and a recorder that keeps a copy of the last draw list presented. Off-screen
// pictures are drawn in software as outlines of the frame: solid quads and decoded pixels as they are,
// SVG art as a box of its tint, and no text (there are no fonts here).
class HeadlessBackend : public Backend {
  public:
    HeadlessBackend() = default;
    HeadlessBackend(int width, int height) { SetScreenSize(width, height); }

    float NextFrameDelta() override { return frameDelta_; }
    void SetFrameDelta(float seconds) { frameDelta_ = seconds; }

    // Queued in order; all of them arrive at the next PollEvents.
    void Push(const InputEvent& event) { pending_.push_back(event); }
    void PollEvents(std::vector<InputEvent>& out) override;
    int pendingEventCount() const { return int(pending_.size()); }

    // Keeps a copy: the caller's list is rebuilt next frame. Picture pointers in the copy are only as
    // good as the pictures the scene still holds.
    void Present(const DrawList& list) override;
    const DrawList& lastPresented() const { return last_; }
    std::optional<Pixels> DrawOffscreen(const DrawList& list) override;
    int presentCount() const { return presentCount_; }

    Mixer& mixer() override { return mixer_; }
    NullMixer& nullMixer() { return mixer_; }

    // Sizes below one pixel are held at one.
    void SetScreenSize(int width, int height);
    void SetDpi(float dpi) { dpi_ = dpi; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    float dpi() const override { return dpi_; }
    bool headless() const override { return true; }

  private:
    float frameDelta_ = 1.0f / 60.0f;
    std::deque<InputEvent> pending_;
    DrawList last_;
    int presentCount_ = 0;
    NullMixer mixer_;
    int width_ = 720;
    int height_ = 1280;
    // The reference density: sizes scaled by dots per inch / 96 come out unscaled.
    float dpi_ = 96;
};

}  // namespace tt

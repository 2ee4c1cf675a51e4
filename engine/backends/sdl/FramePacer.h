#pragma once
#include <array>
#include <string>

namespace tt {

// When the window's frames start: 60 a second wherever nothing else holds the loop back.
//
// A renderer that claims vsync is believed until its frames keep coming faster than 70 a second (virtual
// displays and some drivers claim it and do not wait); from then on every frame is held here. A frame after
// one that was not shown (nothing had changed, the window is minimised) is held too, as no present waited
// for the display. Frames are due a period after the previous one was due, not after it started, so sleeps
// that end a little early or late do not add up; a frame later than a whole period starts the count afresh.
//
// A window nobody has touched for `kRestAfter` seconds rests: its frames come at `kRestPeriod` (the
// animations go on, less often) until the next touch, so a game left open on a table spares the battery.
//
// Seconds on any steady clock. It knows nothing of SDL, so that its rules are tested without a display.
class FramePacer {
  public:
    static constexpr double kPeriod = 1.0 / 60;
    // Frames the display is watched for before a claimed vsync may be found not to wait.
    static constexpr int kTrialFrames = 30;
    static constexpr double kRestAfter = 30;
    static constexpr double kRestPeriod = 1.0 / 15;

    explicit FramePacer(bool vsyncClaimed) : vsync_(vsyncClaimed) {}

    // Seconds to wait at `now` before the next frame starts; 0 to start at once. `shownAndWaited`: the
    // previous frame was presented to a visible window, so its present may have waited for the display.
    double Wait(double now, bool shownAndWaited);
    // The frame starts at `now` (after waiting).
    void Started(double now);
    // The player pressed, moved or let go of something at `now`.
    void Touched(double now);

    // Whether frames come at the resting pace at `now`.
    bool Resting(double now) const { return started_ && now - touched_ >= kRestAfter; }
    // A scene was loaded in this frame: the time to the next frame and the one after (the scene's first
    // frame) are left out of the figures of play.
    void SceneLoaded() { sceneFrames_ = 2; }

    // Whether presents are still taken to wait for the display.
    bool vsyncBelieved() const { return vsync_; }

    // Milliseconds between frame starts so far: "F frames, median M ms, 99th percentile P ms, longest L ms;
    // after scenes' first frames: 99th percentile P ms, longest L ms, N over 33 ms" (to a quarter of a
    // millisecond).
    std::string Summary() const;

  private:
    bool vsync_;
    bool started_ = false;
    bool held_ = false;         // this frame was held here rather than by the display
    double due_ = 0;            // when this frame was due
    double touched_ = 0;        // the last touch, or the first frame
    double last_ = 0;           // when the previous frame started
    double average_ = kPeriod;  // between frames the display held, smoothed
    int watched_ = 0;           // frames the display held so far
    struct Tally {
        std::array<int, 1024> quarterMs{};  // frames by time since the previous one; the last bucket: longer
        int frames = 0;
        double longest = 0;
        int over33 = 0;
        void Add(double ms);
        double Percentile(double p) const;
    };
    Tally all_, play_;  // every frame; those after a scene's first frame
    int sceneFrames_ = 0;
};

}  // namespace tt

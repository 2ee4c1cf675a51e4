/*
 * Decides how long the loop waits before a frame and keeps the figures of how evenly frames came.
 * Wait settles in held_ whether the pacer or the display holds the coming frame, and Started then
 * reads it, so Wait belongs before Started in each frame. Where Wait is not called, held_ stays
 * false and Started takes the display to be pacing.
 */
#include "engine/backends/sdl/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tt {

double FramePacer::Wait(double now, bool shownAndWaited) {
    held_ = !vsync_ || !shownAndWaited || Resting(now);
    if (!started_ || !held_) return 0;
    return std::max(0.0, due_ - now);
}

void FramePacer::Started(double now) {
    if (started_) {
        double ms = (now - last_) * 1000;
        all_.Add(ms);
        if (sceneFrames_ > 0)
            --sceneFrames_;
        else
            play_.Add(ms);
    }
    if (started_ && !held_) {
        average_ += (now - last_ - average_) * 0.1;
        // Frames 2 ms apart soon pull the average below 14.3 ms, but the verdict waits for the
        // thirtieth watched frame; nothing here sets vsync_ back.
        if (++watched_ >= kTrialFrames && average_ < 1.0 / 70) vsync_ = false;
    }
    if (!started_) touched_ = now;
    double period = Resting(now) ? kRestPeriod : kPeriod;
    bool onTime = started_ && held_ && now - due_ <= period;
    due_ = (onTime ? due_ : now) + period;
    last_ = now;
    started_ = true;
}

void FramePacer::Touched(double now) {
    touched_ = now;
    due_ = std::min(due_, last_ + kPeriod);  // a resting frame's wait ends with the touch
}

void FramePacer::Tally::Add(double ms) {
    // 16.7 ms times 4 is 66.8, so bucket 66, read back as 16.5 ms.
    ++quarterMs[std::size_t(std::clamp(ms * 4, 0.0, double(quarterMs.size() - 1)))];
    ++frames;
    longest = std::max(longest, ms);
    if (ms > 33) ++over33;
}

double FramePacer::Tally::Percentile(double p) const {
    int rank = int(std::ceil(p * frames)), seen = 0;
    for (std::size_t i = 0; i < quarterMs.size(); ++i)
        if ((seen += quarterMs[i]) >= rank) return double(i) / 4;
    return longest;
}

std::string FramePacer::Summary() const {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%d frames, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms; after scenes' first "
                  "frames: 99th percentile %.2f ms, longest %.2f ms, %d over 33 ms",
                  all_.frames, all_.Percentile(0.5), all_.Percentile(0.99), all_.longest,
                  play_.Percentile(0.99), play_.longest, play_.over33);
    return text;
}

}  // namespace tt

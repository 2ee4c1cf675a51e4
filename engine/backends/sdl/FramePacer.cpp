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
        ++quarterMs_[std::size_t(std::clamp(ms * 4, 0.0, double(quarterMs_.size() - 1)))];
        ++frames_;
        longest_ = std::max(longest_, ms);
    }
    if (started_ && !held_) {
        average_ += (now - last_ - average_) * 0.1;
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

std::string FramePacer::Summary() const {
    auto percentile = [&](double p) {
        int rank = int(std::ceil(p * frames_)), seen = 0;
        for (std::size_t i = 0; i < quarterMs_.size(); ++i)
            if ((seen += quarterMs_[i]) >= rank) return double(i) / 4;
        return longest_;
    };
    char text[128];
    std::snprintf(text, sizeof text, "%d frames, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms",
                  frames_, percentile(0.5), percentile(0.99), longest_);
    return text;
}

}  // namespace tt

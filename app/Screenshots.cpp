/*
 * Turns a list of game times into capture requests on the SDL backend, each made just before the
 * frame that reaches its time. The times are sorted once and an index walks them forward, so what
 * lies past the index at the end of the run is what was missed. BeforeFrame also keeps pointers to
 * the backend and runtime, which on-demand pictures and the failure count use later, so both
 * objects must outlive those calls.
 */
#include "app/Screenshots.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace tt {

Screenshots::Screenshots(std::filesystem::path folder, std::vector<double> times)
    : folder_(std::move(folder)), times_(std::move(times)) {
    // BeforeFrame stops at the first time not yet reached, and ReportMissed names the earliest one
    // left; both rely on ascending order.
    std::sort(times_.begin(), times_.end());
}

bool Screenshots::Prepare() {
    if (!wanted()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec || !std::filesystem::is_directory(folder_)) {
        std::fprintf(stderr, "toothtown: cannot make the screenshot folder '%s': %s\n", folder_.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return false;
    }
    return true;
}

void Screenshots::BeforeFrame(SdlBackend& backend, const Runtime& runtime, float frameDelta) {
    backend_ = &backend;
    runtime_ = &runtime;
    if (!wanted()) return;
    // Where the clock will stand once this frame has run.
    double after =
        runtime.time().unscaledTime + std::clamp(double(frameDelta), 0.0, double(Runtime::kMaxFrame));
    // The small tolerance absorbs rounding in the summed clock: 1.4999999 still counts as 1.5.
    // Times that fall within one frame each get a request and a file.
    while (next_ < times_.size() && after + 1e-6 >= times_[next_]) {
        backend.CaptureNextPresent(folder_ / FileName(times_[next_], runtime.activeSceneName()));
        ++next_;
    }
}

void Screenshots::TakeNow(std::string_view label) {
    if (!wanted()) return;
    if (!backend_ || !runtime_) {
        Log::Warning("Screenshot '" + std::string(label) + "' not taken: no frame is being drawn yet");
        return;
    }
    backend_->CaptureNextPresent(folder_ / FileName(runtime_->time().unscaledTime, label));
}

void Screenshots::ReportMissed(const Runtime& runtime) const {
    if (!wanted() || next_ >= times_.size()) return;
    char text[160];
    std::snprintf(text, sizeof text, "%zu screenshot(s) not taken: the run ended at %.2f s, before %.2f s",
                  times_.size() - next_, runtime.time().unscaledTime, times_[next_]);
    Log::Warning(text);
}

int Screenshots::failures() const {
    return backend_ ? backend_->captureFailures() : 0;
}

std::string Screenshots::FileName(double seconds, std::string_view scene) {
    char time[32];
    std::snprintf(time, sizeof time, "%07.2f", seconds);
    std::string name = std::string("shot-") + time;
    if (!scene.empty()) {
        name += '-';
        for (char c : scene) {
            // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores.
            bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '-' || c == '_';
            name += plain ? c : '_';
        }
    }
    return name + ".png";
}

}  // namespace tt

#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tt {

class Runtime;
class SdlBackend;

// The pictures --screenshot-dir and --screenshot-at ask for: each time (seconds of game time) is
// taken at the first frame at or after it, named after the time and the scene shown. The game may
// also ask for one at once, with a label of its own (the self-playing run does, for every phase).
class Screenshots {
  public:
    Screenshots(std::filesystem::path folder, std::vector<double> times);

    bool wanted() const { return !folder_.empty(); }
    // Makes the folder; false (said on stderr) when it cannot be made.
    bool Prepare();
    // Before each frame: asks the backend to capture the frame when it reaches the next times.
    void BeforeFrame(SdlBackend& backend, const Runtime& runtime, float frameDelta);
    // The frame being run is saved when it is drawn, named after the game time and `label`.
    // Before the first frame there is no picture to take; that is logged.
    void TakeNow(std::string_view label);
    // Logs the times the run ended before.
    void ReportMissed(const Runtime& runtime) const;
    int failures() const;

    // "shot-0001.50-Scene.png"; characters of the scene name that do not belong in a file name become '_'.
    static std::string FileName(double seconds, std::string_view scene);

  private:
    std::filesystem::path folder_;
    std::vector<double> times_;
    std::size_t next_ = 0;
    SdlBackend* backend_ = nullptr;
    const Runtime* runtime_ = nullptr;
};

}  // namespace tt

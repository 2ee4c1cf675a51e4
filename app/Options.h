#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tt {

// The command line of the game.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string assetsDir;
    std::string scene;
    bool quiet = false;

    std::string screenshotDir;
    std::vector<double> screenshotAt;  // seconds of game time, ascending
    std::string recordFile;
    std::string replayFile;
    bool stateHash = false;
    bool offline = false;
    std::string promoUrl;  // the promotion panels' descriptor address; empty: the game's setting
    bool bench = false;
    bool autoplay = false;
    bool quitAtOnce = false;
    bool fullscreen = false;
    bool fps = false;                       // the frame-rate readout shows from the start
    int windowWidth = 0, windowHeight = 0;  // 0: fit the display

    // Parses argv; on a bad option returns nullopt and fills `error`.
    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};

}  // namespace tt

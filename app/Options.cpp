#include "app/Options.h"

#include <charconv>

namespace tt {

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 0) return error = "--frames takes a whole number, not '" + v + "'", std::nullopt;
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            if (v.empty() || *end || s < 0) return error = "--seconds takes a number of seconds, not '" + v + "'", std::nullopt;
            o.seconds = s;
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, s)) return error = "--seed takes a whole number, not '" + v + "'", std::nullopt;
            o.seed = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

std::string Options::Usage() {
    return R"(Tooth Town - a children's dentist game.

Usage: toothtown [options]

  --help            show this text and exit
  --version         show the version and exit
  --headless        run without a window (also chosen when no display is available)
  --frames N        stop after N frames
  --seconds S       stop after S seconds of game time
  --seed N          seed of the random source (default: from the clock)
  --data-dir DIR    where progress and caches are kept
                    (default: $XDG_DATA_HOME/toothtown or ~/.local/share/toothtown)
  --assets DIR      the game's assets folder (default: found beside the program)
  --scene NAME      start in this scene instead of the first one
  --quiet           log only warnings and errors

Until the game's scenes are built in, the game starts an empty boot scene.
)";
}

}  // namespace tt

/*
 * Turns the command line into an Options value, or into an error text when something does not fit.
 * Parse goes through the arguments once, setting flags directly and passing values to the small
 * parsers above it, which accept a text only if all of it is valid. Checks between options wait
 * until the loop is done, so the order of the arguments does not matter to them. The first error
 * ends parsing, and the partly filled Options is dropped.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/platform/NumberText.h"

namespace tt {

namespace {

// from_chars skips no spaces and ignores the locale. The end check refuses leftovers as in "12x",
// and a number too large for T sets ec, so it is refused instead of wrapping.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Seconds of game time: a finite number, not negative, in the C locale's notation whatever the user's.
bool ParseSeconds(const std::string& text, double& out) {
    // The range is checked after reading, so out may hold a refused number on false; callers must
    // not use it then.
    return ReadNumber(text, out) && std::isfinite(out) && out >= 0 && out <= 1e9;
}

// Adds to out instead of replacing it, so times from a repeated option join the earlier ones and
// are sorted together. Equal times are kept.
bool ParseTimes(const std::string& text, std::vector<double>& out) {
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        double t = 0;
        // At the last piece comma is npos, and the huge length that results is cut by substr to
        // the end of the text. "1.5,3" gives "1.5", then "3".
        if (!ParseSeconds(text.substr(start, comma - start), t)) return false;
        out.push_back(t);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::sort(out.begin(), out.end());
    return true;
}

// Splits at the first x: "540x960" gives 540 and 960, while in "540x960x2" the rest "960x2" is no
// number and fails. The lower limits keep out 0, which stands for fitting the display.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width >= 90 &&
           height >= 160 && width <= 16384 && height <= 16384;
}

}  // namespace

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, even with leading dashes, and moves i on
        // so the loop does not read it as an option. a stays bound to the option itself, so
        // messages still name it.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Fills error and returns nullopt, so a caller can report and leave Parse in one
        // statement.
        auto bad = [&](const std::string& what, const std::string& v) {
            error = a + " takes " + what + ", not '" + v + "'";
            return std::nullopt;
        };
        std::string v;
        // Flags like this one only record the wish. Parsing goes on, so an unknown option after
        // --help is still an error.
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (a == "--state-hash")
            o.stateHash = true;
        else if (a == "--offline")
            o.offline = true;
        else if (a == "--bench")
            o.bench = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--quit-at-once")
            o.quitAtOnce = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--fps")
            o.fps = true;
        else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return std::nullopt;
            // "-5" is a valid long, so the sign needs its own check. 0 is accepted, and the
            // optional tells it apart from an option not given.
            if (!ParseNumber(v, n) || n < 0) return bad("a whole number", v);
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseSeconds(v, s)) return bad("a number of seconds", v);
            o.seconds = s;
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            if (!value(v)) return std::nullopt;
            // No sign check is needed: for an unsigned type from_chars refuses a minus sign.
            if (!ParseNumber(v, s)) return bad("a whole number", v);
            o.seed = s;
        } else if (a == "--data-dir") {
            // An empty folder is accepted and looks the same afterwards as the option left out;
            // the same goes for --assets and --scene.
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--promo-url") {
            if (!value(o.promoUrl)) return std::nullopt;
            // Empty means "use the game's setting" in this field, so an empty address given on
            // purpose is refused instead of being silently ignored.
            if (o.promoUrl.empty()) return bad("an address", o.promoUrl);
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--screenshot-dir") {
            if (!value(o.screenshotDir)) return std::nullopt;
            if (o.screenshotDir.empty()) return bad("a folder", v);
        } else if (a == "--screenshot-at") {
            if (!value(v)) return std::nullopt;
            if (!ParseTimes(v, o.screenshotAt)) return bad("seconds separated by commas (1.5,3)", v);
        } else if (a == "--record") {
            if (!value(o.recordFile)) return std::nullopt;
            // The checks after the loop read an empty name as "not recording", so an empty one
            // must not get through; --replay follows the same rule.
            if (o.recordFile.empty()) return bad("a file", o.recordFile);
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return std::nullopt;
            if (o.replayFile.empty()) return bad("a file", o.replayFile);
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            if (!ParseWindowSize(v, o.windowWidth, o.windowHeight)) return bad("a size like 540x960", v);
        } else {
            // Words without dashes end here too, as the program takes no plain arguments.
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    // Times without a folder are an error, while a folder without times gets a default below. This
    // check must come first, before that default is added.
    if (!o.screenshotAt.empty() && o.screenshotDir.empty()) {
        error = "--screenshot-at needs --screenshot-dir";
        return std::nullopt;
    }
    // The player takes its own pictures; without times of its own a plain run takes the first frame.
    if (!o.screenshotDir.empty() && o.screenshotAt.empty() && !o.autoplay) o.screenshotAt.push_back(0);
    if (o.autoplay && !o.replayFile.empty()) {
        error = "--autoplay and --replay cannot be used together: both play the game";
        return std::nullopt;
    }
    // Both names are empty by default and therefore equal, so the first test is needed to let
    // ordinary runs pass. The names are compared as typed.
    if (!o.recordFile.empty() && o.recordFile == o.replayFile) {
        error = "--record and --replay cannot use the same file";
        return std::nullopt;
    }
    return o;
}

// The text is written by hand, apart from Parse: a new or changed option must be edited in both
// places. The raw string keeps line breaks and spaces as they stand, so the columns are aligned
// here.
std::string Options::Usage() {
    return R"(Tooth Town - a children's dentist game.

Usage: toothtown [options]

  --help              show this text and exit
  --version           show the version and exit
  --headless          run without a window (also chosen when no display is available);
                      without --frames, --seconds or --scene it treats the first patient
                      by itself as a demo (as --autoplay does) and ends; with --scene it
                      ends after 20 seconds of game time
  --frames N          stop after N frames
  --seconds S         stop after S seconds of game time
  --seed N            seed of the random source (default: from the clock)
  --data-dir DIR      where progress and caches are kept
                      (default: $XDG_DATA_HOME/toothtown or ~/.local/share/toothtown)
  --assets DIR        the game's assets folder (default: found beside the program)
  --scene NAME        start in this scene instead of the first one
  --quiet             log only warnings and errors

  --fullscreen        start in full screen (F11 switches)
  --window WxH        first window size, e.g. 540x960 (default: 90% of the screen's height)
  --fps               show the frame-rate readout from the start (F3 switches it in any scene)

  --screenshot-dir DIR  save pictures of the game as PNG files in DIR (made if missing),
                        also without a display; with --autoplay, one of every phase of every
                        patient when it comes on screen and when its items are done
  --screenshot-at T,... at these seconds of game time (default 0: the first frame); each is
                        taken at the first frame at or after it, as shot-0001.50-Scene.png

  --record FILE       write every input event with its frame, the seed and the start date
  --replay FILE       play a recorded run again on the headless clock with its seed and
                      date, in a fresh data folder unless --data-dir is given; it ends
                      where the recording ended (a journal cut short: two seconds after
                      its last event)
  --state-hash        print "state-hash: <hex>" of the scene state when the run ends
  --offline           no network: the web client answers every request as offline
                      (recorded and replayed runs are always offline)
  --promo-url URL     where the promotion panels download the list of our other apps
                      (http or https; tools/promo-server serves one on this machine)

  --autoplay          the game plays itself: every patient in turn, through the same touches
                      a child makes, printing "patient N: ..." for each; it ends on the patient
                      selection (exit code 1 when a patient could not be finished), in a fresh
                      data folder unless --data-dir is given, offline, and without the 20 s stop
                      of a headless run

  --bench             run the synthetic benchmark scene (BENCH_N, BENCH_K, BENCH_M, BENCH_U,
                      BENCH_P, BENCH_FRAMES from the environment), print one BENCH line, quit
  --quit-at-once      start, run the first frame and quit (start-up timing)
)";
}

}  // namespace tt

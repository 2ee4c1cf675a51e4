/*
 * Starts the built toothtown program as a child process and judges it by its exit code, its
 * output, its state hash and the files it leaves. RunApp supplies the run; HashOf, Count and Read
 * pick out what the tests compare. Tests of the game's state start the program several times and
 * expect equal hashes for the same input, and different ones when the seed, the taps or the
 * readout differ. The data folders come from TempDir, named after a tag and the process id.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// exitCode stays -1 when popen fails or pclose reports no normal exit, so a run that broke down
// equals none of the expected codes.
struct AppRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together, unless asked for stdout alone
};

// Runs the built game with arguments (no shell parsing of user data: the arguments are fixed here).
// `prefix` goes before the program, for environment settings.
AppRun RunApp(const std::string& args, const std::string& prefix = "", bool stdoutOnly = false) {
    // With stdoutOnly the stderr text is dropped, so that a test can match the whole of stdout.
    // Otherwise both streams arrive in one text.
    std::string cmd = prefix + " " + std::string(TT_TEST_BINARY_DIR) + "/toothtown " + args +
                      (stdoutOnly ? " 2>/dev/null" : " 2>&1");
    AppRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The pipe has been read to its end by now. Closing it earlier could end a child that is still
    // writing with SIGPIPE, and its exit code would be lost.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Returns a path where nothing exists: leftovers under the same name are removed and no folder is
// made. Tests that put files there themselves create it first. A second call with the same tag in
// one process clears the same path again.
std::string TempDir(const char* tag) {
    auto d = std::filesystem::temp_directory_path() /
             (std::string("tt-app-") + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    return d.string();
}

// The search goes on one character after the start of a hit, so overlapping occurrences count as
// well: "aa" is counted twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Returns the 16 hex digits, or an empty string when no such line was printed. Two runs without a
// hash compare equal, so equality alone does not prove that one was printed.
std::string HashOf(const AppRun& run) {
    std::smatch m;
    static const std::regex line("state-hash: ([0-9a-f]{16})\n");
    return std::regex_search(run.output, m, line) ? m[1].str() : std::string();
}

// The folder must exist already, since an ofstream does not create it. The temporary stream closes
// at the end of the statement, so a program started next finds the whole text.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A file that cannot be opened gives an empty string, which then fails the comparison with the
// expected text.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AppCommandLine, HelpVersionAndBadOptions) {
    AppRun help = RunApp("--help");
    EXPECT_EQ(help.exitCode, 0);
    // The spaces around the name make it stand alone, so that a longer option that begins the same
    // way does not count as this one.
    for (const char* option :
         {"--help",       "--version", "--headless",   "--frames",  "--seconds",        "--seed",
          "--data-dir",   "--assets",  "--scene",      "--quiet",   "--screenshot-dir", "--screenshot-at",
          "--record",     "--replay",  "--state-hash", "--offline", "--bench",          "--quit-at-once",
          "--fullscreen", "--window",  "--fps"})
        EXPECT_NE(help.output.find(std::string("  ") + option + " "), std::string::npos) << option;
    AppRun version = RunApp("--version");
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 tries just the start of the text, so this checks what the output
    // begins with.
    EXPECT_EQ(version.output.rfind("toothtown ", 0), 0u) << version.output;
    AppRun bad = RunApp("--frobnicate");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--frobnicate"), std::string::npos);
    // Wrong in different ways: a value that is not a number, a NaN, a negative time, unusable
    // window sizes, screenshot times without a folder or with an empty entry, a missing value, a
    // journal that is not there. The exit code 2 is the same for all of them.
    for (const char* args : {"--frames nine", "--seconds nan", "--seconds -1", "--window 10x10",
                             "--window wide", "--screenshot-at 1", "--screenshot-dir x --screenshot-at 1,,2",
                             "--record", "--replay /nonexistent/journal.txt --headless"})
        EXPECT_EQ(RunApp(args).exitCode, 2) << args;
    // The option is well formed here and the name is unknown, which counts as a bad command line
    // too.
    EXPECT_EQ(RunApp("--scene NoSuchScene --headless --frames 1 --data-dir " + TempDir("s")).exitCode, 2);
}

// Every scene can be the first: it makes the game state the others rely on, and nothing fails.
TEST(AppCommandLine, StartedInAnySceneTheGameRunsWithoutErrors) {
    for (const char* scene :
         {"Intro", "MainScene", "CharacterSelect", "Level", "Splash", "MapScene", "Loading", "Scene1"}) {
        SCOPED_TRACE(scene);
        std::string dir = TempDir("scene");
        AppRun r =
            RunApp(std::string("--headless --seconds 3 --seed 1 --scene ") + scene + " --data-dir " + dir);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(Count(r.output, "[error]"), 0) << r.output;
        // The space after the name keeps a longer scene name with the same beginning from
        // matching.
        EXPECT_NE(r.output.find(std::string("Scene loaded: ") + scene + " "), std::string::npos) << r.output;
        std::filesystem::remove_all(dir);
    }
}

TEST(AppCommandLine, HeadlessRunEndsAfterTheFramesAndKeepsItsDataFolder) {
    std::string dir = TempDir("run");
    AppRun r = RunApp("--headless --frames 30 --seed 5 --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Scene loaded: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Stopped after 30 frames"), std::string::npos) << r.output;
    // TempDir left nothing at this path, so the program itself made the folder and kept it at its
    // end.
    EXPECT_TRUE(std::filesystem::exists(dir));
    std::filesystem::remove_all(dir);
}

// The readout is part of the scene state only when it shows.
TEST(AppCommandLine, TheFrameRateReadoutIsThereOnlyWhenAskedFor) {
    std::string dir = TempDir("fps");
    const std::string args = "--headless --scene Demo --seed 3 --frames 40 --state-hash --data-dir " + dir;
    const std::string plain = HashOf(RunApp(args, "", true));
    const std::string shown = HashOf(RunApp(args + " --fps", "", true));
    EXPECT_FALSE(plain.empty());
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(plain, shown);
    // Repeating the plain run shows that the hash is stable. If it changed from run to run anyway,
    // the difference found above would say nothing about the readout.
    EXPECT_EQ(HashOf(RunApp(args, "", true)), plain);
    std::filesystem::remove_all(dir);
}

TEST(AppCommandLine, WithoutADisplayItSaysSoOnceAndPlaysAShortDemo) {
    std::string dir = TempDir("nodisplay");
    // env -u takes both display variables away from the child alone; the test's own environment
    // stays as it is.
    AppRun r = RunApp("--scene Demo --data-dir " + dir, "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Count(r.output, "no display available"), 1) << r.output;
    EXPECT_NE(r.output.find("Stopped after 1200 frames"), std::string::npos) << r.output;
    AppRun once = RunApp("--headless --quit-at-once --scene Demo --data-dir " + dir);
    EXPECT_EQ(once.exitCode, 0) << once.output;
    EXPECT_NE(once.output.find("Stopped after 1 frames"), std::string::npos) << once.output;
    std::filesystem::remove_all(dir);
}

// Asked for nothing, a run without a display treats the first patient by itself and leaves the player's
// data folder alone.
TEST(AppCommandLine, WithoutADisplayOrAnythingAskedItTreatsThePatientAsADemo) {
    std::string home = TempDir("demohome");
    // XDG_DATA_HOME moves the player's data folder under the temporary one, where the test can see
    // whether the demo wrote preferences.
    AppRun r = RunApp("--seed 5", "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + home, true);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Only the first patient's lines: its treatment, then what else it played.
    EXPECT_EQ(r.output.rfind("patient 1: ", 0), 0u) << r.output;
    // Counts the line starts that follow a newline, which leaves out the first line: two lines of
    // output have two newlines and one such match. A line about another patient would make the
    // numbers differ.
    EXPECT_EQ(Count(r.output, "\npatient 1: "), Count(r.output, "\n") - 1) << r.output;
    EXPECT_NE(r.output.find("items done\n"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(home) / "toothtown" / "prefs.json"))
        << r.output;
    std::filesystem::remove_all(home);
}

TEST(AppCommandLine, ScreenshotsAreWrittenAtTheirTimesAndDecode) {
    std::string dir = TempDir("shots"), shots = dir + "/pictures";
    AppRun r =
        RunApp("--headless --scene Demo --seed 3 --seconds 1.2 --screenshot-at 1,0.5,9 --screenshot-dir " +
               shots + " --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The run lasts 1.2 seconds, so of the times 1, 0.5 and 9 the last is not reached and is
    // reported as not taken. The other two are taken although they were given out of order.
    EXPECT_NE(r.output.find("1 screenshot(s) not taken"), std::string::npos) << r.output;
    for (const char* name : {"shot-0000.50-Demo.png", "shot-0001.00-Demo.png"}) {
        std::string path = shots + "/" + name;
        SDL_Surface* picture = IMG_Load(path.c_str());
        ASSERT_TRUE(picture) << path << ": " << IMG_GetError() << "\n" << r.output;
        EXPECT_EQ(picture->w, 720);
        EXPECT_EQ(picture->h, 1280);
        // Something is drawn: the picture is not one flat colour.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
        const auto* px = static_cast<const Uint8*>(rgba->pixels);
        // Looks at one pixel in 16 in both directions, 45 by 80 samples, and compares red, green
        // and blue with the top left pixel; alpha is left out. Rows are stepped by the pitch,
        // because a surface row may be longer than its pixels.
        int differing = 0;
        for (int y = 0; y < rgba->h; y += 16)
            for (int x = 0; x < rgba->w; x += 16)
                if (std::memcmp(px + y * rgba->pitch + x * 4, px, 3) != 0) ++differing;
        EXPECT_GT(differing, 100) << name;
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(picture);
    }
    // A default-made directory iterator is the end, so the distance is the number of entries: two
    // pictures and no file for second 9.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shots), {}), 2);
    std::filesystem::remove_all(dir);
}

TEST(AppCommandLine, BenchPrintsOneLineWithTheSameChecksumEveryRun) {
    const std::string env = "env BENCH_N=150 BENCH_K=40 BENCH_M=10 BENCH_U=4 BENCH_P=1 BENCH_FRAMES=300";
    static const std::regex line(
        "BENCH frames=300 loop_s=[0-9.]+ first_frame_ms=[0-9.]+ contacts_begin=([0-9]+) "
        "contacts_end=([0-9]+) "
        "checksum=([0-9.]+)\n");
    std::vector<std::string> checksums;
    for (int run = 0; run < 2; ++run) {
        AppRun r = RunApp("--bench", env, true);
        EXPECT_EQ(r.exitCode, 0);
        std::smatch m;
        // regex_match must cover the whole text, so a second line on stdout fails here. The groups
        // are read below, hence the ASSERT.
        ASSERT_TRUE(std::regex_match(r.output, m, line)) << r.output;
        EXPECT_GT(std::stol(m[1].str()), 0) << "zones met";
        EXPECT_GT(std::stol(m[2].str()), 0) << "zones parted";
        // The loop and first frame times vary between runs and stay out of the comparison. The two
        // contact counts and the checksum have to repeat.
        checksums.push_back(m[1].str() + "/" + m[2].str() + "/" + m[3].str());
    }
    EXPECT_EQ(checksums[0], checksums[1]);
}

// Taps on the demo's mascot and its button at given frames, then the end of the run.
const char* kJournal =
    "toothtown-input 1 seed=42 start=2024-05-01 09:30:00\n"
    "10 down 0 360 700\n"
    "12 up 0 360 700\n"
    "40 down 0 360 160\n"
    "41 up 0 360 160\n"
    "70 down 0 350 690\n"
    "71 up 0 350 690\n"
    "120 quit\n";

TEST(AppCommandLine, ReplaysOfAJournalEndInTheSameState) {
    std::string dir = TempDir("replay");
    std::filesystem::create_directories(dir);
    Write(dir + "/taps.txt", kJournal);
    std::string journal = kJournal;
    // Cuts from "70 down" up to "120 quit", which removes both lines of the last tap and keeps the
    // end. The two runs thus have the same length and seed and differ in that tap alone.
    Write(dir + "/other.txt",
          journal.erase(journal.find("70 down"), journal.find("120 quit") - journal.find("70 down")));

    // Replayed and recorded again, then the recording replayed twice.
    AppRun first = RunApp("--headless --scene Demo --state-hash --replay " + dir + "/taps.txt --record " +
                          dir + "/again.txt");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_FALSE(HashOf(first).empty()) << first.output;
    EXPECT_NE(first.output.find("Stopped after 120 frames"), std::string::npos) << first.output;
    // The recording of a replay must equal the journal character for character: the seed, the
    // start time and the frames of the events come back unchanged.
    EXPECT_EQ(Read(dir + "/again.txt"), kJournal);
    for (int i = 0; i < 2; ++i) {
        AppRun again = RunApp("--headless --scene Demo --state-hash --replay " + dir + "/again.txt");
        EXPECT_EQ(HashOf(again), HashOf(first)) << again.output;
    }
    // Without the last tap on the mascot the run ends elsewhere.
    AppRun other = RunApp("--headless --scene Demo --state-hash --replay " + dir + "/other.txt");
    EXPECT_NE(HashOf(other), HashOf(first)) << other.output;
    std::filesystem::remove_all(dir);
}

TEST(AppCommandLine, ARecordedRunReplaysToItsOwnStateWithItsSeed) {
    std::string dir = TempDir("record");
    std::string run = "--headless --scene Demo --state-hash --frames 90 --data-dir " + dir;
    AppRun recorded = RunApp(run + " --seed 9 --record " + dir + "/run.txt");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    EXPECT_EQ(Read(dir + "/run.txt").rfind("toothtown-input 1 seed=9 start=", 0), 0u);
    // Neither the seed nor the number of frames is given here. Both have to come from the journal,
    // which holds seed 9 in its first line and the end of the run after 90 frames.
    AppRun replayed = RunApp("--headless --scene Demo --state-hash --replay " + dir + "/run.txt");
    EXPECT_NE(replayed.output.find("Stopped after 90 frames"), std::string::npos) << replayed.output;
    EXPECT_EQ(HashOf(replayed), HashOf(recorded));
    AppRun otherSeed = RunApp(run + " --seed 10");
    // Shows that the seed reaches the hashed state; otherwise the equality above would hold for a
    // replay with the wrong seed too.
    EXPECT_NE(HashOf(otherSeed), HashOf(recorded));
    std::filesystem::remove_all(dir);
}

// A journal whose end was not recorded (a run that crashed, a damaged line) replays through its last
// event and a short tail after it; an absurd frame is a damaged line, not a wait without end.
TEST(AppCommandLine, AJournalWithoutItsEndStopsShortlyAfterItsLastEvent) {
    std::string dir = TempDir("tail");
    std::filesystem::create_directories(dir);
    const std::string start =
        "toothtown-input 1 seed=3 start=2024-05-01 09:30:00\n10 down 0 360 700\n12 up 0 360 700\n";
    struct Case {
        const char* name;
        std::string journal;
        const char* logged;
    } cases[] = {
        {"cut", start, ""},
        {"absurd", start + "9223372036854775807 quit\n",
         "line 4: frame 9223372036854775807 is past a day of frames"},
        {"backwards", start + "11 quit\n", "line 4: frame 11 comes after frame 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/" + c.name + ".txt";
        Write(file, c.journal);
        // Frames count from 0, so frames 0 to 12 are 13 frames, and the tail of 120 makes 133. The
        // damaged lines change neither this length nor the exit code.
        AppRun run = RunApp("--headless --scene Demo --state-hash --replay " + file);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.logged), std::string::npos) << run.output;
        // Through frame 12, then the tail of 120 frames.
        EXPECT_NE(run.output.find("Stopped after 133 frames"), std::string::npos) << run.output;
        EXPECT_FALSE(HashOf(run).empty()) << run.output;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

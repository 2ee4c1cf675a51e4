#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::string out, err;
};

// The built game with fixed arguments; stdout and stderr apart.
GameRun Game(const std::string& args, const fs::path& home) {
    const fs::path errFile = home / "stderr.txt";
    const std::string cmd = "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "' " +
                            std::string(TT_TEST_BINARY_DIR) + "/toothtown " + args + " 2>'" +
                            errFile.string() + "'";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

class AutoplayOption : public ::testing::Test {
  protected:
    AutoplayOption()
        : home(fs::temp_directory_path() /
               ("tt-app-autoplay-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(home);
        fs::create_directories(home / "data");
    }
    ~AutoplayOption() override { fs::remove_all(home); }
    fs::path home;
};

// Headless, the whole game plays itself to the end without the short demo's stop: two lines per
// patient on stdout (how it went, the mini-games it played) and nothing else there, exit code 0, and
// the player's own data folder left alone.
TEST_F(AutoplayOption, PlaysEveryPatientAndPrintsALineForEach) {
    const GameRun run = Game("--headless --autoplay --seed 4", home);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 16u) << run.out << run.err;
    const std::regex done(R"(patient ([1-8]): \d+\.\d s of game time, (\d+) of \2 items done)");
    const std::regex games(R"(patient ([1-8]): mini-games: (none|[a-z ]+(, [a-z ]+)*))");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(lines[i], m, i % 2 == 0 ? done : games)) << lines[i];
        EXPECT_EQ(m[1].str(), std::to_string(i / 2 + 1));
    }
    EXPECT_EQ(lines[1], "patient 1: mini-games: potion");
    EXPECT_FALSE(fs::exists(home / "data" / "toothtown")) << "a throwaway data folder, not the player's";
}

// Cut short by --seconds, the run has pictures of the phases it reached, named after them, and ends
// with exit code 1: not every patient was played.
TEST_F(AutoplayOption, PicturesOfThePhasesReachedAndAFailingExitWhenCutShort) {
    const fs::path shots = home / "shots";
    const GameRun run =
        Game("--headless --autoplay --seed 4 --seconds 30 --screenshot-dir '" + shots.string() + "'", home);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "") << "no patient was over";
    EXPECT_NE(run.err.find("before every patient was played"), std::string::npos) << run.err;
    std::vector<std::string> names;
    if (fs::is_directory(shots))
        for (const auto& e : fs::directory_iterator(shots)) names.push_back(e.path().filename().string());
    const std::regex picture(R"(shot-\d{4}\.\d\d-patient1-phase[1-3]-(start|done)\.png)");
    ASSERT_FALSE(names.empty()) << run.err;
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return n.find("-patient1-phase1-start.png") != std::string::npos;
    }));
    for (const std::string& name : names) {
        EXPECT_TRUE(std::regex_match(name, picture)) << name;
        std::ifstream png(shots / name, std::ios::binary);
        char magic[8] = {};
        png.read(magic, 8);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << name;
    }
}

// The same data folder on its sixth start: the rating prompt covers the play button, the player
// answers "later" and plays on, and the prompt has counted the start as its own.
TEST_F(AutoplayOption, PlaysOnPastTheRatingPromptOfTheSixthStart) {
    const fs::path data = home / "kept";
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << R"({"format": 1, "ints": {"appStartedNumber": 5}})";
    const GameRun run = Game("--headless --autoplay --data-dir '" + data.string() + "'", home);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 16) << run.out << run.err;
    EXPECT_NE(run.err.find("PopUpRate is in the way"), std::string::npos) << run.err;
    std::ifstream prefs(data / "prefs.json");
    std::stringstream saved;
    saved << prefs.rdbuf();
    EXPECT_NE(saved.str().find(R"("appStartedNumber": 0)"), std::string::npos) << saved.str();
}

// A level file whose first record the level cannot treat as it asks: the game still plays every
// patient, the level says once what is wrong with the record, and the run fails for that patient.
TEST_F(AutoplayOption, APatientNotTreatedAsItsRecordAsksFailsTheRun) {
    using Edits =
        std::vector<std::pair<std::string, std::string>>;  // in the first record of the shipped file
    const std::string cannot = ": the treatment cannot be finished";
    struct Case {
        const char* what;
        Edits edits;
        std::string levelError;  // what the level logs once; empty: nothing
        std::string reason;      // why the player says the patient was not finished
    };
    const std::vector<Case> cases = {
        {"no record for the first patient",
         {{"<level id=\"1\">", "<level id=\"01\">"}},
         "Levels: no record \"/xml/level\" has the id \"1\"" + cannot,
         ""},
        {"no phase",
         {{"<numberOfPhases>3<", "<numberOfPhases>0<"}},
         "Levels: \"numberOfPhases\" of the record with id \"1\" is 0, not 1 to 3" + cannot,
         ""},
        {"a phase size far beyond the items",
         {{">5,3,1<", ">5,2000000000,1<"}},
         "Levels: entry 1 of \"itemsPerPhase\" of the record with id \"1\" is \"2000000000\", not one of "
         "\"1\" "
         "to \"5\"" +
             cannot,
         ""},
        {"an item listed twice",
         {{">3,0,1,2,4,18,9,30,20<", ">3,0,1,2,4,18,9,30,20,20<"},
          {">-1,-1,2,-1,-1,-1,-1,-1,-1<", ">-1,-1,2,-1,-1,-1,-1,-1,-1,-1<"},
          {">-1,-1,-1,1,-1,-1,-1,-1,-1<", ">-1,-1,-1,1,-1,-1,-1,-1,-1,-1<"}},
         "",
         "9 items done, but the record lists 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path assets = home / "assets";
        fs::remove_all(assets);
        fs::copy(fs::path(TT_SOURCE_ASSETS), assets, fs::copy_options::recursive);
        const fs::path levels = assets / "levels" / "Levels.xml";
        std::stringstream text;
        text << std::ifstream(levels).rdbuf();
        std::string xml = text.str();
        for (const auto& [from, to] : c.edits) {
            const std::size_t at = xml.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            xml.replace(at, from.size(), to);
        }
        std::ofstream(levels) << xml;

        const GameRun run = Game("--headless --autoplay --seed 4 --assets '" + assets.string() + "'", home);
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 16) << "every patient played:\n"
                                                                        << run.out;
        const std::string reason = c.reason.empty() ? c.levelError : c.reason;
        EXPECT_NE(run.err.find("autoplay: patient 1 not finished: " + reason), std::string::npos) << run.err;
        if (!c.levelError.empty()) {
            EXPECT_NE(run.err.find("[error] " + c.levelError + "\n"), std::string::npos) << run.err;
        }
        std::size_t errors = 0;
        for (std::size_t i = run.err.find("[error]"); i != std::string::npos;
             i = run.err.find("[error]", i + 1))
            ++errors;
        EXPECT_EQ(errors, c.levelError.empty() ? 0u : 1u) << run.err;
        EXPECT_EQ(run.err.find("autoplay: patient 2 not finished"), std::string::npos) << run.err;
    }
}

// The player is a tool of the run, outside the game's state: a recorded self-playing run, cut short
// in the middle of a treatment's drags, replays without the player to the very same state hash.
TEST_F(AutoplayOption, ARecordedRunReplaysToTheSameStateHash) {
    const fs::path journal = home / "run.txt";
    const GameRun played = Game(
        "--headless --autoplay --seed 4 --seconds 30 --state-hash --record '" + journal.string() + "'", home);
    EXPECT_EQ(played.exitCode, 1) << "cut short: " << played.err;
    std::ifstream in(journal);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(" move 0 "), std::string::npos) << "the player dragged: " << text.str();

    const GameRun replayed = Game("--headless --state-hash --replay '" + journal.string() + "'", home);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    const std::regex hash("state-hash: [0-9a-f]{16}\n");
    EXPECT_TRUE(std::regex_match(played.out, hash)) << played.out;
    EXPECT_EQ(replayed.out, played.out);
}

TEST_F(AutoplayOption, CannotBeMixedWithAReplay) {
    std::ofstream(home / "journal.txt") << "";
    const GameRun run =
        Game("--headless --autoplay --replay '" + (home / "journal.txt").string() + "'", home);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--autoplay"), std::string::npos) << run.err;
    const GameRun help = Game("--help", home);
    EXPECT_NE(help.out.find("  --autoplay "), std::string::npos);
}

}  // namespace

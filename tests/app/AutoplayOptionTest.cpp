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

// Headless, the whole game plays itself to the end without the short demo's stop: a line per patient
// on stdout and nothing else there, exit code 0, and the player's own data folder left alone.
TEST_F(AutoplayOption, PlaysEveryPatientAndPrintsALineForEach) {
    const GameRun run = Game("--headless --autoplay --seed 4", home);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 8u) << run.out << run.err;
    const std::regex done(R"(patient ([1-8]): \d+\.\d s of game time, (\d+) of \2 items done)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(lines[i], m, done)) << lines[i];
        EXPECT_EQ(m[1].str(), std::to_string(i + 1));
    }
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

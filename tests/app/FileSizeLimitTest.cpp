/*
 * Runs the built game in a child shell whose file size limit is zero, with a preferences file
 * already in the data folder, and checks that the failed save is reported, that the exit is normal
 * and that the old file survives unchanged.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Under a file size limit of 0 every write of a regular file fails; the output goes through a pipe, which the
// limit does not touch.
TEST(FileSizeLimit, TheGameEndsNormallyAndKeepsThePreviousPreferences) {
    const fs::path dir = fs::temp_directory_path() / ("tt-app-fsize-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string before = "{\"format\": 1, \"ints\": {\"sounds\": 0}}";
    std::ofstream(dir / "prefs.json") << before;

    // The limit is set in the shell that popen starts, so the test process keeps its own. exec
    // replaces that shell with the game, so the status from pclose is the game's.
    const std::string cmd = "ulimit -f 0; exec " + std::string(TT_TEST_BINARY_DIR) +
                            "/toothtown --headless --frames 5 --data-dir '" + dir.string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    const int status = pclose(p);

    // A write past the limit raises SIGXFSZ, which by default ends the process, so death by signal
    // is told apart from a bad exit code first.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("could not save " + (dir / "prefs.json").string()), std::string::npos) << output;
    std::stringstream kept;
    kept << std::ifstream(dir / "prefs.json").rdbuf();
    EXPECT_EQ(kept.str(), before);
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
    fs::remove_all(dir);
}

}  // namespace

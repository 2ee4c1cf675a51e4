#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct AppRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the built game with arguments (no shell parsing of user data: the arguments are fixed here).
AppRun RunApp(const std::string& args) {
    std::string cmd = std::string(TT_TEST_BINARY_DIR) + "/toothtown " + args + " 2>&1";
    AppRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string TempDir(const char* tag) {
    auto d = std::filesystem::temp_directory_path() / (std::string("tt-app-") + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    return d.string();
}

TEST(AppCommandLine, HelpVersionAndBadOptions) {
    AppRun help = RunApp("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--frames", "--seed", "--data-dir", "--assets", "--scene"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    AppRun version = RunApp("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("toothtown ", 0), 0u) << version.output;
    AppRun bad = RunApp("--frobnicate");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--frobnicate"), std::string::npos);
    EXPECT_EQ(RunApp("--frames nine").exitCode, 2);
    EXPECT_EQ(RunApp("--scene NoSuchScene --headless --frames 1 --data-dir " + TempDir("s")).exitCode, 2);
}

TEST(AppCommandLine, HeadlessRunEndsAfterTheFramesAndKeepsItsDataFolder) {
    std::string dir = TempDir("run");
    AppRun r = RunApp("--headless --frames 30 --seed 5 --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Scene loaded: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Stopped after 30 frames"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir));
    std::filesystem::remove_all(dir);
}

}  // namespace

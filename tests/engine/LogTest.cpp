/*
 * Checks that a LogCapture keeps the lines of the three levels while it switches console output
 * off, and that its end brings the earlier output setting back.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"

namespace tt {

TEST(Log, CaptureSeesEveryLevelAndRestoresConsole) {
    bool before = Log::OutputEnabled();
    {
        LogCapture capture;
        EXPECT_FALSE(Log::OutputEnabled());
        Log::Info("hello");
        Log::Warning("careful");
        Log::Error("broken");
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "careful"));
        EXPECT_FALSE(capture.Contains(LogLevel::Error, "careful"));
        EXPECT_EQ(capture.Lines().size(), 3u);
    }
    EXPECT_EQ(Log::OutputEnabled(), before);
}

}  // namespace tt

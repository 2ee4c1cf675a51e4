#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tt {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

// The process-wide log. Output goes to stderr unless switched off; tests attach a capture.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Console output on or off (sinks still receive every line).
    static void SetOutputEnabled(bool enabled);
    static bool OutputEnabled();
    // Lines below this level are not printed to the console.
    static void SetConsoleLevel(LogLevel level);

    // Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Records every line written while it lives. Used by tests.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines; }
    // True when some line at the level (any level when omitted) contains the text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    std::string All() const;
    void Clear() { lines.clear(); }

  private:
    std::vector<Line> lines;
    int sinkId;
    bool restoreOutput;
};

}  // namespace tt

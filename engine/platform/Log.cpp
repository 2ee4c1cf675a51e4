/*
 * Sends log text to stderr and to registered callbacks, all through one process-wide state. The
 * on/off switch and the level filter only the console; callbacks get each line regardless. A
 * capture registers itself as a callback while it lives, keeps copies of the lines for searching,
 * and on destruction unregisters and puts the console switch back.
 */
#include "engine/platform/Log.h"

#include <cstdio>
#include <utility>

namespace tt {

namespace {
struct LogState {
    bool output = true;
    LogLevel consoleLevel = LogLevel::Info;
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};
LogState& State() {
    // Built on first use, so a static initialiser in another file can already log.
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    if (s.output && level >= s.consoleLevel) {
        // The view need not end in a null character, so its length goes in as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
    }
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

void Log::SetOutputEnabled(bool enabled) {
    State().output = enabled;
}
bool Log::OutputEnabled() {
    return State().output;
}
void Log::SetConsoleLevel(LogLevel level) {
    State().consoleLevel = level;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    // Ids are not reused, so removing the same id twice cannot hit a later sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture(bool silenceConsole) : restoreOutput(Log::OutputEnabled()) {
    sinkId = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
    if (silenceConsole) Log::SetOutputEnabled(false);
}

// Restores the switch as the constructor found it, so nested captures must end in reverse order:
// with two silencing ones, the inner puts back off, then the outer puts back on.
LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
    Log::SetOutputEnabled(restoreOutput);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& l : lines)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

std::string LogCapture::All() const {
    std::string out;
    for (auto& l : lines) {
        out += LogLevelName(l.level);
        out += ": ";
        out += l.text;
        out += '\n';
    }
    return out;
}

}  // namespace tt

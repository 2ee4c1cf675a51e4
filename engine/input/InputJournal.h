#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/InputEvent.h"

namespace tt {

// The input of one run: the seed and start date it was started with and every input event with the
// frame it was delivered on. Replaying it with the same seed and start date repeats the run.
//
// The file is text, one line each. The header:
//   toothtown-input 1 seed=<seed> start=<start date text to the end of the line>
// then one event per line, frames never decreasing and at most MaxFrame:
//   <frame> down|move|up <pointer id> <x> <y>
//   <frame> keydown|keyup <key name>
//   <frame> pause|resume|quit
class InputJournal {
  public:
    // A day at 60 frames a second: a later frame is a damaged line, not a run anyone recorded.
    static constexpr long MaxFrame = 24L * 60 * 60 * 60;
    // A replay goes on this many frames past its last event, so that what the last event set off
    // (a crash the journal was kept for, say) is seen; a recorded end (quit) ends it sooner.
    static constexpr long ReplayTail = 120;

    struct Entry {
        long frame = 0;
        InputEvent event;
    };

    std::uint64_t seed = 0;
    std::string startDate;
    std::vector<Entry> entries;  // in delivery order
    // Set when reading stopped early at a damaged line; the entries before it are kept.
    std::string error;

    // The events delivered on one frame, in order.
    std::span<const Entry> EventsAt(long frame) const;
    // The number of frames a replay runs: through the last event's frame and the tail after it.
    long EndFrame() const { return (entries.empty() ? 0 : entries.back().frame + 1) + ReplayTail; }
};

// Writes a journal as the run goes. Every line of a frame is flushed at the end of that frame, so a
// run that crashes leaves a journal of everything up to the crash.
class JournalWriter {
  public:
    JournalWriter(const std::filesystem::path& path, std::uint64_t seed, std::string_view startDateText);
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // False once the file could not be opened or written (logged once); nothing more is written then.
    bool ok() const { return file_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    void Record(long frame, const InputEvent& event);
    void Flush();

  private:
    void Fail(const char* what);
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

class JournalReader {
  public:
    // Null when the file cannot be read or its header is not a journal's; an event line that cannot
    // be read ends the journal there. Both are logged naming the file and line.
    static std::optional<InputJournal> Load(const std::filesystem::path& path);
    // The same for text in memory; `source` names it in the log.
    static std::optional<InputJournal> Parse(std::string_view text, std::string_view source);
};

// The journal's words for events and keys.
std::string FormatJournalLine(long frame, const InputEvent& event);
const char* KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace tt

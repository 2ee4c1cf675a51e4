/*
 * Turns a run's input events into lines of text and reads them back, so that the run can be
 * repeated. JournalWriter writes a header and then appends what FormatJournalLine makes of each
 * event; JournalReader::Parse checks the header and hands each later line to ReadEvent. Both
 * directions look words up in the same two tables, kTypes and kKeys, which keeps them in step. The
 * reader accepts only frames that never decrease, and EventsAt relies on that order for its binary
 * searches.
 */
#include "engine/input/InputJournal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/platform/FileIo.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberText.h"

namespace tt {

namespace {

constexpr std::string_view kHeader = "toothtown-input 1 seed=";
constexpr std::string_view kStart = " start=";

struct KeyWord {
    Key key;
    const char* name;
};
// Used in both directions, by KeyName and KeyFromName. A key without a row is written as "none",
// and changing a word makes lines already recorded with the old one unreadable.
constexpr KeyWord kKeys[] = {
    {Key::None, "none"},   {Key::Back, "back"},           {Key::Fullscreen, "fullscreen"},
    {Key::Pause, "pause"}, {Key::Space, "space"},         {Key::Enter, "enter"},
    {Key::Left, "left"},   {Key::Right, "right"},         {Key::Up, "up"},
    {Key::Down, "down"},   {Key::FrameRate, "framerate"},
};

struct TypeWord {
    InputEvent::Type type;
    const char* name;
};
constexpr TypeWord kTypes[] = {
    {InputEvent::Type::PointerDown, "down"}, {InputEvent::Type::PointerMove, "move"},
    {InputEvent::Type::PointerUp, "up"},     {InputEvent::Type::KeyDown, "keydown"},
    {InputEvent::Type::KeyUp, "keyup"},      {InputEvent::Type::AppPause, "pause"},
    {InputEvent::Type::AppResume, "resume"}, {InputEvent::Type::Quit, "quit"},
};

bool IsPointer(InputEvent::Type t) {
    return t == InputEvent::Type::PointerDown || t == InputEvent::Type::PointerMove ||
           t == InputEvent::Type::PointerUp;
}
bool IsKey(InputEvent::Type t) {
    return t == InputEvent::Type::KeyDown || t == InputEvent::Type::KeyUp;
}

const char* TypeName(InputEvent::Type t) {
    for (auto& w : kTypes)
        if (w.type == t) return w.name;
    return "?";
}

// Shortest text that reads back as the same float, so a replay sees the very same positions.
void AppendFloat(std::string& out, float v) {
    out += ShortestText(v);
}

// The words are views into `line`, so they last only as long as its text. Runs of blanks count as
// one separator.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Takes the word only when the number uses up all of it: "12x" stops at the x and fails, as do an
// empty word and a value too large for T.
template <class T>
bool ReadInteger(std::string_view word, T& out) {
    auto r = std::from_chars(word.data(), word.data() + word.size(), out);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// Infinity and NaN are refused, since one such position would spoil every distance and delta
// computed from it.
bool ReadCoordinate(std::string_view word, float& out) {
    return ReadNumber(word, out) && std::isfinite(out);
}

// Reads one event line; on failure sets `reason`.
bool ReadEvent(std::string_view line, InputJournal::Entry& entry, std::string& reason) {
    auto words = Words(line);
    if (words.size() < 2) return reason = "expected a frame number and an event", false;
    if (!ReadInteger(words[0], entry.frame) || entry.frame < 0)
        return reason = "'" + std::string(words[0]) + "' is not a frame number", false;
    // MaxFrame is 24 * 60 * 60 * 60 = 5184000; that frame is still accepted and 5184001 is not.
    if (entry.frame > InputJournal::MaxFrame)
        return reason = "frame " + std::string(words[0]) + " is past a day of frames", false;
    const TypeWord* type = nullptr;
    for (auto& w : kTypes)
        if (words[1] == w.name) type = &w;
    if (!type) return reason = "unknown event '" + std::string(words[1]) + "'", false;
    entry.event = InputEvent{};
    entry.event.type = type->type;
    // These counts include the frame and the event word. "12 down 0 5.5" has 4 words where 5 are
    // expected, so the message, less those two, says 'down' takes 3 values, not 2.
    size_t expected = IsPointer(type->type) ? 5 : IsKey(type->type) ? 3 : 2;
    if (words.size() != expected)
        return reason = "'" + std::string(words[1]) + "' takes " + std::to_string(expected - 2) +
                        " values, not " + std::to_string(words.size() - 2),
               false;
    if (IsPointer(type->type)) {
        if (!ReadInteger(words[2], entry.event.pointerId))
            return reason = "'" + std::string(words[2]) + "' is not a pointer number", false;
        if (!ReadCoordinate(words[3], entry.event.position.x) ||
            !ReadCoordinate(words[4], entry.event.position.y))
            return reason = "bad position '" + std::string(words[3]) + " " + std::string(words[4]) + "'",
                   false;
    } else if (IsKey(type->type)) {
        auto key = KeyFromName(words[2]);
        if (!key) return reason = "unknown key '" + std::string(words[2]) + "'", false;
        entry.event.key = *key;
    }
    return true;
}

}  // namespace

const char* KeyName(Key key) {
    for (auto& w : kKeys)
        if (w.key == key) return w.name;
    return "none";
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (auto& w : kKeys)
        if (name == w.name) return w.key;
    return std::nullopt;
}

std::string FormatJournalLine(long frame, const InputEvent& e) {
    std::string out = std::to_string(frame);
    out += ' ';
    out += TypeName(e.type);
    if (IsPointer(e.type)) {
        out += ' ';
        out += std::to_string(e.pointerId);
        out += ' ';
        AppendFloat(out, e.position.x);
        out += ' ';
        AppendFloat(out, e.position.y);
    } else if (IsKey(e.type)) {
        out += ' ';
        out += KeyName(e.key);
    }
    return out;
}

// Both searches need entries sorted by frame. With frames 3, 5, 5, 9, asking for 5 gives indices 1
// to 3, a span of two; asking for 4 gives lo = hi = 1, an empty span. The span points into
// `entries`, so adding entries can invalidate it.
std::span<const InputJournal::Entry> InputJournal::EventsAt(long frame) const {
    auto lo = std::lower_bound(entries.begin(), entries.end(), frame,
                               [](const Entry& e, long f) { return e.frame < f; });
    auto hi = std::upper_bound(lo, entries.end(), frame, [](long f, const Entry& e) { return f < e.frame; });
    return {entries.data() + (lo - entries.begin()), std::size_t(hi - lo)};
}

// ---------------------------------------------------------------- writing

JournalWriter::JournalWriter(const std::filesystem::path& path, std::uint64_t seed,
                             std::string_view startDateText)
    : path_(path) {
    // Binary mode keeps line ends as a bare \n on every platform; an existing file at this path is
    // emptied.
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        Log::Error("Input journal '" + path_.string() + "' cannot be written; input is not recorded");
        return;
    }
    // The start date ends the header line, so a line break in it would tear the header apart.
    std::string start(startDateText);
    std::replace_if(
        start.begin(), start.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::string header = std::string(kHeader) + std::to_string(seed) + std::string(kStart) + start + "\n";
    // Written by size: a NUL in the start date would otherwise end the header before its line break.
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        Fail("write");
    else
        Flush();
}

JournalWriter::~JournalWriter() {
    if (file_) {
        Flush();
        // Flush may have failed and closed the file through Fail, hence the second check.
        if (file_) std::fclose(file_);
    }
}

// Only hands the line to the stream's buffer; Flush pushes it out. Frames must not go down from
// one call to the next, or Parse will stop at the first that does.
void JournalWriter::Record(long frame, const InputEvent& event) {
    if (!file_) return;
    std::string line = FormatJournalLine(frame, event) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) Fail("write");
}

void JournalWriter::Flush() {
    if (file_ && std::fflush(file_) != 0) Fail("flush");
}

// Needs an open file. Clearing file_ makes ok() false and turns later Record and Flush calls into
// no-ops, so the failure is logged once.
void JournalWriter::Fail(const char* what) {
    Log::Error("Input journal '" + path_.string() + "': " + what + " failed; recording stops here");
    std::fclose(file_);
    file_ = nullptr;
}

// ---------------------------------------------------------------- reading

std::optional<InputJournal> JournalReader::Load(const std::filesystem::path& path) {
    std::string text, reason;
    if (!fileio::ReadFile(path, text, reason)) {
        Log::Error("Input journal '" + path.string() + "' cannot be read: " + reason);
        return std::nullopt;
    }
    return Parse(text, path.string());
}

// An empty result means there was no usable header. A damaged event line still gives a journal, so
// a caller has to look at `error` to tell a complete journal from a shortened one.
std::optional<InputJournal> JournalReader::Parse(std::string_view text, std::string_view source) {
    InputJournal journal;
    const std::string where = "Input journal '" + std::string(source) + "' ";
    size_t pos = 0;
    int lineNumber = 0;
    bool headerRead = false;
    long lastFrame = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Accepts \r\n line ends; a \r left in place would become part of the start date or of a
        // line's last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (!headerRead) {
            // In "toothtown-input 1 seed=42 start=noon" the header text is 23 characters and
            // startAt is 25, so the seed is the 2 characters "42" and the date begins at 25 + 7 =
            // 32. The first match is used, so a start date that itself contains " start=" comes
            // back whole.
            size_t startAt = line.find(kStart);
            if (line.substr(0, kHeader.size()) != kHeader || startAt == std::string_view::npos ||
                !ReadInteger(line.substr(kHeader.size(), startAt - kHeader.size()), journal.seed)) {
                Log::Error(where + "line " + std::to_string(lineNumber) + ": not an input journal header");
                return std::nullopt;
            }
            journal.startDate = std::string(line.substr(startAt + kStart.size()));
            headerRead = true;
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

        InputJournal::Entry entry;
        std::string reason;
        // Equal frames pass, as one frame can have several events. ReadEvent gives a reason with
        // each failure, so a non-empty `reason` covers both a bad line and a frame out of order.
        if (ReadEvent(line, entry, reason) && entry.frame < lastFrame)
            reason =
                "frame " + std::to_string(entry.frame) + " comes after frame " + std::to_string(lastFrame);
        if (!reason.empty()) {
            journal.error = "line " + std::to_string(lineNumber) + ": " + reason;
            Log::Error(where + journal.error + "; the replay stops before it");
            return journal;
        }
        lastFrame = entry.frame;
        journal.entries.push_back(entry);
    }
    if (!headerRead) {
        Log::Error(where + "is empty");
        return std::nullopt;
    }
    return journal;
}

}  // namespace tt

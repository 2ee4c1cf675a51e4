// libFuzzer target: any bytes as an input journal. Whatever is read must be what a replay can use
// (frames in order and within a day, finite positions, known keys), EventsAt must find each frame's
// events, and the journal written back by the recorder must read the same.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/InputJournal.h"
#include "fuzz/FuzzScratch.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SameEvent(const tt::InputEvent& a, const tt::InputEvent& b) {
    return a.type == b.type && a.pointerId == b.pointerId && a.position == b.position && a.key == b.key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto journal = tt::JournalReader::Parse(text, "fuzz");
    if (!journal) return 0;

    long last = 0;
    for (const auto& entry : journal->entries) {
        Check(entry.frame >= last && entry.frame <= tt::InputJournal::MaxFrame);
        last = entry.frame;
        Check(std::isfinite(entry.event.position.x) && std::isfinite(entry.event.position.y));
        Check(tt::KeyFromName(tt::KeyName(entry.event.key)) == entry.event.key);
    }
    for (std::size_t i = 0; i < journal->entries.size();) {
        const long frame = journal->entries[i].frame;
        const auto events = journal->EventsAt(frame);
        Check(events.data() == journal->entries.data() + i && !events.empty());
        Check(std::all_of(events.begin(), events.end(), [&](const auto& e) { return e.frame == frame; }));
        i += events.size();
    }

    // Written back as a recording would write it.
    const auto file = tt::fuzz::EmptyScratchFolder() / "run.txt";
    {
        tt::JournalWriter writer(file, journal->seed, journal->startDate);
        for (const auto& entry : journal->entries) writer.Record(entry.frame, entry.event);
        Check(writer.ok());
    }
    const auto again = tt::JournalReader::Load(file);
    Check(again.has_value());
    Check(again->error.empty());
    Check(again->seed == journal->seed);
    // The recorder turns line breaks in the start date into spaces so the header stays one line.
    std::string startDate = journal->startDate;
    std::replace(startDate.begin(), startDate.end(), '\r', ' ');
    Check(again->startDate == startDate);
    Check(again->entries.size() == journal->entries.size());
    for (std::size_t i = 0; i < again->entries.size(); ++i) {
        Check(again->entries[i].frame == journal->entries[i].frame);
        Check(SameEvent(again->entries[i].event, journal->entries[i].event));
    }
    return 0;
}

#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/LocalDate.h"

namespace tt {

class Runtime;

// The date a run reads. A recorded or replayed run must see the same dates frame for frame, so its
// date clock is the start date written in the journal plus the run's unscaled game time; any other
// run reads the system clock. The clock is the runtime's and goes with it.
class RunClock {
  public:
    RunClock(Runtime& runtime, LocalDate start, bool fromGameTime);
    RunClock(const RunClock&) = delete;
    RunClock& operator=(const RunClock&) = delete;

    // `seconds` after `start`, across days, months and years.
    static LocalDate After(const LocalDate& start, double seconds);
    // "YYYY-MM-DD hh:mm:ss" whatever the locale, so a journal reads back anywhere.
    static std::string FormatStartDate(const LocalDate& date);
    static std::optional<LocalDate> ParseStartDate(std::string_view text);
};

}  // namespace tt

/*
 * Derives the calendar date from a start date plus unscaled run time, and converts that start date
 * to and from text; without fromGameTime the runtime's date clock is left alone.
 */
#include "app/RunClock.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Runtime.h"

namespace tt {

RunClock::RunClock(Runtime& runtime, LocalDate start, bool fromGameTime) {
    if (!fromGameTime) return;
    const Runtime* rt = &runtime;
    runtime.SetDateClock([rt, start] { return After(start, rt->time().unscaledTime); });
}

LocalDate RunClock::After(const LocalDate& start, double seconds) {
    // Written as a negation so that NaN also returns start.
    if (!(seconds > 0)) return start;
    long whole = long(std::floor(std::min(seconds, 1e12)));
    // 23:59:50 plus 15 s is 86405: one day on, at 00:00:05.
    long ofDay = start.hour * 3600L + start.minute * 60L + start.second + whole;
    LocalDate d = start.AddDays(ofDay / 86400);
    ofDay %= 86400;
    d.hour = int(ofDay / 3600);
    d.minute = int(ofDay / 60 % 60);
    d.second = int(ofDay % 60);
    return d;
}

std::string RunClock::FormatStartDate(const LocalDate& d) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                  d.minute, d.second);
    return text;
}

std::optional<LocalDate> RunClock::ParseStartDate(std::string_view text) {
    LocalDate d;
    char rest = 0;
    std::string s(text);
    int n = std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &d.year, &d.month, &d.day, &d.hour, &d.minute,
                        &d.second, &rest);
    // A seventh conversion means text after the seconds, so it is refused.
    if (n != 6 || !d.IsValid()) return std::nullopt;
    return d;
}

}  // namespace tt

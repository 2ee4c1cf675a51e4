#pragma once
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace tt {

// A local calendar date and wall time, as the player's clock shows it (no time zone, no DST).
struct LocalDate {
    int year = 1970;
    int month = 1;  // 1 … 12
    int day = 1;    // 1 … days of the month
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const LocalDate&) const = default;

    // The wall clock. Only whoever starts a runtime reads it; everything else asks the runtime
    // (Runtime::LocalNow), so that tests and replays hand in the date.
    static LocalDate SystemNow();

    // Date and time in the locale's own form ("%x %X"). With no name: the user's locale from the
    // environment, or "C" when that is not installed. If the locale's text would not read back to the
    // same value (two-digit years out of range, formats without seconds), "YYYY-MM-DD hh:mm:ss" is
    // written instead, so Parse(Format(d)) == d always holds within one locale.
    std::string Format() const;
    std::string Format(const std::string& localeName) const;
    // Reads what Format wrote in the same locale; nothing for any other text or an impossible date.
    static std::optional<LocalDate> Parse(std::string_view text);
    static std::optional<LocalDate> Parse(std::string_view text, const std::string& localeName);

    bool IsValid() const;
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    // 1 … 365 (366 in leap years).
    int DayOfYear() const;
    // Days since 1970-01-01 of the calendar date; the time of day plays no part.
    long DayNumber() const;
    static LocalDate FromDayNumber(long dayNumber);
    // Calendar days from `from` to `to` (1 for yesterday to today, whatever the hours); negative when
    // `to` is earlier.
    static long DaysBetween(const LocalDate& from, const LocalDate& to);
    // The same time of day, `days` calendar days later (earlier when negative).
    LocalDate AddDays(long days) const;
};

}  // namespace tt

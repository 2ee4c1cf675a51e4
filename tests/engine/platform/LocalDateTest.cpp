/*
 * Checks LocalDate's day arithmetic, its validity test and its conversion to and from locale text.
 * Expected day counts are written out as literals, and each pair is also run back through AddDays,
 * so the two directions check each other. Text is compared with literals for a few locales and
 * then sent through Format and Parse in those that are installed. Dates are built through At, and
 * the tests share no changing state.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include "engine/platform/LocalDate.h"

namespace tt {
namespace {

// The time defaults to noon, so a whole-date comparison with a result at midnight has to pass hour
// 0 itself.
LocalDate At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    return LocalDate{year, month, day, hour, minute, second};
}

TEST(LocalDateTest, DaysBetweenCountsCalendarDaysAcrossMonthAndYearEnds) {
    struct Case {
        LocalDate from, to;
        long days;
    };
    const Case cases[] = {
        {At(2024, 5, 14, 23, 59, 59), At(2024, 5, 15, 0, 0, 1), 1},  // two seconds, one calendar day
        {At(2024, 5, 15, 0, 0, 0), At(2024, 5, 15, 23, 59, 59), 0},
        {At(2024, 5, 15, 8), At(2024, 5, 13, 20), -2},  // the clock went back
        {At(2023, 4, 30), At(2023, 5, 1), 1},
        {At(2023, 3, 30), At(2023, 4, 1), 2},  // March has 31 days
        {At(2023, 3, 31), At(2023, 4, 1), 1},
        {At(2023, 2, 28), At(2023, 3, 1), 1},
        {At(2024, 2, 28), At(2024, 3, 1), 2},  // leap year: the 29th lies between
        {At(2024, 2, 29), At(2024, 3, 1), 1},
        {At(1900, 2, 28), At(1900, 3, 1), 1},  // not a leap year
        {At(2000, 2, 28), At(2000, 3, 1), 2},  // a leap year
        {At(2023, 12, 31), At(2024, 1, 1), 1},
        {At(2023, 1, 31), At(2024, 1, 1), 335},  // a year apart on the 31st and the 1st is no streak
        {At(2023, 1, 1), At(2024, 1, 1), 365},
        {At(2024, 1, 1), At(2025, 1, 1), 366},
        {At(1970, 1, 1), At(1969, 12, 31), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.Format("C") + " -> " + c.to.Format("C"));
        EXPECT_EQ(LocalDate::DaysBetween(c.from, c.to), c.days);
        // Moving by the expected count must land on the second date, also backwards: 335 days from
        // 2023-01-31 are 334 to 31 December and one more to 2024-01-01.
        LocalDate moved = c.from.AddDays(c.days);
        EXPECT_EQ(std::tie(moved.year, moved.month, moved.day), std::tie(c.to.year, c.to.month, c.to.day));
        EXPECT_EQ(moved.hour, c.from.hour);
    }
}

TEST(LocalDateTest, CalendarHelpers) {
    EXPECT_EQ(At(2023, 1, 1).DayOfYear(), 1);
    // 31 days of January and 28 of February put 1 March at 60; the leap day makes it 61 in 2024.
    EXPECT_EQ(At(2023, 3, 1).DayOfYear(), 60);
    EXPECT_EQ(At(2024, 3, 1).DayOfYear(), 61);
    EXPECT_EQ(At(2023, 12, 31).DayOfYear(), 365);
    EXPECT_EQ(At(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(LocalDate::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(LocalDate::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(LocalDate::DaysInMonth(2023, 4), 30);
    EXPECT_EQ(At(1970, 1, 1).DayNumber(), 0);
    // A day number carries no time, so the way back gives midnight, hence hour 0 in the expected
    // date.
    EXPECT_EQ(LocalDate::FromDayNumber(At(2024, 2, 29).DayNumber()), At(2024, 2, 29, 0));

    EXPECT_TRUE(At(2024, 2, 29).IsValid());
    // Each entry has one field out of range in an otherwise valid date: hour 24 and minute 60 are
    // already too large, and month, day and year start at 1.
    for (const LocalDate& bad : {At(2023, 2, 29), At(2024, 4, 31), At(2024, 13, 1), At(2024, 0, 1),
                                 At(2024, 1, 0), At(2024, 1, 1, 24), At(2024, 1, 1, 0, 60), At(0, 1, 1)})
        EXPECT_FALSE(bad.IsValid()) << bad.year << "-" << bad.month << "-" << bad.day << " " << bad.hour;
}

bool LocaleInstalled(const std::string& name) {
    // newlocale gives null for a name the system lacks, and only a real handle may be freed.
    locale_t locale = newlocale(LC_TIME_MASK, name.c_str(), locale_t(nullptr));
    if (locale) freelocale(locale);
    return locale != nullptr;
}

TEST(LocalDateTest, FormatUsesTheLocaleAndParseReadsItBack) {
    EXPECT_EQ(At(2024, 2, 29, 17, 5, 9).Format("C"), "02/29/24 17:05:09");
    // The C locale writes two-digit years; outside what they can carry the exact form is used.
    EXPECT_EQ(At(2070, 1, 2, 3, 4, 5).Format("C"), "2070-01-02 03:04:05");
    EXPECT_EQ(At(2024, 2, 29, 17, 5, 9).Format("no_SUCH.locale"), "02/29/24 17:05:09");
    if (LocaleInstalled("de_DE.UTF-8")) {
        EXPECT_EQ(At(2024, 2, 29, 17, 5, 9).Format("de_DE.UTF-8"), "29.02.2024 17:05:09");
    }

    // 1999 and 2038 probe two-digit years on both sides of 2000, 2070 needs the exact form in the
    // C locale, and 2038-01-19 03:14:08 is one second past what a signed 32-bit time in UTC can
    // hold.
    const LocalDate dates[] = {
        At(2024, 2, 29, 17, 5, 9), At(2023, 12, 31, 23, 59, 59), At(2024, 1, 1, 0, 0, 0),
        At(1999, 7, 4, 12, 30, 0), At(2070, 6, 1, 1, 2, 3),      At(2038, 1, 19, 3, 14, 8),
    };
    // "" is the user's locale; the others run where they are installed.
    const std::string locales[] = {"",
                                   "C",
                                   "en_US.UTF-8",
                                   "de_DE.UTF-8",
                                   "ja_JP.UTF-8",
                                   "th_TH.UTF-8",
                                   "fa_IR.UTF-8",
                                   "ar_SA.UTF-8",
                                   "ko_KR.UTF-8"};
    for (const std::string& locale : locales) {
        if (!locale.empty() && !LocaleInstalled(locale)) continue;
        for (const LocalDate& date : dates) {
            std::string text = locale.empty() ? date.Format() : date.Format(locale);
            SCOPED_TRACE("locale \"" + locale + "\": " + text);
            auto back = locale.empty() ? LocalDate::Parse(text) : LocalDate::Parse(text, locale);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(*back, date);
        }
    }
}

TEST(LocalDateTest, ParseRefusesGarbageAndImpossibleDates) {
    // The last entry needs its explicit length of 19: 17 characters of valid date, a NUL and an x.
    // Built from the bare literal it would end at the NUL and be a valid date.
    const std::string garbage[] = {
        "",
        "yesterday",
        "02/29/24",  // no time
        "02/29/24 17:05:09 and more",
        "02/30/23 10:00:00",  // no such day
        "13/01/24 10:00:00",
        "02/28/23 25:00:00",
        "2023-02-29 10:00:00",
        "2024-1-1 10:00:00",
        std::string("02/29/24 17:05:09\0x", 19),
    };
    for (const std::string& text : garbage) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LocalDate::Parse(text, "C").has_value());
    }
    EXPECT_EQ(LocalDate::Parse(" 02/29/24 17:05:09 \n", "C"), At(2024, 2, 29, 17, 5, 9));
}

}  // namespace
}  // namespace tt

/*
 * Converts dates with a time of day to and from text, and does day arithmetic through a count of
 * days from 1970-01-01. Formatting writes the locale's own form, parses it back and uses the ISO
 * form when the two differ. Parsing tries the locale's form first and ISO second, and returns only
 * dates that pass IsValid. The user's locale and the "C" locale are opened once and shared by
 * later calls; a locale given by name is opened for that one call.
 */
#include "engine/platform/LocalDate.h"

#include <locale.h>
#include <time.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/platform/Log.h"

namespace tt {

namespace {

// The C library's locale objects are used rather than std::locale: its strptime reads back what its
// strftime writes in every locale (eras, other digits, day names), which the stream facets do not.
struct LocaleDeleter {
    void operator()(void* locale) const { freelocale(static_cast<locale_t>(locale)); }
};
using LocaleHandle = std::unique_ptr<void, LocaleDeleter>;

LocaleHandle OpenLocale(const char* name) {
    // LC_TIME gives names and field order, LC_CTYPE the character encoding they are written in.
    // The handle is null when the locale is not installed, so callers need a fallback.
    return LocaleHandle(newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name, locale_t(nullptr)));
}

locale_t CLocale() {
    static LocaleHandle c = OpenLocale("C");
    return static_cast<locale_t>(c.get());
}

locale_t UserLocale() {
    // Opened at the first call and then kept, so the warning appears at most once and later
    // changes to the environment have no effect.
    static LocaleHandle user = [] {
        LocaleHandle handle = OpenLocale("");
        if (!handle) Log::Warning("LocalDate: the environment's locale is not installed; dates use \"C\"");
        return handle;
    }();
    return user ? static_cast<locale_t>(user.get()) : CLocale();
}

constexpr const char* kLocaleFormat = "%x %X";

// Zero padding gives each field of a valid date the fixed width ParseIso expects: year 33 becomes
// "0033".
std::string FormatIso(const LocalDate& d) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                  d.minute, d.second);
    return text;
}

// Exactly "YYYY-MM-DD hh:mm:ss".
std::optional<LocalDate> ParseIso(std::string_view text) {
    // A 'd' stands for any digit and every other character for itself, which puts the fields at
    // fixed offsets.
    constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool digit = std::isdigit((unsigned char)text[i]);
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    // Ranges are not checked here: month 13 gets through, and ParseIn refuses it afterwards.
    return LocalDate{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
}

#ifdef __EMSCRIPTEN__
// "MM/DD/YY hh:mm:ss" after optional blanks, each field one or two digits, a year below 69 in the
// 2000s (as strptime's %y); the end of what was read, or null.
const char* ReadCLocaleDate(const char* text, std::tm& fields) {
    while (std::isspace((unsigned char)*text)) ++text;
    int values[6];
    const char separators[] = " // ::";  // before each field but the first
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (separators[i] == ' ') {
                if (!std::isspace((unsigned char)*text)) return nullptr;
                while (std::isspace((unsigned char)*text)) ++text;
            } else if (*text++ != separators[i]) {
                return nullptr;
            }
        }
        if (!std::isdigit((unsigned char)*text)) return nullptr;
        values[i] = *text++ - '0';
        // At most two digits are taken, so a four-digit year fails: "03/09/2024 " yields 20, and
        // the next '2' is not the blank required there.
        if (std::isdigit((unsigned char)*text)) values[i] = values[i] * 10 + (*text++ - '0');
    }
    fields.tm_mon = values[0] - 1;
    fields.tm_mday = values[1];
    // tm_year counts from 1900: 68 becomes 168 (2068), while 69 stays 69 (1969).
    fields.tm_year = values[2] < 69 ? values[2] + 100 : values[2];
    fields.tm_hour = values[3];
    fields.tm_min = values[4];
    fields.tm_sec = values[5];
    return text;
}
#endif

std::optional<LocalDate> ParseIn(std::string_view text, locale_t locale) {
    // The C parser would stop at an embedded NUL and accept the text without seeing what follows
    // it.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    std::string copy(text);
    std::tm fields{};
#ifdef __EMSCRIPTEN__
    // The browser's C library has only the "C" locale, and its strptime reads no day as impossible
    // (02/30/23 comes back as the 2nd of March) and no blank before the date: that locale's dates are
    // read here as "%m/%d/%y %H:%M:%S" writes them.
    const char* end = ReadCLocaleDate(copy.c_str(), fields);
#else
    const char* end = strptime_l(copy.c_str(), kLocaleFormat, &fields, locale);
#endif
    std::optional<LocalDate> date;
    if (end) {
        while (std::isspace((unsigned char)*end)) ++end;
        // Anything but blanks after the date rejects the locale reading.
        if (*end == '\0')
            date = LocalDate{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                             fields.tm_hour,        fields.tm_min,     fields.tm_sec};
    }
    // ISO is also tried when the locale reading succeeded but gave an impossible date.
    if (!date || !date->IsValid()) date = ParseIso(text);
    if (date && !date->IsValid()) date.reset();
    return date;
}

std::string FormatIn(const LocalDate& d, locale_t locale) {
    std::tm fields{};
    fields.tm_year = d.year - 1900;
    fields.tm_mon = d.month - 1;
    fields.tm_mday = d.day;
    fields.tm_hour = d.hour;
    fields.tm_min = d.minute;
    fields.tm_sec = d.second;
    fields.tm_yday = d.DayOfYear() - 1;
    // 1970-01-01 was a Thursday; some locales write the day's name.
    fields.tm_wday = int(((d.DayNumber() + 4) % 7 + 7) % 7);
    // Negative means it is not known whether daylight saving time applies.
    fields.tm_isdst = -1;
    char text[256];
    std::size_t length = strftime_l(text, sizeof text, kLocaleFormat, &fields, locale);
    std::string result(text, length);
    // Reading the text back catches formats that lose information. With a two-digit year 1950 is
    // written as 50 and read as 2050, so the ISO form is returned. A length of 0 means the buffer
    // holds nothing usable.
    if (length > 0 && ParseIn(result, locale) == d) return result;
    return FormatIso(d);
}

}  // namespace

LocalDate LocalDate::SystemNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A leap second reads as the last ordinary one, so every value stays valid.
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

std::string LocalDate::Format() const {
    return FormatIn(*this, UserLocale());
}

std::string LocalDate::Format(const std::string& localeName) const {
    LocaleHandle locale = OpenLocale(localeName.c_str());
    return FormatIn(*this, locale ? static_cast<locale_t>(locale.get()) : CLocale());
}

std::optional<LocalDate> LocalDate::Parse(std::string_view text) {
    return ParseIn(text, UserLocale());
}

std::optional<LocalDate> LocalDate::Parse(std::string_view text, const std::string& localeName) {
    LocaleHandle locale = OpenLocale(localeName.c_str());
    return ParseIn(text, locale ? static_cast<locale_t>(locale.get()) : CLocale());
}

bool LocalDate::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

bool LocalDate::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int LocalDate::DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days makes every day of an impossible month fail IsValid.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int LocalDate::DayOfYear() const {
    int total = day;
    // The bound of 12 ends the loop early for an oversized month. The 1st of March in a leap year
    // gives 1 + 31 + 29 = 61.
    for (int m = 1; m < month && m <= 12; ++m) total += DaysInMonth(year, m);
    return total;
}

// Days from and to the civil calendar (proleptic Gregorian), counted from 1970-01-01.
long LocalDate::DayNumber() const {
    // Years are counted from March, so a leap day is the last day of its year and shifts no later
    // month.
    long y = year - (month <= 2 ? 1 : 0);
    // Rounds down for negative years too, which keeps yearOfEra within 0 to 399.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
    // 61 for May.
    long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. 1970-01-01 has era 4 and dayOfEra 135080: 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// Inverse of DayNumber, using the same years from March. The time fields keep their defaults.
LocalDate LocalDate::FromDayNumber(long dayNumber) {
    long z = dayNumber + 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing. The last day of an era, 146096, becomes 145999 and
    // gives year 399, where plain division would give 400.
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Day 306 gives month 10 counted from March, which is January, and then day 1.
    long shifted = (5 * dayOfYear + 2) / 153;
    LocalDate date;
    date.day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
    date.month = int(shifted < 10 ? shifted + 3 : shifted - 9);
    date.year = int(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

// Counts calendar days and ignores the time: 23:59 to 00:01 the next day is 1. Negative when `to`
// is the earlier date.
long LocalDate::DaysBetween(const LocalDate& from, const LocalDate& to) {
    return to.DayNumber() - from.DayNumber();
}

LocalDate LocalDate::AddDays(long days) const {
    // Going through the day number carries over month and year ends; the time of day is then
    // copied back.
    LocalDate date = FromDayNumber(DayNumber() + days);
    date.hour = hour;
    date.minute = minute;
    date.second = second;
    return date;
}

}  // namespace tt

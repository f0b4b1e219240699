// The wall clock of a start line: ISO 8601 in UTC, "2025-01-31T14:03:07.123Z", written and
// read without the C library's time zone functions (a trace's clock is UTC everywhere).

#include "qv_trace.h"

#include <cstdio>

namespace qvtrace
{
namespace
{

constexpr uint64_t microsecondsPerSecond = 1000000;
constexpr uint64_t secondsPerDay = 86400;

/** Days from 1970-01-01 to the date (proleptic Gregorian; year 1970 or later). */
uint64_t daysFromCivil(uint64_t year, unsigned month, unsigned day)
{
    // Counts years from March, so that a leap day is the last day of its year; January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const uint64_t era = year / 400;
    const uint64_t yearOfEra = year - era * 400;
    // The days before a month counted from March, from its 31 and 30 day pattern: for January (153
    // * 10 + 2) / 5 = 306.
    const uint64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const uint64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01 itself: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

/** The date of a number of days since 1970-01-01. */
void civilFromDays(uint64_t days, uint64_t& year, unsigned& month, unsigned& day)
{
    const uint64_t shifted = days + 719468;
    const uint64_t era = shifted / 146097;
    const uint64_t dayOfEra = shifted - era * 146097;
    // Takes out the leap days before dividing by 365. Day 135080 of the era gives (135080 - 92 + 3
    // - 0) / 365 = 369.
    const uint64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const uint64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // Undoes the shift to March: year 369 of era 4 is 1969, and as the month is January the date
    // falls in 1970.
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The month must be 1 to 12, as it indexes the table; parseWallClock tests that first. 2000 is a
// leap year, 2100 is not.
unsigned daysInMonth(uint64_t year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

/** The number of exactly count digits at text[at]; false when they are not digits. */
bool digits(std::string_view text, size_t at, size_t count, uint64_t& value)
{
    // Tested before any character is read, so a text that is too short is simply refused.
    if (at + count > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    return true;
}

} // namespace

std::string formatWallClock(uint64_t wallClockUs, int decimals)
{
    const uint64_t seconds = wallClockUs / microsecondsPerSecond;
    uint64_t year = 0;
    unsigned month = 0, day = 0;
    civilFromDays(seconds / secondsPerDay, year, month, day);
    const uint64_t secondOfDay = seconds % secondsPerDay;
    char text[64];
    std::snprintf(text, sizeof text, "%04llu-%02u-%02uT%02llu:%02llu:%02llu",
                  static_cast<unsigned long long>(year), month, day,
                  static_cast<unsigned long long>(secondOfDay / 3600),
                  static_cast<unsigned long long>(secondOfDay / 60 % 60),
                  static_cast<unsigned long long>(secondOfDay % 60));
    std::string out = text;
    if (decimals > 0)
    {
        char fraction[16];
        // Six digits with leading zeros, so cutting keeps each digit's place: 5000 us gives
        // "005000", and three decimals of it ".005".
        std::snprintf(fraction, sizeof fraction, "%06llu",
                      static_cast<unsigned long long>(wallClockUs % microsecondsPerSecond));
        out += '.';
        // Decimals are cut, not rounded, and more than six are treated as six.
        out.append(fraction, static_cast<size_t>(decimals > 6 ? 6 : decimals));
    }
    return out + "Z";
}

std::optional<uint64_t> parseWallClock(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS[.f{1,6}]Z
    uint64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The shortest form has 20 characters. The length is tested before the first separator, so the
    // fixed positions that follow lie within the text.
    if (!digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' ||
        !digits(text, 5, 2, month) || text[7] != '-' || !digits(text, 8, 2, day) ||
        text[10] != 'T' || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second))
        return std::nullopt;
    // The month is checked before daysInMonth uses it. A leap second, written as 60, is refused.
    if (year < 1970 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, static_cast<unsigned>(month)) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    size_t at = 19;
    uint64_t fraction = 0;
    if (text[at] == '.')
    {
        size_t count = 0;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++count)
        {
            if (count == 6)
                return std::nullopt;
            fraction = fraction * 10 + static_cast<uint64_t>(text[at] - '0');
        }
        if (count == 0)
            return std::nullopt;
        // Fills up to microseconds: ".5" becomes 500000.
        for (; count < 6; ++count)
            fraction *= 10;
    }
    // The Z must be the last character. The length comes first, because at may already stand at
    // the end of the text.
    if (at + 1 != text.size() || text[at] != 'Z')
        return std::nullopt;
    // 1970-01-02T00:00:01.5Z is 1 * 86400 + 1 = 86401 seconds, and so 86401500000 microseconds.
    const uint64_t seconds =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
            secondsPerDay +
        hour * 3600 + minute * 60 + second;
    return seconds * microsecondsPerSecond + fraction;
}

} // namespace qvtrace

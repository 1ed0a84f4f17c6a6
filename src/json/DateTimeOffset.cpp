/*
 * Converts between ISO-8601 text and an instant in Unix milliseconds with an optional offset.
 * Parse walks the text once with a Cursor, checks the ranges and turns the wall-clock time into
 * the instant; FromParts goes the other way and builds the text. Parse also keeps its input text,
 * so a value can be written back just as it came.
 */
#include <cstdio>

#include "json/Record.h"

namespace json {
namespace {

constexpr int64_t kMillisPerDay = 86'400'000;
constexpr int kMaxOffsetMinutes = 14 * 60;

// Days since 1970-01-01 of a proleptic Gregorian date (eras of 400 years).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2 ? 1 : 0;
    // Negative years are rounded down, so yoe stays within 0 to 399: year -1 is era -1, yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, 0 for 1 March. The fraction yields the days before a month:
    // April is month 1, and 155 / 5 gives 31.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146,097 days, and 719,468 days lie between 0000-03-01 and 1970-01-01, so the
    // latter gives 0.
    return era * 146'097 + doe - 719'468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

Civil CivilFromDays(int64_t z) {
    z += 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t doe = z - era * 146'097;
    // The leap days are taken out before dividing by 365. Otherwise the era's last day, 146,096,
    // would give year 400 instead of 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The inverse of the month formula in DaysFromCivil: day 306 gives month 10, which is January,
    // and day 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return Civil{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Rounds down where plain division rounds towards zero. One millisecond before 1970 must fall on
// day -1, so that the time within the day is not negative.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// A failed Take or TakeAny leaves the position alone, so optional parts can be tried in turn.
// Digits may stop halfway, so its callers give up when it fails.
class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}

    bool Digits(int count, int& out) {
        out = 0;
        for (int k = 0; k < count; ++k) {
            if (AtEnd() || s_[i_] < '0' || s_[i_] > '9') return false;
            out = out * 10 + (s_[i_++] - '0');
        }
        return true;
    }
    bool Take(char c) {
        if (AtEnd() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool TakeAny(std::string_view set) {
        if (AtEnd() || set.find(s_[i_]) == std::string_view::npos) return false;
        ++i_;
        return true;
    }
    bool IsDigit() const { return !AtEnd() && s_[i_] >= '0' && s_[i_] <= '9'; }
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    bool AtEnd() const { return i_ >= s_.size(); }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

std::optional<DateTimeOffset> DateTimeOffset::Parse(std::string_view iso) {
    Cursor c(iso);
    int year = 0, month = 0, day = 0;
    if (!c.Digits(4, year) || !c.Take('-') || !c.Digits(2, month) || !c.Take('-') || !c.Digits(2, day)) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;

    int hour = 0, minute = 0, second = 0, millis = 0;
    DateTimeOffset out;
    // A date alone is accepted as midnight without an offset. A time needs hour and minute; the
    // rest is optional.
    if (c.TakeAny("Tt ")) {
        if (!c.Digits(2, hour) || !c.Take(':') || !c.Digits(2, minute)) return std::nullopt;
        if (c.Take(':')) {
            if (!c.Digits(2, second)) return std::nullopt;
            if (c.TakeAny(".,")) {
                if (!c.IsDigit()) return std::nullopt;
                // Milliseconds from the first three digits; finer ones are kept only in the text.
                int scale = 100;
                // The scale runs 100, 10, 1, 0: ".5" gives 500 and ".1239" gives 123, without
                // rounding.
                while (c.IsDigit()) {
                    int digit = 0;
                    c.Digits(1, digit);
                    millis += digit * scale;
                    scale /= 10;
                }
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

        if (c.TakeAny("Zz")) {
            out.hasOffset = true;
        } else if (c.Peek() == '+' || c.Peek() == '-') {
            const int sign = c.Peek() == '-' ? -1 : 1;
            c.TakeAny("+-");
            int oh = 0, om = 0;
            if (!c.Digits(2, oh)) return std::nullopt;
            // Accepts "+09:00", "+0900" and "+09".
            if (c.Take(':')) {
                if (!c.Digits(2, om)) return std::nullopt;
            } else if (c.IsDigit() && !c.Digits(2, om)) {
                return std::nullopt;
            }
            if (om > 59 || oh * 60 + om > kMaxOffsetMinutes) return std::nullopt;
            out.hasOffset = true;
            out.offsetMinutes = sign * (oh * 60 + om);
        }
    }
    if (!c.AtEnd()) return std::nullopt;

    const int64_t wall = DaysFromCivil(year, month, day) * kMillisPerDay +
                         ((hour * 60 + minute) * 60 + second) * int64_t{1000} + millis;
    // 1970-01-01T09:00+09:00 has a wall time of 32,400,000 ms, less 540 minutes, which is 0. Text
    // without an offset is taken as UTC, and hasOffset stays false to tell it from "Z".
    out.unixMillis = wall - out.offsetMinutes * int64_t{60'000};
    out.text = std::string(iso);
    return out;
}

DateTimeOffset DateTimeOffset::FromParts(int64_t unixMillis, int offsetMinutes, bool hasOffset) {
    if (!hasOffset) offsetMinutes = 0;
    const int64_t wall = unixMillis + offsetMinutes * int64_t{60'000};
    const int64_t days = FloorDiv(wall, kMillisPerDay);
    const int64_t inDay = wall - days * kMillisPerDay;
    const Civil date = CivilFromDays(days);
    const int ms = static_cast<int>(inDay % 1000);
    const int64_t secs = inDay / 1000;

    char buf[128];
    int n = std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(date.year),
                          date.month, date.day, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                          static_cast<int>(secs % 60));
    std::string text(buf, static_cast<std::size_t>(n));
    // Whole seconds get no fraction; 50 ms is written as ".050".
    if (ms != 0) {
        std::snprintf(buf, sizeof buf, ".%03d", ms);
        text += buf;
    }
    if (hasOffset) {
        // The sign is written apart from the digits, so -330 becomes "-05:30".
        const int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
        text += buf;
    }
    return DateTimeOffset{std::move(text), unixMillis, offsetMinutes, hasOffset};
}

}  // namespace json

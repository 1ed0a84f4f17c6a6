#pragma once
// Dates and times. A DateTime is an instant (microseconds since 1970-01-01
// UTC) together with the UTC offset it is shown in, so a date read with
// "+09:00" keeps "+09:00" when written back. The clock behind Now() can be
// frozen, moved forward and set back, and its time zone can be fixed, so
// date-dependent rules are testable.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TimeSpan {
public:
    constexpr TimeSpan() = default;
    static constexpr TimeSpan FromMicroseconds(std::int64_t us) { return TimeSpan(us); }
    static TimeSpan FromMilliseconds(double ms);
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMinutes(double m);
    static TimeSpan FromHours(double h);
    static TimeSpan FromDays(double d);

    constexpr std::int64_t TotalMicroseconds() const { return us_; }
    double TotalMilliseconds() const { return static_cast<double>(us_) / 1e3; }
    double TotalSeconds() const { return static_cast<double>(us_) / 1e6; }
    double TotalMinutes() const { return static_cast<double>(us_) / 6e7; }
    double TotalHours() const { return static_cast<double>(us_) / 3.6e9; }
    double TotalDays() const { return static_cast<double>(us_) / 8.64e10; }

    // Components, truncated toward zero; negative spans give negative parts.
    int Days() const;
    int Hours() const;         // 0 .. 23 in magnitude
    int Minutes() const;       // 0 .. 59
    int Seconds() const;       // 0 .. 59
    int Milliseconds() const;  // 0 .. 999

    constexpr TimeSpan operator-() const { return TimeSpan(-us_); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(us_ + o.us_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(us_ - o.us_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    constexpr explicit TimeSpan(std::int64_t us) : us_(us) {}
    std::int64_t us_ = 0;
};

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    // The smallest date (0001-01-01T00:00:00Z), used as "never".
    DateTime();
    static DateTime MinValue();
    static DateTime MaxValue();  // 9999-12-31T23:59:59.999999Z

    static DateTime FromUnixMicroseconds(std::int64_t us, int offsetMinutes = 0);
    static DateTime FromUnixMilliseconds(std::int64_t ms, int offsetMinutes = 0);
    // Wall-clock parts at the given offset; nullopt for a date or time that
    // does not exist.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                             int offsetMinutes, int microsecond = 0);

    // "2026-12-26", "2026-12-26T09:00", "2026-12-26T09:00:00.123", with "Z",
    // "+09:00", "+0900" or "+09" after the time ("T" may be a space). A text
    // without offset is read at offsetIfNone, or in the clock's time zone
    // when that is nullopt. Anything else gives nullopt.
    static std::optional<DateTime> ParseIso8601(std::string_view text,
                                                std::optional<int> offsetIfNone = std::nullopt);

    std::int64_t UnixMicroseconds() const { return us_; }
    std::int64_t UnixMilliseconds() const;
    int OffsetMinutes() const { return offsetMinutes_; }

    // The same instant shown at another offset.
    DateTime ToOffset(int offsetMinutes) const;
    DateTime ToUniversalTime() const { return ToOffset(0); }
    DateTime ToLocalTime() const;  // in the clock's time zone

    // Wall-clock parts at this value's offset.
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int Microsecond() const;
    engine::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;

    // Results beyond MinValue/MaxValue stop there.
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const { return *this + -span; }
    TimeSpan operator-(const DateTime& other) const { return TimeSpan::FromMicroseconds(us_ - other.us_); }
    DateTime AddMilliseconds(double ms) const { return *this + TimeSpan::FromMilliseconds(ms); }
    DateTime AddSeconds(double s) const { return *this + TimeSpan::FromSeconds(s); }
    DateTime AddMinutes(double m) const { return *this + TimeSpan::FromMinutes(m); }
    DateTime AddHours(double h) const { return *this + TimeSpan::FromHours(h); }
    DateTime AddDays(double d) const { return *this + TimeSpan::FromDays(d); }

    // Compares instants; the offset does not take part.
    bool operator==(const DateTime& o) const { return us_ == o.us_; }
    std::strong_ordering operator<=>(const DateTime& o) const { return us_ <=> o.us_; }

    // "2026-12-26T09:00:00+09:00"; a fraction of a second is written only when
    // there is one (".5", ".123456").
    std::string ToIso8601() const;
    // Pattern letters: yyyy, yy, MM, M, dd, d, HH, H, mm, m, ss, s, f .. ffffff
    // (fraction digits) and zzz (offset "+09:00"); other characters are copied.
    std::string Format(std::string_view pattern) const;

private:
    DateTime(std::int64_t us, int offsetMinutes) : us_(us), offsetMinutes_(offsetMinutes) {}
    std::int64_t LocalMicros() const { return us_ + std::int64_t{offsetMinutes_} * 60'000'000; }

    std::int64_t us_;
    int offsetMinutes_;
};

// The game's clock. By default it follows the system clock and the machine's
// time zone; tests freeze it, move it and pick a zone.
class Clock {
public:
    static DateTime UtcNow();
    static DateTime Now();  // UtcNow() in the clock's time zone

    // Freezes the clock at the given instant (earlier than now is fine).
    static void SetFixed(const DateTime& instant);
    // Moves the clock; negative spans set it back. Works frozen or running.
    static void Advance(TimeSpan span);
    static void Advance(double seconds) { Advance(TimeSpan::FromSeconds(seconds)); }
    // Back to the system clock with no adjustment.
    static void UseSystem();
    static bool IsFixed();

    // A fixed UTC offset for local time, or the machine's zone again.
    static void SetTimeZoneOffsetMinutes(int minutes);
    static void UseSystemTimeZone();
    // The local offset at an instant (the machine's zone may have daylight time).
    static int TimeZoneOffsetMinutesAt(const DateTime& instant);
    static int TimeZoneOffsetMinutes() { return TimeZoneOffsetMinutesAt(UtcNow()); }
};

}  // namespace engine

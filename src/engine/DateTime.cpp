/*
 * Dates are held as an instant in UTC microseconds since 1970 plus an offset in minutes that
 * affects only how the instant is shown. Calendar fields come from the local microseconds: floor
 * division splits them into a day number and a time of day, and CivilFromDays turns the day into
 * year, month and day. Parsing goes the other way through FromParts, which rejects bad input,
 * while arithmetic and the Unix conversions clamp to years 1 to 9999. Clock supplies the current
 * instant and the zone offset from atomics that can replace or shift the system's values.
 */
#include "engine/DateTime.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {
namespace {

constexpr std::int64_t kUsPerSecond = 1'000'000;
constexpr std::int64_t kUsPerMinute = 60 * kUsPerSecond;
constexpr std::int64_t kUsPerDay = 86'400 * kUsPerSecond;
constexpr int kMaxOffsetMinutes = 14 * 60;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end. That lets one formula give the day of the year without a leap
    // test.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years, which keeps yoe in 0 to
    // 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 itself, y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080
    // - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, again with years that start in March. Day 0 gives era 4, doe
// 135080, yoe 369, doy 306 and mp 10, which is January 1; the final (m <= 2) moves the year from
// 1969 to 1970.
constexpr Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2), m, d};
}

// Plain division rounds toward zero and would put instants before 1970 on the wrong day: -1
// microsecond divided by a day must be -1, not 0. TimeOfDayUs relies on this to stay non-negative.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr std::int64_t kMinUs = DaysFromCivil(1, 1, 1) * kUsPerDay;
// The last microsecond of the year 9999; both limits apply to the UTC instant, not to the local
// time.
constexpr std::int64_t kMaxUs = DaysFromCivil(10000, 1, 1) * kUsPerDay - 1;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; FromParts checks it first.
int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::int64_t ClampUs(std::int64_t us) { return us < kMinUs ? kMinUs : (us > kMaxUs ? kMaxUs : us); }

std::int64_t SaturatingUs(double us) {
    if (std::isnan(us)) return 0;
    // The bounds lie just inside the 64-bit range, because llround has no defined result for a
    // value that does not fit. Infinities end up here too.
    if (us >= 9.2e18) return INT64_MAX;
    if (us <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(std::llround(us));
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // An addition overflows only when both operands have the same sign, so the sign of b tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

// The width is a minimum and does not count the minus sign: 7 at width 2 gives 07, while 12 at
// width 1 stays 12.
void AppendDigits(std::string& out, std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out.push_back('-');
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

void AppendOffset(std::string& out, int offsetMinutes) {
    // The sign comes from the whole offset, because -30 / 60 is 0 and would lose it. An offset of
    // -330 gives -05:30.
    out.push_back(offsetMinutes < 0 ? '-' : '+');
    const int a = std::abs(offsetMinutes);
    AppendDigits(out, a / 60, 2);
    out.push_back(':');
    AppendDigits(out, a % 60, 2);
}

// --- clock state ---
std::atomic<bool> g_fixed{false};
std::atomic<std::int64_t> g_fixedUs{0};
// Added to the system time while the clock is not fixed.
std::atomic<std::int64_t> g_skewUs{0};
std::atomic<bool> g_zoneFixed{false};
std::atomic<int> g_zoneMinutes{0};

std::int64_t SystemUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemOffsetMinutesAt(std::int64_t us) {
    // Outside what time_t and the zone tables cover, the offset of now will do.
    std::time_t t = static_cast<std::time_t>(FloorDiv(us, kUsPerSecond));
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        t = std::time(nullptr);
        if (localtime_r(&t, &local) == nullptr) return 0;
    }
    // tm_gmtoff is in seconds east of UTC; seconds beyond a whole minute are dropped.
    return static_cast<int>(local.tm_gmtoff / 60);
}

// A tiny cursor over the text being parsed.
struct Reader {
    std::string_view s;
    std::size_t i = 0;

    bool AtEnd() const { return i >= s.size(); }
    // Returning NUL at the end lets Eat and the digit loops fail there without a bounds check of
    // their own.
    char Peek() const { return AtEnd() ? '\0' : s[i]; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
    // Takes exactly count digits. A failure does not move the cursor back, so callers must give up
    // on the text rather than try another form.
    bool Digits(int count, int& out) {
        out = 0;
        for (int k = 0; k < count; ++k) {
            const char c = Peek();
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
            ++i;
        }
        return true;
    }
};

}  // namespace

// ---- TimeSpan ----

TimeSpan TimeSpan::FromMilliseconds(double ms) { return TimeSpan(SaturatingUs(ms * 1e3)); }
TimeSpan TimeSpan::FromSeconds(double s) { return TimeSpan(SaturatingUs(s * 1e6)); }
TimeSpan TimeSpan::FromMinutes(double m) { return TimeSpan(SaturatingUs(m * 6e7)); }
TimeSpan TimeSpan::FromHours(double h) { return TimeSpan(SaturatingUs(h * 3.6e9)); }
TimeSpan TimeSpan::FromDays(double d) { return TimeSpan(SaturatingUs(d * 8.64e10)); }

// The parts truncate toward zero and share the sign of the span: -90 minutes has Hours -1 and
// Minutes -30.
int TimeSpan::Days() const { return static_cast<int>(us_ / kUsPerDay); }
int TimeSpan::Hours() const { return static_cast<int>(us_ / (60 * kUsPerMinute) % 24); }
int TimeSpan::Minutes() const { return static_cast<int>(us_ / kUsPerMinute % 60); }
int TimeSpan::Seconds() const { return static_cast<int>(us_ / kUsPerSecond % 60); }
int TimeSpan::Milliseconds() const { return static_cast<int>(us_ / 1000 % 1000); }

// ---- DateTime ----

DateTime::DateTime() : us_(kMinUs), offsetMinutes_(0) {}
DateTime DateTime::MinValue() { return DateTime(kMinUs, 0); }
DateTime DateTime::MaxValue() { return DateTime(kMaxUs, 0); }

DateTime DateTime::FromUnixMicroseconds(std::int64_t us, int offsetMinutes) {
    if (offsetMinutes > kMaxOffsetMinutes) offsetMinutes = kMaxOffsetMinutes;
    if (offsetMinutes < -kMaxOffsetMinutes) offsetMinutes = -kMaxOffsetMinutes;
    return DateTime(ClampUs(us), offsetMinutes);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms, int offsetMinutes) {
    const std::int64_t limit = INT64_MAX / 1000;
    // Values too large to multiply saturate first; FromUnixMicroseconds then clamps them to the
    // first or last supported instant.
    const std::int64_t us = ms > limit ? INT64_MAX : (ms < -limit ? INT64_MIN : ms * 1000);
    return FromUnixMicroseconds(us, offsetMinutes);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int offsetMinutes, int microsecond) {
    // The order matters: the month is checked before DaysInMonth uses it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || microsecond < 0 ||
        microsecond > 999'999 || std::abs(offsetMinutes) > kMaxOffsetMinutes) {
        return std::nullopt;
    }
    const std::int64_t local = DaysFromCivil(year, month, day) * kUsPerDay +
                               (std::int64_t{hour} * 3600 + minute * 60 + second) * kUsPerSecond + microsecond;
    // The parts are wall time, so the offset is subtracted: 12:00 at +120 is 10:00 UTC. This can
    // push a valid date out of range, as with 0001-01-01 00:00 at +60, hence the second check.
    const std::int64_t utc = local - std::int64_t{offsetMinutes} * kUsPerMinute;
    if (utc < kMinUs || utc > kMaxUs) return std::nullopt;
    return DateTime(utc, offsetMinutes);
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text, std::optional<int> offsetIfNone) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    Reader r{text};
    int year, month, day, hour = 0, minute = 0, second = 0, micro = 0;
    if (!r.Digits(4, year) || !r.Eat('-') || !r.Digits(2, month) || !r.Eat('-') || !r.Digits(2, day))
        return std::nullopt;

    std::optional<int> offset;
    if (!r.AtEnd()) {
        if (!(r.Eat('T') || r.Eat('t') || r.Eat(' '))) return std::nullopt;
        if (!r.Digits(2, hour) || !r.Eat(':') || !r.Digits(2, minute)) return std::nullopt;
        if (r.Eat(':')) {
            if (!r.Digits(2, second)) return std::nullopt;
            if (r.Eat('.') || r.Eat(',')) {
                int digits = 0;
                while (r.Peek() >= '0' && r.Peek() <= '9') {
                    // Digits past the sixth are consumed but cut off, not rounded.
                    if (digits < 6) micro = micro * 10 + (r.Peek() - '0');
                    ++digits;
                    ++r.i;
                }
                if (digits == 0) return std::nullopt;
                // Scales a short fraction up to microseconds: .5 reads as 5 and becomes 500000.
                for (int k = digits; k < 6; ++k) micro *= 10;
            }
        }
        if (r.Eat('Z') || r.Eat('z')) {
            offset = 0;
        } else if (r.Peek() == '+' || r.Peek() == '-') {
            const int sign = r.Peek() == '-' ? -1 : 1;
            ++r.i;
            int oh, om = 0;
            if (!r.Digits(2, oh)) return std::nullopt;
            if (!r.AtEnd()) {
                // The colon is optional, so +05:30, +0530 and +05 all pass. The limit of 14 hours
                // is left to FromParts.
                r.Eat(':');
                if (!r.Digits(2, om)) return std::nullopt;
            }
            if (om > 59) return std::nullopt;
            offset = sign * (oh * 60 + om);
        }
        if (!r.AtEnd()) return std::nullopt;
    }

    if (!offset) {
        if (offsetIfNone) {
            offset = *offsetIfNone;
        } else {
            // The zone's offset at that wall time: guess with the wall time as
            // if UTC, then correct once (enough for daylight time changes).
            auto guess = FromParts(year, month, day, hour, minute, second, 0, micro);
            if (!guess) return std::nullopt;
            int o = Clock::TimeZoneOffsetMinutesAt(*guess);
            // Take a zone that goes from +60 to +120 at 01:00 UTC, and the wall time 01:30. The
            // guess of 01:30 UTC gives 120, but 01:30 less 120 minutes lies before the change, so
            // the second lookup gives the right 60.
            o = Clock::TimeZoneOffsetMinutesAt(*guess - TimeSpan::FromMinutes(o));
            offset = o;
        }
    }
    return FromParts(year, month, day, hour, minute, second, *offset, micro);
}

// Rounds down, so one microsecond before 1970 is -1 millisecond, not 0.
std::int64_t DateTime::UnixMilliseconds() const { return FloorDiv(us_, 1000); }

DateTime DateTime::ToOffset(int offsetMinutes) const { return FromUnixMicroseconds(us_, offsetMinutes); }

DateTime DateTime::ToLocalTime() const { return ToOffset(Clock::TimeZoneOffsetMinutesAt(*this)); }

int DateTime::Year() const { return static_cast<int>(CivilFromDays(FloorDiv(LocalMicros(), kUsPerDay)).year); }
int DateTime::Month() const { return CivilFromDays(FloorDiv(LocalMicros(), kUsPerDay)).month; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(LocalMicros(), kUsPerDay)).day; }

namespace {
std::int64_t TimeOfDayUs(std::int64_t local) { return local - FloorDiv(local, kUsPerDay) * kUsPerDay; }
}  // namespace

int DateTime::Hour() const { return static_cast<int>(TimeOfDayUs(LocalMicros()) / (60 * kUsPerMinute)); }
int DateTime::Minute() const { return static_cast<int>(TimeOfDayUs(LocalMicros()) / kUsPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(TimeOfDayUs(LocalMicros()) / kUsPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(TimeOfDayUs(LocalMicros()) / 1000 % 1000); }
// The whole fraction of the second, milliseconds included: for .123456 this is 123456 while
// Millisecond gives 123.
int DateTime::Microsecond() const { return static_cast<int>(TimeOfDayUs(LocalMicros()) % kUsPerSecond); }

engine::DayOfWeek DateTime::DayOfWeek() const {
    const std::int64_t days = FloorDiv(LocalMicros(), kUsPerDay);
    // Day 0 gives 4, so Sunday counts as 0. The added 7 handles days before 1970, where % can be
    // negative: day -5 gives -1, then 6, a Saturday.
    return static_cast<engine::DayOfWeek>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

int DateTime::DayOfYear() const {
    const std::int64_t days = FloorDiv(LocalMicros(), kUsPerDay);
    const Civil c = CivilFromDays(days);
    return static_cast<int>(days - DaysFromCivil(c.year, 1, 1)) + 1;
}

DateTime DateTime::operator+(TimeSpan span) const {
    // The sum saturates before it is clamped, so even a huge span stops at the first or last
    // instant instead of wrapping. The offset is kept.
    return DateTime(ClampUs(SaturatingAdd(us_, span.TotalMicroseconds())), offsetMinutes_);
}

std::string DateTime::ToIso8601() const {
    std::string out = Format("yyyy-MM-ddTHH:mm:ss");
    int micro = Microsecond();
    if (micro != 0) {
        // Each trailing zero removed also narrows the width, so leading zeros survive: 45000
        // becomes 45 at width 3 and prints .045.
        int width = 6;
        while (micro % 10 == 0) micro /= 10, --width;
        out.push_back('.');
        AppendDigits(out, micro, width);
    }
    AppendOffset(out, offsetMinutes_);
    return out;
}

// The pattern is read in runs of one repeated character. A run with an unknown letter or
// unsupported length, such as T or yyy, is copied as it stands. There is no escape, so a letter
// like d or m in plain text is replaced.
std::string DateTime::Format(std::string_view pattern) const {
    const std::int64_t local = LocalMicros();
    const Civil c = CivilFromDays(FloorDiv(local, kUsPerDay));
    const std::int64_t tod = TimeOfDayUs(local);
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
        const int n = static_cast<int>(run);
        bool used = true;
        switch (ch) {
            case 'y':
                if (n == 4) AppendDigits(out, c.year, 4);
                else if (n == 2) AppendDigits(out, c.year % 100, 2);
                else used = false;
                break;
            case 'M': used = n <= 2; if (used) AppendDigits(out, c.month, n); break;
            case 'd': used = n <= 2; if (used) AppendDigits(out, c.day, n); break;
            case 'H': used = n <= 2; if (used) AppendDigits(out, tod / (60 * kUsPerMinute), n); break;
            case 'm': used = n <= 2; if (used) AppendDigits(out, tod / kUsPerMinute % 60, n); break;
            case 's': used = n <= 2; if (used) AppendDigits(out, tod / kUsPerSecond % 60, n); break;
            case 'f': {
                used = n <= 6;
                if (used) {
                    std::int64_t frac = tod % kUsPerSecond;
                    // Cuts the six-digit fraction to n digits without rounding: 123456 with fff
                    // gives 123.
                    for (int k = n; k < 6; ++k) frac /= 10;
                    AppendDigits(out, frac, n);
                }
                break;
            }
            case 'z': used = n == 3; if (used) AppendOffset(out, offsetMinutes_); break;
            default: used = false; break;
        }
        if (!used) out.append(pattern.substr(i, run));
        i += run;
    }
    return out;
}

// ---- Clock ----

DateTime Clock::UtcNow() {
    // A fixed clock ignores both the system time and the skew.
    const std::int64_t us = g_fixed.load() ? g_fixedUs.load() : SaturatingAdd(SystemUs(), g_skewUs.load());
    return DateTime::FromUnixMicroseconds(us, 0);
}

DateTime Clock::Now() { return UtcNow().ToLocalTime(); }

void Clock::SetFixed(const DateTime& instant) {
    // The instant is stored before the flag, so a thread that sees the clock as fixed also finds
    // the new instant.
    g_fixedUs.store(instant.UnixMicroseconds());
    g_fixed.store(true);
}

// Moves a fixed clock directly; a running one keeps running, with the span added to its skew.
void Clock::Advance(TimeSpan span) {
    if (g_fixed.load()) {
        g_fixedUs.store(ClampUs(SaturatingAdd(g_fixedUs.load(), span.TotalMicroseconds())));
    } else {
        g_skewUs.store(SaturatingAdd(g_skewUs.load(), span.TotalMicroseconds()));
    }
}

// Drops the skew from Advance as well, but leaves a fixed time zone in place.
void Clock::UseSystem() {
    g_fixed.store(false);
    g_skewUs.store(0);
}

bool Clock::IsFixed() { return g_fixed.load(); }

void Clock::SetTimeZoneOffsetMinutes(int minutes) {
    if (minutes > kMaxOffsetMinutes) minutes = kMaxOffsetMinutes;
    if (minutes < -kMaxOffsetMinutes) minutes = -kMaxOffsetMinutes;
    g_zoneMinutes.store(minutes);
    g_zoneFixed.store(true);
}

void Clock::UseSystemTimeZone() { g_zoneFixed.store(false); }

int Clock::TimeZoneOffsetMinutesAt(const DateTime& instant) {
    if (g_zoneFixed.load()) return g_zoneMinutes.load();
    return SystemOffsetMinutesAt(instant.UnixMicroseconds());
}

}  // namespace engine

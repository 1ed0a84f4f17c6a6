/*
 * Checks date parsing, formatting, time differences and the replaceable clock against instants
 * worked out by hand. A DateTime pairs an instant with an offset: equality looks at the instant,
 * while the parts and the text follow the offset. Clock holds process-wide settings for the time
 * and the zone, and both local time and texts without an offset depend on them. A test that
 * changes the clock therefore has to restore it.
 */
#include "engine/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using engine::Clock;
using engine::DateTime;
using engine::TimeSpan;

// 2026-12-26T00:00:00Z
constexpr std::int64_t kChristmasAfterUtcMs = 1798243200000LL;

// TearDown also runs after a failed ASSERT has left the test body, so a fixed time or zone cannot
// leak into the next test.
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        Clock::UseSystem();
        Clock::UseSystemTimeZone();
    }
};

TEST(DateTimeParse, OffsetsAndFractions) {
    // Each case gives the text, its instant in UTC milliseconds, its offset in minutes and the
    // normal form it is written back in. West of UTC the whole offset is negative: -05:30 is -(5 *
    // 60 + 30) = -330.
    struct Case {
        const char* text;
        std::int64_t utcMs;
        int offset;
        const char* written;
    } cases[] = {
        {"2026-12-26T09:00:00+09:00", kChristmasAfterUtcMs, 540, "2026-12-26T09:00:00+09:00"},
        {"2026-12-26T09:00:00+0900", kChristmasAfterUtcMs, 540, "2026-12-26T09:00:00+09:00"},
        {"2026-12-26T09:00+09", kChristmasAfterUtcMs, 540, "2026-12-26T09:00:00+09:00"},
        {"2026-12-26T00:00:00Z", kChristmasAfterUtcMs, 0, "2026-12-26T00:00:00+00:00"},
        {"2026-12-25T18:30:00-05:30", kChristmasAfterUtcMs, -330, "2026-12-25T18:30:00-05:30"},
        {" 2026-12-26t00:00:00.5z ", kChristmasAfterUtcMs + 500, 0, "2026-12-26T00:00:00.5+00:00"},
        {"2026-12-26T09:00:00.1234567+09:00", kChristmasAfterUtcMs + 123, 540, "2026-12-26T09:00:00.123456+09:00"},
    };
    for (const auto& c : cases) {
        const auto d = DateTime::ParseIso8601(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->UnixMilliseconds(), c.utcMs) << c.text;
        EXPECT_EQ(d->OffsetMinutes(), c.offset) << c.text;
        EXPECT_EQ(d->ToIso8601(), c.written) << c.text;
        // Writing and parsing again must lose nothing down to the microsecond. A seventh fraction
        // digit is already dropped by the first parse: .1234567 is written as .123456 and counts
        // as 123 milliseconds.
        EXPECT_EQ(DateTime::ParseIso8601(d->ToIso8601())->UnixMicroseconds(), d->UnixMicroseconds());
    }
}

TEST(DateTimeParse, WithoutOffsetUsesTheCallersChoiceOrTheClockZone) {
    // The second argument supplies the offset only because the text has none. 09:00 at +540
    // minutes is midnight UTC.
    const auto given = DateTime::ParseIso8601("2026-12-26 09:00:00", 540);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->UnixMilliseconds(), kChristmasAfterUtcMs);
    EXPECT_EQ(given->OffsetMinutes(), 540);

    Clock::SetTimeZoneOffsetMinutes(-120);
    const auto local = DateTime::ParseIso8601("2026-12-26");
    // The zone is restored before the ASSERT because a failing ASSERT returns at once, and this
    // plain TEST has no TearDown to do it.
    Clock::UseSystemTimeZone();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->OffsetMinutes(), -120);
    // A date alone means local midnight. At -120 minutes that is 02:00 UTC, so the instant lies
    // two hours after midnight UTC.
    EXPECT_EQ(local->UnixMilliseconds(), kChristmasAfterUtcMs + 2 * 3600 * 1000);
    EXPECT_EQ(local->Hour(), 0);
}

TEST(DateTimeParse, RefusesMalformedAndImpossibleDates) {
    const char* bad[] = {
        "",
        "2026",
        "26-12-2026",
        "2026/12/26",
        "2026-13-01T00:00:00Z",
        "2026-02-29T00:00:00Z",  // not a leap year
        "2026-04-31T00:00:00Z",
        "2026-12-26T24:00:00Z",
        "2026-12-26T09:60:00Z",
        "2026-12-26T09:00:60Z",
        "2026-12-26T09:00:00+15:00",
        "2026-12-26T09:00:00+09:60",
        "2026-12-26T09:00:00+09:0",
        "2026-12-26T09:00:00.Z",
        "2026-12-26T09",
        "2026-12-26X09:00",
        "2026-12-26T09:00:00+09:00junk",
        "0000-01-01T00:00:00Z",
    };
    // An offset of 0 is passed so that no text can be refused merely for lacking one, and the
    // clock's zone plays no part.
    for (const char* text : bad) EXPECT_FALSE(DateTime::ParseIso8601(text, 0)) << text;
    // The same day in a leap year parses, which shows that the refusal above depends on the year.
    EXPECT_TRUE(DateTime::ParseIso8601("2024-02-29T00:00:00Z"));
}

TEST(DateTimeParts, LocalPartsFollowTheOffset) {
    // 23:30 UTC on 31 March is already 1 April in Seoul.
    const auto utc = DateTime::ParseIso8601("2026-03-31T23:30:00Z");
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->Day(), 31);
    // 23:30 plus nine hours is 32:30, which is 08:30 on the next day. That also carries the date
    // into the next month.
    const DateTime seoul = utc->ToOffset(540);
    EXPECT_EQ(seoul, *utc);  // same instant
    EXPECT_EQ(seoul.Month(), 4);
    EXPECT_EQ(seoul.Day(), 1);
    EXPECT_EQ(seoul.Hour(), 8);
    EXPECT_EQ(seoul.Minute(), 30);
    EXPECT_EQ(seoul.DayOfWeek(), engine::DayOfWeek::Wednesday);
    // January, February and March of 2026 have 31 + 28 + 31 = 90 days, so 1 April is day 91,
    // counting from 1.
    EXPECT_EQ(seoul.DayOfYear(), 91);
    EXPECT_EQ(seoul.Format("yyyy-MM-dd HH:mm:ss"), "2026-04-01 08:30:00");
    // Single letters print without padding, and yy keeps the last two digits of the year.
    EXPECT_EQ(seoul.Format("M/d H:m yy zzz"), "4/1 8:30 26 +09:00");

    // Before 1970 the parts still count forward within the day.
    const auto old = DateTime::ParseIso8601("1969-12-31T23:59:59.25Z");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Year(), 1969);
    EXPECT_EQ(old->Second(), 59);
    // The instant is 750 ms before the epoch. A remainder that kept the sign would give -750, but
    // the parts need rounding down to the earlier second, which leaves 250.
    EXPECT_EQ(old->Millisecond(), 250);
    EXPECT_EQ(old->DayOfWeek(), engine::DayOfWeek::Wednesday);
    EXPECT_EQ(old->Format("HH:mm:ss.fff"), "23:59:59.250");
}

TEST(DateTimeSpan, DifferencesAndSmallestDate) {
    const auto a = *DateTime::ParseIso8601("2026-12-26T09:00:00+09:00");
    const auto b = *DateTime::ParseIso8601("2026-12-27T01:30:45Z");
    const TimeSpan d = b - a;
    // The first date is midnight UTC on the 26th, so the gap is 25 h 30 min 45 s, or 91845 / 3600
    // = 25.5125 hours. The parts split that into 1 day, 1 hour, 30 minutes and 45 seconds.
    EXPECT_DOUBLE_EQ(d.TotalHours(), 25.5125);
    EXPECT_EQ(d.Days(), 1);
    EXPECT_EQ(d.Hours(), 1);
    EXPECT_EQ(d.Minutes(), 30);
    EXPECT_EQ(d.Seconds(), 45);
    EXPECT_DOUBLE_EQ((a - b).TotalMinutes(), -1530.75);
    // In a negative span the parts are negative too and cut towards zero, so -1530.75 minutes has
    // a minutes part of -30.
    EXPECT_EQ((a - b).Minutes(), -30);
    EXPECT_EQ(a + d, b);
    EXPECT_EQ(a.AddSeconds(-11).Format("HH:mm:ss"), "08:59:49");

    // The default date is the smallest one, long enough ago for any pause.
    const DateTime never;
    EXPECT_EQ(never, DateTime::MinValue());
    EXPECT_EQ(never.Year(), 1);
    EXPECT_GT((a - never).TotalDays(), 700000.0);
    EXPECT_EQ((never - TimeSpan::FromDays(1)), DateTime::MinValue());   // stops at the smallest date
    // A billion days is 8.64e19 microseconds, more than a signed 64-bit count can hold, so the sum
    // must stop at the limit and not wrap round.
    EXPECT_EQ(DateTime::MaxValue().AddDays(1e9), DateTime::MaxValue());
}

TEST_F(ClockTest, FixedClockAdvancesAndSetsBack) {
    const auto start = *DateTime::ParseIso8601("2026-12-26T09:00:00+09:00");
    Clock::SetFixed(start);
    EXPECT_TRUE(Clock::IsFixed());
    // The fixed time was given at +09:00 and comes back at offset 0. They are equal because only
    // the instants are compared.
    EXPECT_EQ(Clock::UtcNow(), start);
    EXPECT_EQ(Clock::UtcNow().OffsetMinutes(), 0);

    Clock::Advance(90);
    EXPECT_DOUBLE_EQ((Clock::UtcNow() - start).TotalSeconds(), 90.0);
    // A negative span moves the clock back, and the steps add up: 90 - 7200 = -7110 seconds from
    // the start.
    Clock::Advance(TimeSpan::FromHours(-2));
    EXPECT_DOUBLE_EQ((Clock::UtcNow() - start).TotalSeconds(), 90.0 - 7200.0);

    const auto earlier = *DateTime::ParseIso8601("2020-01-01T00:00:00Z");
    Clock::SetFixed(earlier);
    EXPECT_EQ(Clock::UtcNow(), earlier);
    EXPECT_LT(Clock::Now(), start);
}

TEST_F(ClockTest, TimeZoneDecidesTheLocalDate) {
    Clock::SetFixed(*DateTime::ParseIso8601("2026-03-31T23:30:00Z"));
    Clock::SetTimeZoneOffsetMinutes(0);
    EXPECT_EQ(Clock::Now().Day(), 31);
    // The fixed instant stays the same and only the zone changes, yet the local date moves from 31
    // March to 1 April.
    Clock::SetTimeZoneOffsetMinutes(540);
    EXPECT_EQ(Clock::Now().OffsetMinutes(), 540);
    EXPECT_EQ(Clock::Now().Month(), 4);
    EXPECT_EQ(Clock::Now().Day(), 1);
    EXPECT_EQ(Clock::Now().ToIso8601(), "2026-04-01T08:30:00+09:00");
}

TEST_F(ClockTest, SystemClockCanBeShiftedAndRestored) {
    using namespace std::chrono;
    // Reads the real clock directly for comparison. The two readings happen at slightly different
    // moments, hence the five second tolerance below.
    const auto systemMs = [] {
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
    EXPECT_FALSE(Clock::IsFixed());
    EXPECT_NEAR(static_cast<double>(Clock::UtcNow().UnixMilliseconds()), static_cast<double>(systemMs()), 5000.0);
    Clock::Advance(-86400);  // a day back, still running
    EXPECT_NEAR(static_cast<double>(Clock::UtcNow().UnixMilliseconds()), static_cast<double>(systemMs() - 86400000),
                5000.0);
    // This has to drop the shift as well, or the time would still be a day behind.
    Clock::UseSystem();
    EXPECT_NEAR(static_cast<double>(Clock::UtcNow().UnixMilliseconds()), static_cast<double>(systemMs()), 5000.0);
}

}  // namespace

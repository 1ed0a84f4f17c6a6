/*
 * Checks the helpers that work on JSON text before it is read into records, and the date-time type
 * with its parser and writer. Tables pair a text with its expected result; a few cases go on
 * through ReadSimple or back through Parse to show that the pieces fit together.
 */
#include <gtest/gtest.h>

#include "TestRecords.h"
#include "json/Json.h"

namespace jsontest {
namespace {

TEST(FixJson, WrapsABareArrayAsResult) {
    EXPECT_EQ(json::FixJson("[]"), R"({"result":[]})");
    EXPECT_EQ(json::FixJson(R"([{"a":1}])"), R"({"result":[{"a":1}]})");
}

TEST(FixJson2, YieldsTheOnlyElementOrNothing) {
    // The element is cut out as it was written, inner spaces included. No value stands alike for
    // an empty array, several elements, something other than an array and broken text.
    const struct {
        const char* data;
        std::optional<std::string> element;
    } cases[] = {
        {R"([{"NORMALTOT":12,"NORMALWIN":5}])", R"({"NORMALTOT":12,"NORMALWIN":5})"},
        {" [ {\"NORMALTOT\": 12} ]\n", R"({"NORMALTOT": 12})"},
        {"[7]", "7"},
        {"[]", std::nullopt},
        {"[ ]", std::nullopt},
        {R"([{"NORMALTOT":1},{"NORMALTOT":2}])", std::nullopt},
        {R"({"NORMALTOT":1})", std::nullopt},
        {R"("[x]")", std::nullopt},
        {R"([{"NORMALTOT":1})", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(json::FixJson2(c.data), c.element) << c.data;

    StatsData stats;
    ASSERT_TRUE(json::ReadSimple(*json::FixJson2(R"([{"NORMALTOT":12,"NORMALWIN":5}])"), stats));
    EXPECT_EQ(stats.NORMALTOT, 12);
    EXPECT_EQ(stats.NORMALWIN, 5);
}

TEST(DateTimeOffset, ParsesIsoTextsAndKeepsTheOffset) {
    // unixMillis is the moment in UTC: 09:30:15.123 at +09:00 is 00:30:15.123, or 1709251200000 +
    // 1815123. A text without an offset is counted as UTC and has hasOffset false.
    const struct {
        const char* text;
        int64_t unixMillis;
        int offsetMinutes;
        bool hasOffset;
    } valid[] = {
        {"2024-03-01T09:30:15.123+09:00", 1709253015123, 540, true},
        {"2024-03-01T09:30:15.1239999+0900", 1709253015123, 540, true},  // finer than ms: truncated
        {"2024-02-29T23:59:59.999-03:30", 1709263799999, -210, true},
        {"1969-12-31T23:59:59Z", -1000, 0, true},
        {"2024-03-01t00:00:00z", 1709251200000, 0, true},
        {"2000-01-01 12:00-00", 946728000000, 0, true},
        {"1900-03-01T00:00:00+14", -2203891200000 - 14 * 3600000LL, 840, true},
        {"2024-03-01T00:00:00", 1709251200000, 0, false},
        {"2024-03-01", 1709251200000, 0, false},
    };
    for (const auto& c : valid) {
        const auto dt = json::DateTimeOffset::Parse(c.text);
        ASSERT_TRUE(dt.has_value()) << c.text;
        EXPECT_EQ(dt->text, c.text);
        EXPECT_EQ(dt->unixMillis, c.unixMillis) << c.text;
        EXPECT_EQ(dt->offsetMinutes, c.offsetMinutes) << c.text;
        EXPECT_EQ(dt->hasOffset, c.hasOffset) << c.text;
    }

    // The pattern is strict: two-digit fields, minutes along with hours, no offset without a time,
    // none as large as 15 hours, and nothing after the end, not even a space.
    const char* invalid[] = {
        "",          "2024-3-01",           "2023-02-29",           "2024-13-01",       "2024-03-01T24:00",
        "2024-03-01T10:60", "2024-03-01T10:00:00.", "2024-03-01T10:00+15:00", "2024-03-01T10:00+09:60",
        "2024-03-01T10:00:00+09:00 ", "2024-03-01+09:00", "20240301", "2024-03-01T10",
    };
    for (const char* text : invalid) EXPECT_FALSE(json::DateTimeOffset::Parse(text).has_value()) << text;
}

TEST(DateTimeOffset, FromPartsWritesTheWallClockOfItsOffset) {
    EXPECT_EQ(json::DateTimeOffset::FromParts(1709253015123, 540).text, "2024-03-01T09:30:15.123+09:00");
    EXPECT_EQ(json::DateTimeOffset::FromParts(-1000, 0).text, "1969-12-31T23:59:59+00:00");
    // Ninety minutes before midnight UTC is 22:30 on the day before, 29 February in a leap year.
    EXPECT_EQ(json::DateTimeOffset::FromParts(1709251200000, -90).text, "2024-02-29T22:30:00-01:30");
    // With hasOffset false the 300 minutes are not applied, and the text shows the UTC clock.
    EXPECT_EQ(json::DateTimeOffset::FromParts(1709251200000, 300, false).text, "2024-03-01T00:00:00");

    for (const char* text : {"2024-03-01T09:30:15.123+09:00", "1899-12-31T23:59:59.001-05:45"}) {
        const auto dt = json::DateTimeOffset::Parse(text);
        ASSERT_TRUE(dt.has_value());
        EXPECT_EQ(json::DateTimeOffset::FromParts(dt->unixMillis, dt->offsetMinutes), *dt) << text;
    }
}

}  // namespace
}  // namespace jsontest

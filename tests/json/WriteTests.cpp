/*
 * Checks the text made by json::WriteSimple and json::WriteFull, partly against literal strings
 * and partly against json::Dump of the tree that json::ToValue builds. The literal cases fix what
 * the text must be, and the tree comparison extends that to awkward values without spelling out
 * their output. Records of different types share one table because each is stored inside a closure
 * that takes the mode. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "TestRecords.h"
#include "json/Json.h"
#include "json/Value.h"

namespace jsontest {
namespace {

// One record with its expected text in each mode. Equal strings state that the two writers must
// agree on it.
struct WriteCase {
    const char* name;
    std::function<std::string(json::Mode)> write;
    std::string simple;
    std::string full;
};

template <class T>
std::function<std::string(json::Mode)> Writes(T value) {
    // The value is captured by copy, since the temporaries in the table are gone by the time the
    // loop calls the closure.
    return [value](json::Mode mode) {
        return mode == json::Mode::Simple ? json::WriteSimple(value) : json::WriteFull(value);
    };
}

TEST(JsonWrite, BothWritersKeepDeclaredOrderAndDifferOnlyOnUnsetStrings) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a writer that passed integers
    // through double would print ...992. In the same way 0.1f must come out as 0.1, the shortest
    // text for that float, and not as its double value 0.10000000149011612.
    const WriteCase cases[] = {
        {"sent READY: unset list is null in both",
         Writes(Envelope<ReadyPayload>{"READY", {9007199254740993, std::nullopt}, 9007199254740993}),
         R"({"code":"READY","payload":{"user_id":9007199254740993,"clients":null},"senderId":9007199254740993})",
         R"({"code":"READY","payload":{"user_id":9007199254740993,"clients":null},"senderId":9007199254740993})"},
        {"unset string: \"\" in the simple writer, null in the full one",
         Writes(Envelope<LiarChoicePayload>{"LIAR_SELECT", {42, std::nullopt}, 42}),
         R"({"code":"LIAR_SELECT","payload":{"userId":42,"selectedWord":""},"senderId":42})",
         R"({"code":"LIAR_SELECT","payload":{"userId":42,"selectedWord":null},"senderId":42})"},
        {"set list and string, nested record",
         Writes(Envelope<ReadyPayload>{"READY", {5, std::vector<Client>{{5, "민수", 1200, true}}}, 5}),
         R"({"code":"READY","payload":{"user_id":5,"clients":[{"userId":5,"userNickname":"민수","lp":1200,"isReady":true}]},"senderId":5})",
         R"({"code":"READY","payload":{"user_id":5,"clients":[{"userId":5,"userNickname":"민수","lp":1200,"isReady":true}]},"senderId":5})"},
        {"string payload is a JSON string", Writes(Envelope<std::string>{"TIME_EXTEND", "", 3}),
         R"({"code":"TIME_EXTEND","payload":"","senderId":3})", R"({"code":"TIME_EXTEND","payload":"","senderId":3})"},
        {"base fields first; the simple writer leaves out maps",
         Writes(WinnerPayload{{"WINNER_DECLARE", "\"hi\"\n"}, {{"zed", 3}, {"amy", 1}}, "사과"}),
         R"({"code2":"WINNER_DECLARE","msg":"\"hi\"\n","answer":"사과"})",
         R"({"code2":"WINNER_DECLARE","msg":"\"hi\"\n","points":{"zed":3,"amy":1},"answer":"사과"})"},
        {"numbers: double, shortest float, byte, 64-bit extremes",
         Writes(Account{INT64_MIN, INT32_MAX, "n", "", false, 12345, 0.1f, 255, {INT64_MAX}, "c"}),
         R"({"Id":-9223372036854775808,"Coins":2147483647,"NickName":"n","LanIp":"","IsLogin":false,"UserId":12345.0,"Rate":0.1,"IsHidden":255,"bannedUserId":[9223372036854775807],"Comment":"c"})",
         R"({"Id":-9223372036854775808,"Coins":2147483647,"NickName":"n","LanIp":"","IsLogin":false,"UserId":12345.0,"Rate":0.1,"IsHidden":255,"bannedUserId":[9223372036854775807],"Comment":"c"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.write(json::Mode::Simple), c.simple) << c.name;
        EXPECT_EQ(c.write(json::Mode::Full), c.full) << c.name;
    }
}

TEST(JsonWrite, DateTimesKeepTheirTextOrAreFormattedFromParts) {
    ConFuncElement e;
    e.ItemId = 14;
    e.DueDt = *json::DateTimeOffset::Parse("2024-03-01T09:30:15.1234567+09:00");
    // The parts are milliseconds since 1970 in UTC and an offset in minutes. 1709263799999 is
    // 2024-03-01T03:29:59.999 UTC; 210 minutes earlier is 23:59:59.999 on 29 February, so the
    // offset moves the date back into a leap day.
    e.DelDt = json::DateTimeOffset::FromParts(1709263799999, -210);
    e.ItemNm = "pass";
    EXPECT_EQ(json::WriteFull(e),
              R"({"ItemId":14,"DueDt":"2024-03-01T09:30:15.1234567+09:00","DelDt":"2024-02-29T23:59:59.999-03:30","ItemNm":"pass"})");
    // DelDt is set at this point, so the simple writer leaves it out for its type and not for
    // being unset.
    EXPECT_EQ(json::WriteSimple(e), R"({"ItemId":14,"ItemNm":"pass"})");

    // Once unset, the full writer still keeps the key, with null as its value.
    e.DelDt.reset();
    EXPECT_EQ(json::WriteFull(e),
              R"({"ItemId":14,"DueDt":"2024-03-01T09:30:15.1234567+09:00","DelDt":null,"ItemNm":"pass"})");
}

TEST(JsonWrite, InvalidUtf8IsReplacedInsteadOfThrowing) {
    // The byte 0xFF never occurs in UTF-8. It is replaced by EF BF BD, the encoding of U+FFFD, and
    // the letter before it stays.
    const std::string out = json::WriteFull(BasicPayload{"CHAT", std::string("a\xff", 2)});
    EXPECT_EQ(out, "{\"code2\":\"CHAT\",\"msg\":\"a\xEF\xBF\xBD\"}");
}

// A record that names one key twice: the first value is written.
struct RepeatedKey {
    int32_t first = 1;
    std::string second = "two";
    // The two values under k differ in type, so the text shows which one was kept.
    void Fields(json::FieldList& f) { f("k", first)("k", second)("other", second); }
};

// The writers give the very text of the tree json::Dump writes, for the values
// where escaping, number forms, unset optionals and repeated keys matter.
TEST(JsonWrite, WrittenTextIsTheTreesText) {
    // The tree is built for the same mode as the text, because the modes differ on maps,
    // date-times and unset strings. A match shows only that the two paths agree.
    auto both = [](const auto& value, const char* name) {
        for (json::Mode mode : {json::Mode::Simple, json::Mode::Full}) {
            const std::string written =
                mode == json::Mode::Simple ? json::WriteSimple(value) : json::WriteFull(value);
            EXPECT_EQ(written, json::Dump(json::ToValue(mode, value))) << name;
        }
    };
    // The text with the NUL needs its length, as a bare pointer would end at the NUL; 50 counts
    // its bytes and must follow any edit. The last entry holds a two-byte form of "/" and an
    // encoded surrogate, both forbidden in UTF-8.
    const std::string awkward[] = {"",
                                   "plain text",
                                   "quote \" and back\\slash",
                                   std::string("nul \0 bell \a tab \t line \n cr \r ff \f bs \b esc \x1b"
                                               " end", 50),
                                   "del \x7f tilde ~",
                                   "한글 닉네임",
                                   "emoji \xF0\x9F\x98\x80",
                                   "bad \xff\xfe utf-8 \xC3",
                                   "overlong \xC0\xAF surrogate \xED\xA0\x80"};
    for (const std::string& text : awkward) {
        // The label is a C string, so for the text with a NUL a failure shows just "nul ".
        both(BasicPayload{text, text}, text.c_str());
        both(Envelope<std::string>{text, text, -1}, text.c_str());
    }
    both(Account{0, -1, "", "1.2.3.4", true, -0.0, 1e-7f, 0, {}, std::nullopt}, "zeros and small float");
    both(Account{1, 2, "x", "y", false, 1e300, 3.4028235e38f, 7, {-1, 0, 1}, "c"}, "large numbers");
    // JSON has no number form for these values, so the check is that both paths treat them alike.
    both(Account{1, 2, "x", "y", false, std::nan(""), -INFINITY, 7, {}, ""}, "not a number, infinity");
    both(NewRound{7, {"과일", "사과"}, {{1, "a", 2, true}, {3, "\"b\"", 4, false}}, {"x", "", "z"}}, "nested");
    both(ReadyPayload{1, std::vector<Client>{}}, "empty list");
    both(ConFuncElement{1, json::DateTimeOffset::FromParts(0, 60), std::nullopt, "n"}, "date-time from parts");
    // Only the full pass reaches the repeated key, since the simple writer leaves maps out.
    WinnerPayload repeated{{"W", "m"}, {{"a", 1}, {"b", 2}, {"a", 3}}, "answer"};
    both(repeated, "a map with a repeated key");
    WinnerPayload escapedKeys{{"W", "m"}, {{"key \"q\"", 1}, {"키", 2}, {"", 3}}, ""};
    both(escapedKeys, "map keys that need escaping");
    both(RepeatedKey{}, "a record with a repeated key");
    SkinData shared;
    shared.result = {std::make_shared<SkinDataElement>(SkinDataElement{"5", 1}), nullptr};
    both(shared, "shared elements, one empty");
}

}  // namespace
}  // namespace jsontest

#include <gtest/gtest.h>

#include <functional>

#include "TestRecords.h"
#include "json/Json.h"

namespace jsontest {
namespace {

struct WriteCase {
    const char* name;
    std::function<std::string(json::Mode)> write;
    std::string simple;
    std::string full;
};

template <class T>
std::function<std::string(json::Mode)> Writes(T value) {
    return [value](json::Mode mode) {
        return mode == json::Mode::Simple ? json::WriteSimple(value) : json::WriteFull(value);
    };
}

TEST(JsonWrite, BothWritersKeepDeclaredOrderAndDifferOnlyOnUnsetStrings) {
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
    e.DelDt = json::DateTimeOffset::FromParts(1709263799999, -210);
    e.ItemNm = "pass";
    EXPECT_EQ(json::WriteFull(e),
              R"({"ItemId":14,"DueDt":"2024-03-01T09:30:15.1234567+09:00","DelDt":"2024-02-29T23:59:59.999-03:30","ItemNm":"pass"})");
    EXPECT_EQ(json::WriteSimple(e), R"({"ItemId":14,"ItemNm":"pass"})");

    e.DelDt.reset();
    EXPECT_EQ(json::WriteFull(e),
              R"({"ItemId":14,"DueDt":"2024-03-01T09:30:15.1234567+09:00","DelDt":null,"ItemNm":"pass"})");
}

TEST(JsonWrite, InvalidUtf8IsReplacedInsteadOfThrowing) {
    const std::string out = json::WriteFull(BasicPayload{"CHAT", std::string("a\xff", 2)});
    EXPECT_EQ(out, "{\"code2\":\"CHAT\",\"msg\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace
}  // namespace jsontest

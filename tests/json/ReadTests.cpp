/*
 * Holds the simple and the full JSON reader to the rules they share and the points where they
 * differ. ReadAs picks the reader, so a test can loop over both, and Warned searches the log,
 * which the fixture empties before each test. Single values are treated leniently: one of the
 * wrong kind keeps its default and is logged by its path. The text as a whole is treated strictly:
 * if it is malformed or of the wrong shape, the read fails and the target stays as it was.
 */
#include <gtest/gtest.h>

#include "TestRecords.h"
#include "engine/Log.h"
#include "json/Json.h"
#include "json/Value.h"

namespace jsontest {
namespace {

constexpr json::Mode kModes[] = {json::Mode::Simple, json::Mode::Full};

template <class T>
json::ReadResult ReadAs(json::Mode mode, std::string_view text, T& out) {
    return mode == json::Mode::Simple ? json::ReadSimple(text, out) : json::ReadFull(text, out);
}

bool Warned(std::string_view needle) {
    for (const auto& line : engine::Log::History()) {
        // Marker and text must be in the same line, so a match in a line of another level does not
        // count.
        if (line.find("[warning]") != std::string::npos && line.find(needle) != std::string::npos) return true;
    }
    return false;
}

class JsonRead : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::ClearHistory(); }
};

TEST_F(JsonRead, MissingNullExtraAndWrongTypedKeysKeepDefaults) {
    // Coins missing, NickName null, LanIp of the wrong kind (a secret-looking value that must not be logged),
    // IsLogin a number, IsHidden out of a byte's range, an unknown key, a key differing only in case.
    const std::string text =
        R"({"Id":9007199254740993,"NickName":null,"LanIp":["hunter2"],"IsLogin":1,"UserId":77,"Rate":2.5,)"
        R"("IsHidden":300,"unknown":{"deep":[1,2]},"coins":99,"bannedUserId":[3,"x",4],"Comment":5})";
    for (json::Mode mode : kModes) {
        engine::Log::ClearHistory();
        Account a;
        ASSERT_TRUE(ReadAs(mode, text, a)) << static_cast<int>(mode);
        // This is 2^53 + 1, which a double cannot hold; an id that went through one would end in
        // 992.
        EXPECT_EQ(a.Id, 9007199254740993);
        // The default. Keys are compared with their case, so "coins" with 99 is just another
        // unknown key.
        EXPECT_EQ(a.Coins, 7);
        EXPECT_EQ(a.NickName, "unset");
        EXPECT_EQ(a.LanIp, "");
        EXPECT_TRUE(a.IsLogin);
        // A whole number is accepted for a floating-point member. The reverse is not: 5.0 for an
        // integer member keeps the default.
        EXPECT_EQ(a.UserId, 77.0);
        EXPECT_EQ(a.Rate, 2.5f);
        // 300 is dropped, not wrapped to its low byte, 44.
        EXPECT_EQ(a.IsHidden, 0);
        // A list is replaced; an element of the wrong kind keeps its place with the default.
        EXPECT_EQ(a.bannedUserId, (std::vector<int64_t>{3, 0, 4}));
        EXPECT_FALSE(a.Comment.has_value());

        EXPECT_TRUE(Warned("LanIp expects string but got array"));
        EXPECT_TRUE(Warned("IsLogin expects bool but got integer"));
        EXPECT_TRUE(Warned("IsHidden expects byte but got a number out of its range"));
        EXPECT_TRUE(Warned("bannedUserId[1] expects long but got string"));
        EXPECT_TRUE(Warned("Comment expects string but got integer"));
        // A warning names the path and the kinds but not the value, so the content of a message
        // stays out of the log.
        EXPECT_FALSE(engine::Log::Contains("hunter2"));
        // Null counts as a missing key: the default stays and nothing is logged.
        EXPECT_FALSE(Warned("NickName"));
    }
}

// A value that does not fit costs just that member, and the read as a whole still succeeds.
// 2147483648 would fit 64 bits but not Coins, so the range is that of the member, not of the
// parser.
TEST_F(JsonRead, IntegersNeedIntegersAndFitTheirMember) {
    const struct {
        const char* text;
        int64_t Id;
        int32_t Coins;
    } cases[] = {
        {R"({"Id":-9223372036854775808,"Coins":-2147483648})", INT64_MIN, INT32_MIN},
        {R"({"Id":9223372036854775807,"Coins":2147483647})", INT64_MAX, INT32_MAX},
        {R"({"Id":9223372036854775808,"Coins":2147483648})", 0, 7},  // one past: defaults kept
        {R"({"Id":-9223372036854775809,"Coins":-2147483649})", 0, 7},
        {R"({"Id":5.0,"Coins":"12"})", 0, 7},                        // no float or string coercion
    };
    for (const auto& c : cases) {
        Account a;
        ASSERT_TRUE(json::ReadFull(c.text, a)) << c.text;
        EXPECT_EQ(a.Id, c.Id) << c.text;
        EXPECT_EQ(a.Coins, c.Coins) << c.text;
    }
}

TEST_F(JsonRead, NestedRecordsListsAndMapsRoundTripInArrivalOrder) {
    const std::string round =
        R"({"code":"PHASE_START","payload":{"liarId":9007199254740993,"presentInfo":{"subjectNm":"과일","presentNm":"사과"},)"
        R"("clients":[{"userId":2,"userNickname":"b","lp":10,"isReady":true},{"userId":1,"userNickname":"a","lp":0,"isReady":false}],)"
        R"("presents":["배","감"]},"senderId":1})";
    for (json::Mode mode : kModes) {
        Envelope<NewRound> e;
        // Filled beforehand, so that a reader that appends to a list instead of replacing it would
        // be noticed.
        e.payload.presents = {"old"};
        ASSERT_TRUE(ReadAs(mode, round, e));
        EXPECT_EQ(e.payload.liarId, 9007199254740993);
        EXPECT_EQ(e.payload.presentInfo.presentNm, "사과");
        ASSERT_EQ(e.payload.clients.size(), 2u);
        EXPECT_EQ(e.payload.clients[0].userNickname, "b");
        EXPECT_EQ(e.payload.presents, (std::vector<std::string>{"배", "감"}));
        // The text must come back byte for byte, so members are written in a fixed order that the
        // input above has to follow.
        EXPECT_EQ(json::WriteFull(e), round);
    }

    const std::string winner = R"({"code2":"WINNER_DECLARE","msg":"","points":{"zed":3,"amy":1,"Bob":2},"answer":"x"})";
    WinnerPayload w;
    ASSERT_TRUE(json::ReadFull(winner, w));
    // The keys stay in the order they arrived, which is not the sorted one.
    EXPECT_EQ(w.points, (json::OrderedMap<int32_t>{{"zed", 3}, {"amy", 1}, {"Bob", 2}}));
    EXPECT_EQ(json::WriteFull(w), winner);

    // The simple reader does not know maps or date-times: they keep their defaults.
    WinnerPayload simple;
    // One entry to start with tells a map that was left alone from one that was emptied.
    simple.points = {{"kept", 9}};
    ASSERT_TRUE(json::ReadSimple(winner, simple));
    EXPECT_EQ(simple.points, (json::OrderedMap<int32_t>{{"kept", 9}}));
    EXPECT_EQ(simple.answer, "x");
}

TEST_F(JsonRead, DateTimeOffsetsAreKeptThroughReadAndWrite) {
    const std::string text =
        R"({"result":[{"ItemId":14,"DueDt":"2024-03-01T09:30:15.1234567+09:00","DelDt":null,"ItemNm":"ad pass"},)"
        R"({"ItemId":18,"DueDt":"not a date","DelDt":"2024-02-29T23:59:59.999-03:30","ItemNm":"host"}]})";
    struct ConFunctionData {
        std::vector<ConFuncElement> result;
        MURVALE_JSON_FIELDS(result)
    } data;
    ASSERT_TRUE(json::ReadFull(text, data));
    ASSERT_EQ(data.result.size(), 2u);
    const auto& due = data.result[0].DueDt;
    EXPECT_EQ(due.offsetMinutes, 540);
    EXPECT_TRUE(due.hasOffset);
    // The count stops at milliseconds, .123, while the text keeps its seven decimals. That is why
    // writing it again at the end gives them all back.
    EXPECT_EQ(due.unixMillis, 1709253015123);
    EXPECT_FALSE(data.result[0].DelDt.has_value());
    // A string that is no date costs only this member; the rest of the element, DelDt included, is
    // still read.
    EXPECT_EQ(data.result[1].DueDt, json::DateTimeOffset{});
    EXPECT_TRUE(Warned("result[1].DueDt expects date-time but got a string that is not an ISO-8601 date-time"));
    ASSERT_TRUE(data.result[1].DelDt.has_value());
    // -03:30 is -(3 * 60 + 30) minutes.
    EXPECT_EQ(data.result[1].DelDt->offsetMinutes, -210);

    ConFunctionData again;
    ASSERT_TRUE(json::ReadFull(json::WriteFull(data), again));
    EXPECT_EQ(again.result[0].DueDt, due);
    EXPECT_EQ(json::WriteFull(again.result[0].DueDt), R"("2024-03-01T09:30:15.1234567+09:00")");
}

TEST_F(JsonRead, SharedElementsAreCreatedPerElementAndEmptyOnesWrittenAsNull) {
    SkinData skins;
    ASSERT_TRUE(json::ReadSimple(json::FixJson(R"([{"Id":"a","IsUse":1},null,{"Id":"c","IsUse":"1"}])"), skins));
    ASSERT_EQ(skins.result.size(), 3u);
    ASSERT_NE(skins.result[0], nullptr);
    EXPECT_EQ(skins.result[0]->IsUse, 1);
    // A null keeps its place as an empty pointer. The indexes therefore still match the array, as
    // does the result[2] in the warning.
    EXPECT_EQ(skins.result[1], nullptr);
    ASSERT_NE(skins.result[2], nullptr);
    EXPECT_EQ(skins.result[2]->IsUse, 0);
    EXPECT_TRUE(Warned("result[2].IsUse expects int but got string"));

    // Copying the list copies the pointers, not the elements, so a change made through the copy
    // shows in the first list too. Code that needs a separate set has to copy the elements
    // themselves.
    SkinData copy{skins.result};
    copy.result[0]->IsUse = 0;
    EXPECT_EQ(skins.result[0]->IsUse, 0);
    EXPECT_EQ(json::WriteSimple(skins), R"({"result":[{"Id":"a","IsUse":0},null,{"Id":"c","IsUse":0}]})");
}

TEST_F(JsonRead, BareArraysOnlyWithTheFullReader) {
    const std::string text = R"([{"UserId":9007199254740993,"StampId":3},{"UserId":2,"StampId":4}])";
    std::vector<StampData> stamps;
    ASSERT_TRUE(json::ReadFull(text, stamps));
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].UserId, 9007199254740993);

    // A new SkinList already holds one element. That is how a refused read, which leaves it there,
    // can be told from an empty array, which removes it.
    SkinList wrapped;
    const json::ReadResult r = json::ReadSimple(text, wrapped);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, "the simple reader cannot read a bare array");
    EXPECT_EQ(wrapped.result.size(), 1u);  // untouched

    // Wrapped, "[]" reads as an empty list.
    ASSERT_TRUE(json::ReadSimple(json::FixJson("[]"), wrapped));
    EXPECT_TRUE(wrapped.result.empty());
}

TEST_F(JsonRead, UnreadableTextIsAnErrorAndLeavesTheTargetUntouched) {
    // Besides broken text the list has well-formed JSON that is no object: null, a number, a
    // string and an array. A record refuses those too.
    const char* texts[] = {
        "",
        "   ",
        R"({"Id":1,"NickName":"hunter2")",
        R"({"Id":1,"NickName":"hunter2"} trailing)",
        R"({"Id":,"NickName":"hunter2"})",
        "{\"NickName\":\"\xff\xfe\"}",
        "nul",
        "null",
        "42",
        R"("text")",
        "[1,2]",
    };
    for (const char* text : texts) {
        Account a;
        a.Coins = 1234;
        const json::ReadResult simple = json::ReadSimple(text, a);
        // The same record goes to both readers, so damage done by either would show in the checks
        // below.
        const json::ReadResult full = json::ReadFull(text, a);
        EXPECT_FALSE(simple) << text;
        EXPECT_FALSE(full) << text;
        EXPECT_FALSE(full.error.empty()) << text;
        EXPECT_EQ(a.Coins, 1234) << text;
        EXPECT_EQ(a.Id, 0) << text;
    }
    EXPECT_FALSE(engine::Log::Contains("hunter2"));

    Account a;
    // The text has six bytes and the error lies just past them: positions count from 1.
    EXPECT_EQ(json::ReadFull("{\"Id\":", a).error, "malformed JSON at byte 7");
    EXPECT_EQ(json::ReadFull("[1]", a).error, "expected object but the text is array");
}

// A byte-order mark is skipped once at the start; nothing but white space
// may follow the one value, a NUL byte included. Every reader agrees.
TEST_F(JsonRead, EveryReaderSkipsOneByteOrderMarkAndTakesNothingAfterTheValue) {
    using namespace std::string_literals;
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        // Kept as std::string with the s suffix, because a plain C string would end at the first
        // NUL byte and hide what follows it.
        std::string text;
        bool ok;
    } cases[] = {
        {R"({"Id":5})", true},
        {bom + R"({"Id":5})", true},
        {" \r\n{\"Id\":5}\t\n ", true},
        {bom + bom + R"({"Id":5})", false},
        {" " + bom + R"({"Id":5})", false},
        {"{\"Id\":5}\0garbage"s, false},
        {"{\"Id\":5}\0"s, false},
        {"{\"Id\":5} \0 "s, false},
        {"\0{\"Id\":5}"s, false},
        {R"({"Id":5} {"Id":6})", false},
        {R"({"Id":5},)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        for (json::Mode mode : kModes) {
            Account a;
            EXPECT_EQ(ReadAs(mode, c.text, a).ok, c.ok);
            EXPECT_EQ(a.Id, c.ok ? 5 : 0);
        }
        json::Value tree;
        EXPECT_EQ(json::Parse(c.text, tree).ok, c.ok);
        int64_t id = 0;
        // Peek wants one key but still checks the text to its end: with a second object behind the
        // first it fails and leaves id at 0, although Id had already been seen.
        EXPECT_EQ(json::Peek(c.text, "Id", id).ok, c.ok);
        EXPECT_EQ(id, c.ok ? 5 : 0);

        // the same as the one element of an array
        const std::string array = c.text.starts_with(bom) ? bom + "[" + c.text.substr(3) + "]" : "[" + c.text + "]";
        // A leading mark stays in front of the bracket, as it is allowed just at the start of the
        // text. Of two marks the second ends up inside the array and is still refused.
        SkinList list;
        EXPECT_EQ(json::ReadSimple(json::FixJson(array), list).ok, c.ok);
        // One in either outcome: the element that was read, or the one a new SkinList starts with.
        EXPECT_EQ(list.result.size(), 1u);
        EXPECT_EQ(json::FixJson2(array).has_value(), c.ok);
    }
    EXPECT_EQ(json::FixJson2(bom + " [ {\"Id\":5} ] \n"), R"({"Id":5})");
    Account a;
    // The object takes eight bytes, so the NUL is byte 9.
    EXPECT_EQ(json::ReadFull("{\"Id\":5}\0x"s, a).error, "malformed JSON at byte 9");
}

// The text is checked before it is wrapped. Simply put between the braces,
// [],"result":[{"UserId":1}] would become a well-formed object with a second result key. Blanks
// and a byte-order mark outside the brackets are dropped, those inside stay.
TEST_F(JsonRead, FixJsonWrapsOnlyOneWholeArray) {
    const struct {
        const char* text;
        const char* wrapped;  // "" when refused
    } cases[] = {
        {"[]", R"({"result":[]})"},
        {" [ {\"UserId\":1} ]\n", R"({"result":[ {"UserId":1} ]})"},
        {"\xEF\xBB\xBF[]", R"({"result":[]})"},
        {R"([],"result":[{"UserId":1}])", ""},
        {R"({"result":[{"UserId":1}]})", ""},
        {R"([{"UserId":1}]])", ""},
        {R"([{"UserId":1})", ""},
        {R"("[]")", ""},
        {"7", ""},
        {"", ""},
        {"[] []", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(json::FixJson(c.text), c.wrapped);
        SkinList list;
        // A refusal is an empty text, which the reader refuses in turn, so a caller may chain the
        // two calls and check just the last result.
        EXPECT_EQ(json::ReadSimple(json::FixJson(c.text), list).ok, *c.wrapped != '\0');
    }
}

// A long list of wrongly typed rows writes a few warning lines and a count.
TEST_F(JsonRead, WarningsOfOneReadAreAFewLinesThenACount) {
    std::string text = "[";
    for (int i = 0; i < 1000; ++i) text += std::string(i ? "," : "") + R"({"UserId":"x","StampId":1.5})";
    text += "]";
    std::vector<StampData> rows;
    // Two wrong values in each of 1000 rows make 2000. Five are written out, the count is the
    // sixth line, and it gives 2000 - 5 = 1995.
    ASSERT_TRUE(json::ReadFull(text, rows));
    EXPECT_EQ(rows.size(), 1000u);
    std::size_t lines = 0;
    for (const auto& line : engine::Log::History()) lines += line.find("json: ") != std::string::npos;
    EXPECT_LE(lines, 6u);
    EXPECT_TRUE(Warned("[0].UserId expects long but got string"));
    EXPECT_TRUE(Warned("1995 more values kept their default"));

    // the count is per read
    engine::Log::ClearHistory();
    Account a;
    ASSERT_TRUE(json::ReadFull(R"({"Id":"1","Coins":"2"})", a));
    EXPECT_TRUE(Warned("Coins expects int"));
    EXPECT_FALSE(Warned("more values"));
}

TEST_F(JsonRead, PeekReadsOneKeyWithoutTheRest) {
    const std::string text =
        R"({"payload":{"code":"inner","code2":"SUPER_HOST_NOTICE","isActive":true},"code":"CHAT","senderId":9007199254740993})";
    // The path starts at the top level, so the "code" inside payload is not taken, although it
    // comes first in the text.
    EXPECT_EQ(json::PeekString(text, "code"), "CHAT");
    EXPECT_EQ(json::PeekString(text, "payload.code2"), "SUPER_HOST_NOTICE");
    EXPECT_EQ(json::PeekString(text, "payload.code"), "inner");
    EXPECT_EQ(json::PeekString(text, "payload.isActive"), std::nullopt);  // not a string
    EXPECT_EQ(json::PeekString(text, "missing"), std::nullopt);
    // A path that leads on into a string finds nothing, the same as a missing key.
    EXPECT_EQ(json::PeekString(text, "code.deeper"), std::nullopt);
    EXPECT_EQ(json::PeekString(R"({"code":"CHAT")", "code"), std::nullopt);

    BasicPayload payload;
    ASSERT_TRUE(json::Peek(text, "payload", payload));
    EXPECT_EQ(payload.code2, "SUPER_HOST_NOTICE");

    int64_t sender = 0;
    ASSERT_TRUE(json::Peek(text, "senderId", sender));
    EXPECT_EQ(sender, 9007199254740993);

    // A missing key is no failure: Peek succeeds and leaves the variable alone. A caller that must
    // know whether the key was there needs a starting value that cannot occur, such as -1 here.
    int64_t untouched = -1;
    ASSERT_TRUE(json::Peek(text, "nobody", untouched));
    EXPECT_EQ(untouched, -1);
    EXPECT_FALSE(json::Peek("[1]", "code", untouched));
}

TEST_F(JsonRead, DynamicValuesKeepOrderAndBridgeToRecords) {
    const std::string text = R"({"zed":1,"amy":{"b":2,"a":9007199254740993}})";
    json::Value tree;
    ASSERT_TRUE(json::Parse(text, tree));
    EXPECT_EQ(json::Dump(tree), text);
    // A failed parse leaves the earlier tree whole, so it can still be dumped below.
    EXPECT_FALSE(json::Parse("{", tree));
    EXPECT_EQ(json::Dump(tree), text);  // untouched

    Client c{9007199254740993, "a", 1, true};
    // Written in one mode and read back in the other, to show that both agree on the tree in
    // between. Dump and WriteFull must then give the same text, which compares all members at
    // once.
    const json::Value v = json::ToValue(json::Mode::Full, c);
    EXPECT_EQ(v["userId"].get<int64_t>(), 9007199254740993);
    Client back;
    ASSERT_TRUE(json::FromValue(json::Mode::Simple, v, back));
    EXPECT_EQ(json::WriteFull(back), json::Dump(v));
}

}  // namespace
}  // namespace jsontest

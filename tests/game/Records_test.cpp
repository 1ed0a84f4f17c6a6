/*
 * Checks how server records and request bodies map to and from JSON, along with a few helpers kept
 * beside them. Bodies go through the simple or full reader and writer, and a bare array first
 * passes through JsonHelper, which reshapes it into an object a record can be read from. Ids above
 * 2^53 run through these tests to catch any loss of precision. The last tests cover shared skin
 * elements, colour scaling, ordered name tables and the cached chat window height, which touches
 * process-wide state and has to be restored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "0.Common/MurvaleCommon.h"
#include "engine/Application.h"
#include "engine/Prefs.h"

namespace MurvaleCommon {
namespace {

// Reading is lenient: unknown keys such as Friends are skipped, and a missing or null key does not
// fail the whole body.
TEST(Records, AccountInfoReadsAServerBodyWithExtraAndMissingKeys) {
    // As the server answers: keys it adds, a null date, no DeleteDt and no
    // Hearts, a 64-bit id above 2^53.
    const std::string body = R"({"Id":9007199254740993,"Password":"x","Title":3,"NickName":"하늘",
        "Status":2,"TopRanker":0,"Ranker":1,"IsLogin":1,"Coins":1500,"Rubies":20,"Tickets":2,
        "AccLP":4294967296,"Lpoints":1234,"LimitFriends":30,"Comment":null,"IsTutorial":1,
        "SignInDt":"2024-03-01T09:30:00","SignOutDt":null,"LevelNo":7,"ExpNo":80,"GoalExp":120,
        "LanIp":"10.0.0.7","CreateDt":"2023-12-24","UpdateDt":"2024-03-01","BenEndDt":"2024-04-01 00:00",
        "Friends":[1,2]})";
    AccountInfo a;
    ASSERT_TRUE(json::ReadSimple(body, a));
    EXPECT_EQ(a.Id, 9007199254740993);
    // This is 2^32, which would become 0 if it were cut to 32 bits.
    EXPECT_EQ(a.AccLP, 4294967296);
    EXPECT_EQ(a.NickName, "하늘");
    EXPECT_EQ(a.Status, 2);
    EXPECT_EQ(a.Ranker, 1);
    EXPECT_EQ(a.Lpoints, 1234);
    // Hearts is absent from the body and stays 0. Comment and SignOutDt are present but null, and
    // a null string reads as "".
    EXPECT_EQ(a.Hearts, 0);
    EXPECT_EQ(a.Comment, "");
    EXPECT_EQ(a.SignOutDt, "");
    EXPECT_EQ(a.BenEndDt, "2024-04-01 00:00");  // passed on unchanged
    EXPECT_EQ(a.DeleteDt, "");
    EXPECT_EQ(a.LanIp, "10.0.0.7");
}

// The same record goes through both writers: an unset string becomes "" in the simple text and
// null in the full one, with keys and order otherwise equal.
TEST(Records, RequestBodiesKeepKeyOrderAndWriteUnsetStringsPerWriter) {
    MakeRoomData room;
    room.limit = 6;
    room.roomName = "방";
    room.userId = 9007199254740993;
    room.userNickname = "하늘";
    room.gameMode = 4;
    room.talkSec = 20;
    room.presentQty = 8;
    room.optionMaxLP = 9999999;
    room.optionJustChat = true;

    // Filled by position, so the order of the members matters: 42 is userid, the nickname is unset
    // and the large id is otheruserid.
    RequestFriendC friendRequest{42, std::nullopt, 9007199254740993};
    RequestFriendCommentUpdate comment{1, 2, std::nullopt};

    struct Case {
        const char* name;
        std::string simple, full, expectSimple, expectFull;
    };
    const Case cases[] = {
        {"MakeRoomData, no password", json::WriteSimple(room), json::WriteFull(room),
         R"({"limit":6,"password":"","roomName":"방","userId":9007199254740993,"userNickname":"하늘","gameMode":4,)"
         R"("isObserved":false,"isOpenObservPresentation":false,"talkSec":20,"presentQty":8,"optionOpenBook":false,)"
         R"("optionMaxLP":9999999,"optionMinLP":0,"optionFriendlyMatch":false,"optionJustChat":true})",
         R"({"limit":6,"password":null,"roomName":"방","userId":9007199254740993,"userNickname":"하늘","gameMode":4,)"
         R"("isObserved":false,"isOpenObservPresentation":false,"talkSec":20,"presentQty":8,"optionOpenBook":false,)"
         R"("optionMaxLP":9999999,"optionMinLP":0,"optionFriendlyMatch":false,"optionJustChat":true})"},
        {"RequestFriendC", json::WriteSimple(friendRequest), json::WriteFull(friendRequest),
         R"({"userid":42,"otherusernickname":"","otheruserid":9007199254740993})",
         R"({"userid":42,"otherusernickname":null,"otheruserid":9007199254740993})"},
        {"RequestFriendCommentUpdate", json::WriteSimple(comment), json::WriteFull(comment),
         R"({"userid":1,"otheruserid":2,"comment":""})", R"({"userid":1,"otheruserid":2,"comment":null})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.simple, c.expectSimple) << c.name;
        EXPECT_EQ(c.full, c.expectFull) << c.name;
    }

    // An empty password the player typed is "" for both writers.
    room.password = "";
    // Unset and empty are different states. Before this assignment the full writer gave null for
    // password; now it has a value, and that value is written.
    EXPECT_NE(json::WriteFull(room).find(R"("password":"")"), std::string::npos);
}

TEST(Records, RoomRecordKeepsSixtyFourBitIdsThroughReadAndWrite) {
    // This text is also the expected output further down, so it must hold every key in the
    // record's order and no spaces between tokens.
    const std::string body =
        R"({"id":"r1","limit":8,"index":0,"name":"n","masterId":9007199254740993,"masterNickname":"m",)"
        R"("gameMode":2,"isObserved":true,"isOpenObservPresentation":false,"bannedUserId":[9007199254740995],)"
        R"("talkSec":30,"clients":[{"userId":9007199254740993,"userNickname":"m","lp":20,"index":0,)"
        R"("isConnected":true,"isPlayer":true,"isReady":false,"isLiar":false,"isSpy":false,"isMaster":true}],)"
        R"("password":"","roomStatus":"","gameStatus":"GAME_NONE","optionOpenBook":false,)"
        R"("gameSequence":8589934592,"subjectList":[1,4],"presentQty":10003,"optionMinLP":0,)"
        R"("optionMaxLP":9999999,"optionFriendlyMatch":false,"optionJustChat":true})";
    RoomDataElement room;
    ASSERT_TRUE(json::ReadFull(body, room));
    EXPECT_EQ(room.masterId, 9007199254740993);
    // 2^53 + 3 is odd and a double cannot hold it; it would come back as 9007199254740996. Ids
    // inside a list need the same care as single fields.
    EXPECT_EQ(room.bannedUserId, std::vector<int64_t>{9007199254740995});
    ASSERT_EQ(room.clients.size(), 1u);
    EXPECT_EQ(room.clients[0].userId, 9007199254740993);
    EXPECT_TRUE(room.clients[0].isMaster);
    // 2^33, too large for 32 bits.
    EXPECT_EQ(room.gameSequence, 8589934592);
    EXPECT_EQ(json::WriteFull(room), body);  // every key, in order

    UserTitleData titles;
    // The server sends a bare array, but the record keeps its rows in result. FixJson wraps the
    // array in an object so that the reader finds them there.
    ASSERT_TRUE(json::ReadSimple(
        JsonHelper::FixJson(R"([{"UserId":9007199254740993,"ParentId":1,"TitleId":5,"IsComplete":1}])"), titles));
    ASSERT_EQ(titles.result.size(), 1u);
    EXPECT_EQ(titles.result[0].UserId, 9007199254740993);
    EXPECT_EQ(titles.result[0].IsComplete, 1);
}

TEST(Records, WrappedAndUnwrappedArraysRead) {
    SkinData none;
    // An empty array still wraps into a readable object, so having no rows is a success with an
    // empty list.
    ASSERT_TRUE(json::ReadSimple(JsonHelper::FixJson("[]"), none));
    EXPECT_TRUE(none.result.empty());

    // FixJson2 goes the other way and takes the object out of a one-element array, so its fields
    // land directly in StatsData. With an empty array there is nothing to take out, hence the
    // empty optional checked below.
    const auto stats = JsonHelper::FixJson2(R"([{"NORMALTOT":12,"NORMALWIN":7,"LIARMAXCOUNT":3}])");
    ASSERT_TRUE(stats.has_value());
    StatsData s;
    ASSERT_TRUE(json::ReadSimple(*stats, s));
    EXPECT_EQ(s.NORMALTOT, 12);
    EXPECT_EQ(s.NORMALWIN, 7);
    EXPECT_EQ(s.LIARMAXCOUNT, 3);
    EXPECT_FALSE(JsonHelper::FixJson2("[]").has_value());

    ConFunctionData funcs;
    ASSERT_TRUE(json::ReadFull(
        JsonHelper::FixJson(R"([{"ItemId":14,"DueDt":"2024-03-01T09:30:00+09:00","ItemNm":"pass"}])"), funcs));
    ASSERT_EQ(funcs.result.size(), 1u);
    // The offset is kept in minutes: +09:00 is 9 * 60 = 540. The original text is kept beside it.
    EXPECT_EQ(funcs.result[0].DueDt.offsetMinutes, 540);
    EXPECT_EQ(funcs.result[0].DueDt.text, "2024-03-01T09:30:00+09:00");

    std::vector<UserOwnItemDataElement> owned;
    // A vector can be read straight from a bare array, without wrapping.
    ASSERT_TRUE(json::ReadFull(R"([{"Id":3,"ItemId":22,"ItemNm":"megaphone","Qty":2}])", owned));
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].ItemId, 22);

    MessageNote note;
    ASSERT_TRUE(json::ReadFull(
        R"({"messages":[{"Id":1,"DelDt":null},{"Id":2,"DelDt":"2024-03-02T00:00:00Z"}],)"
        R"("serverTime":"2024-03-01T00:00:00Z","keepCount":5})",
        note));
    ASSERT_EQ(note.messages.size(), 2u);
    // A null date is unset rather than some zero time, so has_value has to be checked before the
    // date is used.
    EXPECT_FALSE(note.messages[0].DelDt.has_value());
    ASSERT_TRUE(note.messages[1].DelDt.has_value());
    // Compares instants, not text: the second message's DelDt is one day after the server time.
    EXPECT_GT(note.messages[1].DelDt->unixMillis, note.serverTime.unixMillis);
}

// result holds pointers, and DeepCopy makes a new list of the same pointers. Changing an element
// through the copy therefore changes the original, while adding or removing entries does not.
TEST(Records, SkinDataDeepCopySharesElementsButNotTheList) {
    SkinData original;
    ASSERT_TRUE(json::ReadSimple(
        JsonHelper::FixJson(R"([{"Id":"1","Type":1,"IsUse":0,"SkinColor":"3"},{"Id":"2","Type":2,"IsUse":1}])"),
        original));
    ASSERT_EQ(original.result.size(), 2u);

    SkinData copy = original.DeepCopy();
    copy.result[0]->IsUse = 1;
    EXPECT_EQ(original.result[0]->IsUse, 1);

    // Only the copy's entry goes; the element with Id "1" is still reached through the original.
    copy.result.erase(copy.result.begin());
    EXPECT_EQ(copy.result.size(), 1u);
    ASSERT_EQ(original.result.size(), 2u);
    EXPECT_EQ(original.result[0]->Id, "1");
    EXPECT_EQ(original.result[0]->SkinColor, "3");
}

TEST(Records, ColorConvertScalesChannelsToOne) {
    // Each channel is divided by 255, so 51 gives 0.2, and alpha is set to 1.
    EXPECT_EQ(SkinColor::ColorConvert(255, 0, 51), (engine::Color{1.0f, 0.0f, 0.2f, 1.0f}));
    EXPECT_EQ(SkinColor::ColorConvert(0, 0, 0), engine::Color::Black());
}

TEST(Records, NameTablesKeepTheOrderEntriesWereAddedIn) {
    Item::NameTable table;
    table.Set("NickChange", {"닉네임 변경", "a"});
    table.Set("ColorChange", {"염색", "b"});
    // Setting an existing key changes its value but not its place, so NickChange still comes
    // before ColorChange.
    table.Set("NickChange", {"Nickname", "c"});  // replaced in place

    std::vector<std::string> keys;
    for (const auto& [key, value] : table) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"NickChange", "ColorChange"}));
    ASSERT_NE(table.Find("NickChange"), nullptr);
    EXPECT_EQ(table.Find("NickChange")->itemName, "Nickname");
    // Find gives null for an unknown key, so a caller must check the pointer before reading
    // through it.
    EXPECT_EQ(table.Find("Megaphone"), nullptr);
}

TEST(Records, ChatWindowHeightIsReadOnceFromTheStoreOrHalfTheScreen) {
    engine::PlayerPrefs::UseMemory();
    // The screen height is global, so it is saved here and put back at the end for later tests.
    const int savedHeight = engine::Screen::height;
    engine::Screen::height = 1920;

    // Drops a height that may have been cached earlier; otherwise the first read below could
    // return that one. With nothing stored, the result is 1920 / 2 = 960.
    Common::ForgetChatWindowHeight();
    EXPECT_EQ(Common::chatWindowHeight(), 960);

    engine::PlayerPrefs::SetInt("chatHeight", 700);
    EXPECT_EQ(Common::chatWindowHeight(), 960);  // read once
    // The function returns a reference to the cached height, so a caller can change it in place.
    Common::chatWindowHeight() += 10;
    EXPECT_EQ(Common::chatWindowHeight(), 970);

    // Forgetting throws away the changed 970 without saving it, so the next read takes the stored
    // 700.
    Common::ForgetChatWindowHeight();
    EXPECT_EQ(Common::chatWindowHeight(), 700);

    // Without this, the cached 700 would carry over into whatever reads the height next.
    Common::ForgetChatWindowHeight();
    engine::Screen::height = savedHeight;
    engine::PlayerPrefs::UseMemory();
}

}  // namespace
}  // namespace MurvaleCommon

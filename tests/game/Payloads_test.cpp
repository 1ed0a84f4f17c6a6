/*
 * Pins the JSON text of room and channel messages in both directions: literal strings fix what the
 * writers emit, and further literals fix which payload type the readers choose. A typed payload
 * goes out through WriteRoomMessage, WriteTalkOnlyMessage or WriteChannelChat. Text comes back
 * through ReadAnyRoomMessage, which picks the type from code and, for CHAT, from code2, or through
 * ReadRoomMessage when the caller names the type. Written text is compared as a whole string, so
 * key order, null against "" and the digits of an id are all part of the contract.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "0.Common/MurvaleCommon.h"

namespace MurvaleCommon {
namespace {

// A double would round this to 9007199254740992, so an exact match shows that the id stayed an
// integer all the way.
constexpr int64_t kBigId = 9007199254740993;  // 2^53 + 1: lost by a double

// The code decides how an unset value is written: the simple rows give "" for a missing word, the
// full rows give null.
TEST(Payloads, EachCodeIsWrittenWithItsWriter) {
    // password and subjectList stay unset on purpose, as the expected text must show null for
    // both. The remaining unset fields appear as 0 or false, since no key is left out.
    RoomUpdateElement update;
    update.limit = 8;
    update.roomName = "방";
    update.userId = kBigId;
    update.talkSec = 30;
    update.gameMode = 1;

    struct Case {
        const char* name;
        std::string written;
        std::string expected;
    };
    // In the last row the outer code is CHAT although the payload says WINNER_DECLARE, which
    // travels as code2. Its points list zed before amy, so a container that sorts its keys would
    // fail here.
    const Case cases[] = {
        {"TIME_EXTEND: simple, string payload", WriteRoomMessage<std::string>("TIME_EXTEND", "", 7),
         R"({"code":"TIME_EXTEND","payload":"","senderId":7})"},
        {"VOTE: simple", WriteRoomMessage("VOTE", VotePayload{kBigId, 5}, kBigId),
         R"({"code":"VOTE","payload":{"userId":9007199254740993,"voteUserId":5},"senderId":9007199254740993})"},
        {"LIAR_SELECT: simple, an unset word is \"\"", WriteRoomMessage("LIAR_SELECT", LiarChoicePayload{3, {}}, 3),
         R"({"code":"LIAR_SELECT","payload":{"userId":3,"selectedWord":""},"senderId":3})"},
        {"READY: full, the list is null", WriteRoomMessage("READY", ReadyPayload{kBigId, {}}, kBigId),
         R"({"code":"READY","payload":{"user_id":9007199254740993,"clients":null},"senderId":9007199254740993})"},
        {"CHAT: full, an unset string is null",
         WriteRoomMessage("CHAT", TalkOnlyWebSocketBasicPayload{"CHAT", {}}, 3),
         R"({"code":"CHAT","payload":{"code2":"CHAT","msg":null},"senderId":3})"},
        {"UPDATE_ROOM: full, no password and no subjects are null", WriteRoomMessage("UPDATE_ROOM", update, 3),
         R"({"code":"UPDATE_ROOM","payload":{"limit":8,"roomName":"방","password":null,"userId":9007199254740993,)"
         R"("isObserved":false,"isOpenObservPresentation":false,"talkSec":30,"presentQty":0,"subjectList":null,)"
         R"("gameMode":1,"optionOpenBook":false,"optionMaxLP":0,"optionMinLP":0,"optionFriendlyMatch":false},)"
         R"("senderId":3})"},
        {"talk-only: code CHAT, base fields first, points in order",
         WriteTalkOnlyMessage(TalkOnlyWinnerPayload{{"WINNER_DECLARE", "m"}, QuizPoints{{"zed", 3}, {"amy", 1}}, {}},
                              4),
         R"({"code":"CHAT","payload":{"code2":"WINNER_DECLARE","msg":"m","points":{"zed":3,"amy":1},)"
         R"("answer":null},"senderId":4})"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name tells
    // which row failed.
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected) << c.name;
}

TEST(Payloads, ReceivedMessagesAreTypedByTheirCode) {
    // Reduces a read to one number: the index of the alternative held, or -1 when no message came
    // back. Indexes of held alternatives start at 0, so the two cannot be confused.
    auto typeOf = [](std::string_view text) -> int {
        const auto m = ReadAnyRoomMessage(text);
        return m ? static_cast<int>(m->payload.index()) : -1;
    };
    // Takes the expected index from the variant itself, so reordering the alternatives of
    // RoomPayload does not break the table.
    auto index = [](auto alternative) { return static_cast<int>(RoomPayload{alternative}.index()); };
    struct Case {
        const char* text;
        int expected;
    };
    // Two outcomes look alike but differ. VOTE and UPDATE_ROOM still produce a message, with
    // std::monostate as payload, while GAME_OVER, GAME_START, a missing code or broken text
    // produce no message. Among CHAT rows, SUPER_KICK has no type of its own and lands on the
    // basic payload, the same as a plain CHAT.
    const Case cases[] = {
        {R"({"code":"JOIN","payload":{"clients":[]},"senderId":1})", index(JoinLeavePayload{})},
        {R"({"code":"DISCONNECT","payload":{"clients":[]},"senderId":1})", index(JoinLeavePayload{})},
        {R"({"code":"READY","payload":{"user_id":1,"clients":[]},"senderId":1})", index(ReadyPayload{})},
        {R"({"code":"EXPLAIN","payload":"설명","senderId":1})", index(std::string{})},
        {R"({"code":"GET_GAME_INFO","payload":{"gameMode":2},"senderId":1})", index(GameInfoPayload{})},
        {R"({"code":"TICK","payload":{"name":"talk","sec":3},"senderId":0})", index(TimerPayload{})},
        {R"({"code":"KNOCK","payload":{"message":"","userNickname":"k"},"senderId":1})",
         index(ChannelChatMSGPayload{})},
        {R"({"code":"VOTE","payload":"","senderId":1})", index(std::monostate{})},
        {R"({"code":"UPDATE_ROOM","senderId":1})", index(std::monostate{})},
        {R"({"code":"CHAT","payload":{"code2":"CHAT","msg":"hi"},"senderId":1})",
         index(TalkOnlyWebSocketBasicPayload{})},
        {R"({"code":"CHAT","payload":{"code2":"SUPER_KICK","msg":"9"},"senderId":1})",
         index(TalkOnlyWebSocketBasicPayload{})},
        {R"({"code":"CHAT","payload":{"code2":"20Q_QNA","quiz":"q"},"senderId":1})", index(TalkOnlyQuizPayload{})},
        {R"({"code":"CHAT","payload":{"code2":"PUBLISHER_ASSIGNMENT","nextPublisherId":2},"senderId":1})",
         index(TalkOnlyWebSocketAssignmentPayload{})},
        {R"({"code":"CHAT","payload":{"code2":"CURRENT_SPY_GAME_DATA","redSpyInt":[1]},"senderId":1})",
         index(TalkOnlySpyGameDataPayload{})},
        // not received by any room, or not a message at all
        {R"({"code":"GAME_OVER","payload":{},"senderId":1})", -1},
        {R"({"code":"GAME_START","payload":{"userId":1},"senderId":1})", -1},
        {R"({"payload":{},"senderId":1})", -1},
        {R"({"code":"JOIN","payload":)", -1},
        {R"(["JOIN"])", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(typeOf(c.text), c.expected) << c.text;
}

TEST(Payloads, ChatIsReadAgainByItsSecondCode) {
    const auto notice = ReadAnyRoomMessage(
        R"({"code":"CHAT","payload":{"code2":"SUPER_HOST_NOTICE","isActive":true,"msg":"공지"},"senderId":9007199254740993})");
    // ASSERT stops the test here, since the lines below dereference the optional.
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->code2, "SUPER_HOST_NOTICE");
    EXPECT_EQ(notice->senderId, kBigId);
    // get_if gives null for a different alternative instead of throwing, so a wrong type shows up
    // as a failed check before the pointer is used.
    const auto* superHost = std::get_if<SuperHostPayload>(&notice->payload);
    ASSERT_NE(superHost, nullptr);
    EXPECT_TRUE(superHost->isActive);
    EXPECT_EQ(superHost->msg, "공지");

    // Kept in a variable because three readers take the same text: ReadAnyRoomMessage, PeekCode2
    // and ReadRoomMessage.
    const std::string quizData =
        R"({"code":"CHAT","payload":{"code2":"CURRENT_QUIZ_DATA","msg":"","points":{"zed":3,"amy":1},)"
        R"("publisherId":9007199254740993,"isSolving":true,"quiz":"q","is20Q":false},"senderId":2})";
    const auto points = ReadAnyRoomMessage(quizData);
    ASSERT_TRUE(points.has_value());
    const auto* p = std::get_if<TalkOnlyQuizPointPayload>(&points->payload);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->publisherId, kBigId);
    EXPECT_EQ(p->points, (QuizPoints{{"zed", 3}, {"amy", 1}}));

    // The same text read by hand: peek, then the envelope of the chosen type.
    EXPECT_EQ(PeekCode2(quizData), "CURRENT_QUIZ_DATA");
    // Here the template argument alone sets the payload type, so a caller has to peek at code2
    // first to know which one to name.
    const auto envelope = ReadRoomMessage<TalkOnlyQuizPointPayload>(quizData);
    ASSERT_TRUE(envelope.has_value());
    EXPECT_EQ(envelope->payload.quiz, "q");
    // A payload without code2 gives an empty optional, not an empty string.
    EXPECT_FALSE(PeekCode2(R"({"code":"JOIN","payload":{"clients":[]}})").has_value());
}

TEST(Payloads, RoundDataArrivesWithItsListsAndClearKeepsTheKeyword) {
    // The reading mode also depends on the code: round data is read as Simple, a join as Full.
    EXPECT_EQ(RoomReaderFor("PHASE_START"), json::Mode::Simple);
    EXPECT_EQ(RoomReaderFor("JOIN"), json::Mode::Full);

    const std::string text =
        R"({"code":"PHASE_START","payload":{"liarId":9007199254740993,"spyId":0,)"
        R"("presentInfo":{"subjectNm":"과일","presentNm":"사과"},)"
        R"("players":[{"userId":9007199254740993,"userNickname":"a","isLiar":true,"isSpy":false}],)"
        R"("clients":[{"userId":9007199254740993,"index":0},{"userId":2,"index":1}],)"
        R"("baboPresentInfo":{"subjectNm":"과일","presentNm":"배"},"presents":["사과","배","감"]},"senderId":0})";
    const auto message = ReadAnyRoomMessage(text);
    ASSERT_TRUE(message.has_value());
    // std::get copies the payload out, so Clear below changes this copy and leaves the message as
    // it was read. It throws if the message was typed as anything else.
    auto round = std::get<NewRoundData>(message->payload);
    EXPECT_EQ(round.liarId, kBigId);
    ASSERT_EQ(round.players.size(), 1u);
    EXPECT_TRUE(round.players[0].isLiar);
    EXPECT_EQ(round.clients.size(), 2u);
    EXPECT_EQ(round.presents, (std::vector<std::string>{"사과", "배", "감"}));

    // Clear is a partial reset: ids, lists and the subject go, but both words stay. From 과일/사과 and
    // the babo word 배, what remains is an empty subject, 사과 and 배.
    round.Clear();
    EXPECT_EQ(round.liarId, 0);
    EXPECT_EQ(round.presentInfo.subjectNm, "");
    EXPECT_EQ(round.presentInfo.presentNm, "사과");
    EXPECT_EQ(round.baboPresentInfo.presentNm, "배");
    EXPECT_TRUE(round.players.empty());
    EXPECT_TRUE(round.clients.empty());
    EXPECT_TRUE(round.presents.empty());
}

TEST(Payloads, SentEnvelopesReadBackWithTheirSixtyFourBitIds) {
    const std::string sent = WriteRoomMessage("FORCE_OUT", KickStartPayload{kBigId}, kBigId);
    // PeekHead needs no payload type, so code and sender can be known before choosing what to
    // read.
    const auto head = PeekHead(sent);
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->code, "FORCE_OUT");
    EXPECT_EQ(head->senderId, kBigId);
    const auto back = ReadRoomMessage<KickStartPayload>(sent);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->payload.forceOutUserId, kBigId);

    // The quotes around 둥근 are plain characters in the C++ string, while the raw literal below
    // holds real backslashes. Writing must add the JSON escapes and reading must take them off
    // again.
    const std::string explain = WriteRoomMessage<std::string>("EXPLAIN", "빨갛고 \"둥근\" 것", 5);
    EXPECT_EQ(explain, R"({"code":"EXPLAIN","payload":"빨갛고 \"둥근\" 것","senderId":5})");
    EXPECT_EQ(std::get<std::string>(ReadAnyRoomMessage(explain)->payload), "빨갛고 \"둥근\" 것");

    // Text that is not JSON comes back as an empty optional.
    EXPECT_FALSE(ReadRoomMessage<KickStartPayload>("not json").has_value());
}

TEST(Payloads, ChannelLinesAreWrittenFullAndReadSimple) {
    ChannelChatMSG line;
    line.code = "HWAK";
    line.payload.message = "안녕";
    line.senderId = kBigId;
    const std::string text = WriteChannelChat(line);
    // userNickname was never set and is written as null. Reading that line back must leave it
    // unset, not turn it into "".
    EXPECT_EQ(text, R"({"code":"HWAK","payload":{"message":"안녕","userNickname":null},"senderId":9007199254740993})");

    const auto back = ReadChannelChat(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->payload.message, "안녕");
    EXPECT_FALSE(back->payload.userNickname.has_value());
    EXPECT_EQ(back->senderId, kBigId);
    // Valid JSON is not enough: an array in place of the message object is refused.
    EXPECT_FALSE(ReadChannelChat("[1]").has_value());
}

}  // namespace
}  // namespace MurvaleCommon

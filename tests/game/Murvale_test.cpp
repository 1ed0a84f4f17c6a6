/*
 * Exercises Murvale's static helpers: text lists, nickname rules, tiers, end-of-round texts,
 * trimming, colours, time formats and shuffles. Text rows go by Type through AppendTextRow into a
 * TextList, and the result texts later read them back by index, so the lists must be reset and
 * filled in order before such a text is built. The lists, options, log history, clock and engine
 * random generator are shared state, which is why tests reset or seed them before relying on them.
 * The remaining helpers are checked mainly against tables of inputs and expected results.
 */
#include "0.Common/Murvale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "Props/Multi_Option.h"
#include "engine/Log.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/ui/Text.h"

namespace {

using MurvaleCommon::Murvale;
using MurvaleCommon::TextList;
using MurvaleCommon::TextRoute;

const std::string kFrame = "❤💚🧡💛🤍💜";

// ---- text lists and their routing -------------------------------------------

class TextLists : public ::testing::Test {
protected:
    // The lists are static, so rows left by another test would shift every index read here; the
    // log is emptied as well because some tests require that nothing was logged.
    void SetUp() override {
        Murvale::ResetTextLists();
        engine::Log::ClearHistory();
    }
    void TearDown() override { Murvale::ResetTextLists(); }
};

TEST_F(TextLists, EveryTypeLandsInItsListInArrivalOrder) {
    // "Type list" per line: the Type of the table and the list the screens read.
    const std::string_view routing = R"(Mode mode
ShortMode shortMode
RoomState roomState
Item ItemText
Goods GoodsText
CommonText commonText
CommonErrorText commonErrorText
RoomOption RoomOptionText
SignInScene SignInSceneText
RegisterScene RegisterSceneText
InitSettingScene InitSettingSceneText
MultiLobbyScene MultiLobbySceneText
MultiOptionScene MultiOptionSceneText
FriendScene FriendSceneText
IngameScene IngameSceneText
MyInfoScene MyInfoSceneText
NickChangeScene NickChangeSceneText
QuestScene QuestSceneText
ShopScene ShopSceneText
ETC ETCText
TutorialScene TutorialSceneText
SingleScene SingleSceneText
SingleHelp SingleHelp
QuizManager quizManager
ChatRoomMode chatRoomMode
RouletteManager RouletteManagerText
QuestData QuestDataText
DefinitionOfItems DefinitionOfItems
TitleText TitleText
TitleContextText TitleContextText
UniqueTitleText UniqueTitleText
UniqueTitleContextText UniqueTitleContextText
ExplainQuizManager ExplainQuizText
MailboxManager MailboxText)";
    std::vector<std::pair<std::string, const TextList*>> expected;
    // Holds the list addresses found, so that two Types sharing one list make this set smaller
    // than the number of lines.
    std::set<const TextList*> distinct;
    for (std::size_t pos = 0; pos < routing.size();) {
        // The last line has no line break, so find returns npos and min turns that into the end of
        // the string; pos then becomes size + 1 and the loop ends.
        const auto end = std::min(routing.find('\n', pos), routing.size());
        const auto line = routing.substr(pos, end - pos);
        const auto space = line.find(' ');
        const std::string type(line.substr(0, space));
        const TextList* list = Murvale::ListOfType(type);
        ASSERT_NE(list, nullptr) << type;
        EXPECT_EQ(list->name(), line.substr(space + 1)) << type;
        distinct.insert(list);
        expected.emplace_back(type, list);
        pos = end + 1;
    }
    EXPECT_EQ(distinct.size(), expected.size());
    // The lists the match and the mailbox read by name are the ones filled.
    EXPECT_EQ(Murvale::ListOfType("Mode"), &Murvale::mode);
    EXPECT_EQ(Murvale::ListOfType("ShortMode"), &Murvale::shortMode);
    EXPECT_EQ(Murvale::ListOfType("IngameScene"), &Murvale::IngameSceneText);
    EXPECT_EQ(Murvale::ListOfType("MailboxManager"), &Murvale::MailboxText);

    TextList initScene("InitSceneText");
    TextList itemDescription("itemDescriptionText");
    // These two lists are locals and not part of Murvale's own table; the routes carry pointers to
    // them, so both must outlive the calls that receive startUp.
    const TextRoute startUp[] = {{"InitScene", &initScene}, {"ItemDescription", &itemDescription}};

    // Two rounds of rows, each Type once per round, with unknown Types between.
    std::map<const TextList*, std::vector<std::string>> before;
    // Some lists do not start empty (QuestDataText begins with "0" and "1"), so the rows already
    // present are remembered and the new ones are expected after them.
    for (const auto& [type, list] : expected) before[list] = list->rows();
    for (int round = 1; round <= 2; ++round) {
        for (const auto& [type, list] : expected) {
            EXPECT_TRUE(Murvale::AppendTextRow(type, type + "#" + std::to_string(round), startUp)) << type;
            // A known Type with one letter more must be refused, which rules out matching by
            // prefix. A wrongly accepted "stray" would also spoil the row comparison below.
            EXPECT_FALSE(Murvale::AppendTextRow(type + "X", "stray", startUp));
        }
        EXPECT_TRUE(Murvale::AppendTextRow("InitScene", "loading" + std::to_string(round), startUp));
        EXPECT_TRUE(Murvale::AppendTextRow("ItemDescription", "desc" + std::to_string(round), startUp));
        EXPECT_FALSE(Murvale::AppendTextRow("mode", "stray", startUp));  // Types are matched exactly
        EXPECT_FALSE(Murvale::AppendTextRow("", "stray", startUp));
    }

    for (const auto& [type, list] : expected) {
        auto want = before[list];
        want.push_back(type + "#1");
        want.push_back(type + "#2");
        EXPECT_EQ(list->rows(), want) << type;
    }
    EXPECT_EQ(initScene.rows(), (std::vector<std::string>{"loading1", "loading2"}));
    EXPECT_EQ(itemDescription.rows(), (std::vector<std::string>{"desc1", "desc2"}));
    // The start-up lists are reached only when handed in.
    EXPECT_FALSE(Murvale::AppendTextRow("InitScene", "x"));
    // Ties the table's size to the lines above: a route added to Murvale without its line in this
    // test fails here.
    EXPECT_EQ(Murvale::TextRoutes().size(), expected.size());
}

TEST_F(TextLists, ResetRestoresTheInitialRowsSoARerunHoldsOneCopy) {
    EXPECT_EQ(Murvale::QuestDataText.rows(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Murvale::TitleText.rows(), (std::vector<std::string>{""}));
    EXPECT_EQ(Murvale::TitleContextText.rows(), (std::vector<std::string>{""}));
    EXPECT_EQ(Murvale::mode.Count(), 0);

    const std::vector<std::pair<std::string, std::string>> table = {
        {"QuestData", "first quest"}, {"TitleText", "Rookie"}, {"Mode", "Normal"}, {"Mode", "Spy"}};
    // The second run stands for loading the same table again. Without the reset, QuestDataText
    // would end as "0", "1", "first quest", "first quest", and every index after the first copy
    // would be off.
    for (int run = 0; run < 2; ++run) {
        Murvale::ResetTextLists();
        for (const auto& [type, value] : table) Murvale::AppendTextRow(type, value);
    }
    EXPECT_EQ(Murvale::QuestDataText.rows(), (std::vector<std::string>{"0", "1", "first quest"}));
    EXPECT_EQ(Murvale::TitleText.rows(), (std::vector<std::string>{"", "Rookie"}));
    EXPECT_EQ(Murvale::mode.rows(), (std::vector<std::string>{"Normal", "Spy"}));
}

TEST_F(TextLists, AMissingRowIsLoggedWithListAndIndexAndReadsEmpty) {
    Murvale::AppendTextRow("CommonErrorText", "oops");
    EXPECT_EQ(Murvale::commonErrorText[0], "oops");
    EXPECT_TRUE(engine::Log::History().empty());

    // The list holds one row, so 1 is the first index past the end. The history is cleared for
    // every index because "-1" contains "1" and would otherwise satisfy the search for the next
    // one.
    for (int index : {-1, 1, 1000}) {
        engine::Log::ClearHistory();
        EXPECT_EQ(Murvale::commonErrorText[index], "") << index;
        EXPECT_TRUE(engine::Log::Contains("commonErrorText")) << index;
        EXPECT_TRUE(engine::Log::Contains(std::to_string(index))) << index;
    }
}

// Unlike the index operator, GetSafeText leaves no log entry for an index out of range, and it
// also takes a null list; Count() is used here as the first invalid index.
TEST_F(TextLists, GetSafeTextIsSilent) {
    Murvale::AppendTextRow("MailboxManager", "Mailbox");
    EXPECT_EQ(Murvale::GetSafeText(Murvale::MailboxText, 0), "Mailbox");
    EXPECT_EQ(Murvale::GetSafeText(Murvale::MailboxText, -1), "");
    EXPECT_EQ(Murvale::GetSafeText(Murvale::MailboxText, Murvale::MailboxText.Count()), "");
    EXPECT_EQ(Murvale::GetSafeText(nullptr, 0), "");
    EXPECT_TRUE(engine::Log::History().empty());
}

// ---- nickname rules ------------------------------------------------------------

TEST(Nickname, CharacterRuleByServer) {
    struct Case {
        const char* words;
        bool domestic;
        bool global;
    };
    const Case cases[] = {
        {"", true, true},
        {"Liar42", true, true},
        {"머베일", true, false},
        {"abc가나", true, false},
        {"a b", false, false},       // space
        {"ㄱㄴ", false, false},      // jamo are not syllables
        {"abc\n", false, false},     // a trailing line break is not let through
        {"ab😀", false, false},
        {"ＡＢ", false, false},      // full-width Latin
        {"abc_1", false, false},
        {"\xff\xfe", false, false},  // not UTF-8
    };
    // The flag selects the server's rule: false also admits Hangul syllables, true admits just
    // Latin letters and digits. The empty string passes both, so a minimum length has to come from
    // ByteLength.
    for (const auto& c : cases) {
        EXPECT_EQ(Murvale::IsRegularString(c.words, false), c.domestic) << c.words;
        EXPECT_EQ(Murvale::IsRegularString(c.words, true), c.global) << c.words;
    }
}

// Weight is judged apart from the character rule: "a b" and emoji are accepted here although
// IsRegularString refuses them, so a nickname has to pass both checks.
TEST(Nickname, WeightIsFourToSixteen) {
    // Latin letters and digits weigh 1, every other UTF-16 unit 2 (weights in comments).
    const char* accepted[] = {
        "abcd", "Ab12Cd34Ef56Gh78",       // 4, 16
        "가나", "가나다라마바사아",       // 4, 16
        "a가나", "가나다라마바사ab",      // 5, 16
        "😀", "😀😀😀😀",                 // 4, 16: two units each
        "a b",                            // 1 + 2 + 1
    };
    const char* refused[] = {
        "", "abc", "Ab12Cd34Ef56Gh78x",   // 0, 3, 17
        "가", "가나다라마바사아자", "a가", // 2, 18, 3
        "가나다라마바사abc", "😀😀😀😀a", " a",  // 17, 17, 3
    };
    for (const char* words : accepted) EXPECT_TRUE(Murvale::ByteLength(words)) << words;
    for (const char* words : refused) EXPECT_FALSE(Murvale::ByteLength(words)) << words;
}

// ---- tiers and join decorations -----------------------------------------------

TEST(Tier, ThresholdsAreReachedExactly) {
    const std::pair<int, int> cases[] = {
        {-100, 0}, {0, 0},      {74, 0},     {75, 1},     {99, 1},      {100, 2},     {2360, 49},
        {2499, 49}, {2500, 50}, {24899, 127}, {24900, 128}, {26499, 128}, {26500, 129}, {2000000000, 129},
    };
    for (const auto& [lp, tier] : cases) EXPECT_EQ(Murvale::BadgeSetting(lp), tier) << lp;

    // Crossing limit i must lead from tier i to tier i + 1. This also demands strictly rising
    // limits, since two equal ones would ask for two different tiers at the same lp.
    for (std::size_t i = 0; i < Murvale::badgeLimit.size(); ++i) {
        const int limit = Murvale::badgeLimit[i];
        EXPECT_EQ(Murvale::BadgeSetting(limit - 1), static_cast<int>(i)) << limit;
        EXPECT_EQ(Murvale::BadgeSetting(limit), static_cast<int>(i) + 1) << limit;
    }
}

// Here a bound has to be exceeded, not just reached, unlike the tiers: 500 still gives no
// decoration and 501 gives the first, 1000 keeps it and 1001 moves on.
TEST(JoinSystemLog, FirstBandTheLpExceeds) {
    const std::pair<int, const char*> cases[] = {
        {-1, ""},      {500, ""},      {501, "💜"},     {1000, "💜"},    {1001, "💙"},  {2001, "💚"},
        {4001, "🧡"},  {7000, "🧡"},   {7001, "💛"},    {11001, "🤍❣"}, {15001, "🖤"}, {20001, "🤎"},
        {25000, "🤎"}, {25001, "❤"},  {1000000, "❤"},
    };
    for (const auto& [lp, text] : cases) EXPECT_EQ(Murvale::JoinSystemLog(lp), text) << lp;
}

// ---- end-of-round texts ---------------------------------------------------------

class ResultTexts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::UseMemory();
        Multi_Option::Reload();
        Murvale::ResetTextLists();
        // Each row's text carries its own index, so an expected "T84" shows that row 84 of
        // IngameSceneText was read, and "S2" row 2 of shortMode. This holds only because the lists
        // were reset just before.
        for (int i = 0; i < 4; ++i) Murvale::AppendTextRow("ShortMode", "S" + std::to_string(i));
        for (int i = 0; i < 100; ++i) Murvale::AppendTextRow("IngameScene", "T" + std::to_string(i));
    }
    void TearDown() override {
        Murvale::ResetTextLists();
        engine::PlayerPrefs::UseMemory();
        Multi_Option::Reload();
    }

    // Keeps the names, the word and the explanations constant, so a case varies just the mode, the
    // pick, the winner, the votes and the closing line.
    static std::string Result(int mode, bool picked, bool normalsWin, const std::string& votes, bool isResultLog) {
        return Murvale::ResultLog(picked, "pick", normalsWin, "key", "E1\nE2\n", mode, "liar", "spy", "fool", votes,
                                  isResultLog);
    }
};

TEST_F(ResultTexts, ThreeModes) {
    struct Case {
        int mode;
        bool picked;
        bool normalsWin;
        std::string votes;
        bool isResultLog;
        std::string text;
    };
    // Mode 2 adds the spy's line, and mode 3 labels the liar with S3 and adds the fool. The pick
    // line T89 needs picked, and isResultLog adds the closing line, with T91 when the normals win
    // and T92 when they lose. Votes, if there are any, follow in a block with a frame of its own,
    // as the third case shows.
    const Case cases[] = {
        {1, false, true, "", true, kFrame + "\n[T84] : liar\n[T88] : key\nT84 T91\n" + kFrame},
        {1, true, false, "", true, kFrame + "\n[T84] : liar\n[T88] : key\n[T89] : pick\nT84 T92\n" + kFrame},
        {2, false, true, "A 2\nB 1\n", true,
         kFrame + "\n[T84] : liar\n[S2] : spy\n[T88] : key\nT84 & S2 T91\n" + kFrame + "\nA 2\nB 1\n" + kFrame},
        {3, true, false, "", false, kFrame + "\n[S3] : liar\n[T88] : key\n[T89] : pick\n[T90] : fool\n" + kFrame},
        {3, false, true, "", true, kFrame + "\n[S3] : liar\n[T88] : key\n[T90] : fool\nT84 T91\n" + kFrame},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Result(c.mode, c.picked, c.normalsWin, c.votes, c.isResultLog), c.text) << c.mode;

    // The short form is the part between the frames.
    EXPECT_EQ(Murvale::ShortResultLog(false, "pick", true, "key", 2, "liar", "spy", "fool", true),
              "[T84] : liar\n[S2] : spy\n[T88] : key\nT84 & S2 T91");
}

TEST_F(ResultTexts, ExtraLogOptionFramesTheExplanationsFirst) {
    Multi_Option::Set(Multi_Option::Flag::isExtraResultLog, true);
    EXPECT_EQ(Result(1, false, true, "", true),
              kFrame + "\nE1\nE2\n" + kFrame + "\n[T84] : liar\n[T88] : key\nT84 T91\n" + kFrame);
    Multi_Option::Set(Multi_Option::Flag::isExtraResultLog, false);
    // The explanations "E1\nE2\n" are still passed in, yet with the option off they must not
    // appear. Since isResultLog is false too, the block ends after the word.
    EXPECT_EQ(Result(1, false, true, "", false), kFrame + "\n[T84] : liar\n[T88] : key\n" + kFrame);
}

TEST_F(ResultTexts, MissingRowsGiveEmptyLabelsNotACrash) {
    // Drops the rows SetUp added, so all labels are looked up in empty lists. Mode 2 is used
    // because it reads from both lists, and each has to be named in the log.
    Murvale::ResetTextLists();
    engine::Log::ClearHistory();
    EXPECT_EQ(Result(2, false, true, "", false), kFrame + "\n[] : liar\n[] : spy\n[] : key\n" + kFrame);
    EXPECT_TRUE(engine::Log::Contains("IngameSceneText"));
    EXPECT_TRUE(engine::Log::Contains("shortMode"));
}

// ---- trimming -------------------------------------------------------------------

TEST(TrimMessage, TrimsThenCutsWithoutSplittingACharacter) {
    // The limit counts UTF-16 units, not bytes or visible characters: "가나" fits in 2, while one
    // emoji needs 2 by itself. Trimming comes first: " abc " with limit 2 gives "ab", whereas
    // cutting first would leave just "a".
    struct Case {
        std::string message;
        int limit;
        std::string result;
    };
    const Case cases[] = {
        {" abc ", 2, "ab"},
        {" abc ", 3, "abc"},
        {"\t a b \n", 80, "a b"},
        {"", 5, ""},
        {"   ", 5, ""},
        {"가나다라", 2, "가나"},
        {"ab😀c", 4, "ab😀"},   // the pair fits
        {"ab😀c", 3, "ab"},     // half a pair would not
        {"😀", 1, ""},
        {"  ab😀  ", 4, "ab😀"},
    };
    for (const auto& c : cases) EXPECT_EQ(Murvale::TrimMessage(c.message, c.limit), c.result) << c.message;
}

// ---- colours ----------------------------------------------------------------------

TEST(HexColor, ReadsSixOrEightDigits) {
    // The last pair of eight digits is alpha, 0x80 being 128 of 255; with six digits alpha becomes
    // 1.
    EXPECT_EQ(Murvale::HexToColor("#FF000080"), (engine::Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(Murvale::HexToColor("00ff00"), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(Murvale::HexToColor("#00#00#FF"), (engine::Color{0, 0, 1, 1}));  // every "#" goes

    engine::Log::ClearHistory();
    EXPECT_TRUE(engine::Log::History().empty());
    // After the "#" signs are gone, exactly six or eight hex digits must remain. "12 456" and
    // "0x1234" have the right length but contain a character that is no digit. Bad input yields
    // opaque black and a log entry.
    for (const char* bad : {"#FFF", "", "#", "1234567", "123456789", "GG0000", "12 456", "0x1234"}) {
        engine::Log::ClearHistory();
        EXPECT_EQ(Murvale::HexToColor(bad), (engine::Color{0, 0, 0, 1})) << bad;
        EXPECT_TRUE(engine::Log::Contains("Invalid Hex Color Code")) << bad;
    }
}

TEST(HexColor, EveryByteSurvivesTheRoundTrip) {
    for (int v = 0; v < 256; ++v) {
        char hex[8];
        // The channels get different values so that swapped ones are noticed: v = 1 gives
        // "01FE07". Since 7 is odd, v * 7 modulo 256 also runs through all 256 bytes. The buffer
        // needs seven characters, six digits and the terminator.
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", v, 255 - v, (v * 7) % 256);
        EXPECT_EQ(Murvale::ColorToHexString(Murvale::HexToColor(hex)), hex);
    }
}

// The float whose product with 255 is exactly `target` (a half), if there is one.
float FactorGiving(float target) {
    float x = target / 255.0f;
    // Dividing and multiplying back can miss the target by a rounding step, so x moves one
    // representable float at a time towards it. After 64 steps it gives up and returns an x that
    // misses, which is why the caller asserts the product.
    for (int step = 0; step < 64 && x * 255.0f != target; ++step)
        x = std::nextafter(x, x * 255.0f < target ? 1.0f : 0.0f);
    return x;
}

TEST(HexColor, WritingClampsRoundsHalvesToEvenAndDropsAlpha) {
    // Red 1.5 is clamped to FF and green -0.2 to 00; the alpha of 0 leaves no trace in the six
    // digits.
    EXPECT_EQ(Murvale::ColorToHexString({1.5f, -0.2f, 1.0f, 0.0f}), "FF00FF");
    struct Case {
        float half;
        const char* hex;
    };
    // Halves go to the even neighbour: 126.5 becomes 126 (7E) and 127.5 becomes 128 (80). Rounding
    // halves upward would give 7F for the former, and 01 and FF for 0.5 and 254.5.
    const Case cases[] = {{0.5f, "00"}, {1.5f, "02"}, {126.5f, "7E"}, {127.5f, "80"}, {254.5f, "FE"}};
    for (const auto& c : cases) {
        const float x = FactorGiving(c.half);
        ASSERT_EQ(x * 255.0f, c.half);
        EXPECT_EQ(Murvale::ColorToHexString({x, 0, 0, 1}), std::string(c.hex) + "0000") << c.half;
        EXPECT_EQ(Murvale::ColorToHexString({0, 0, x, 1}), std::string("0000") + c.hex) << c.half;
    }
}

// ---- channel chat line -------------------------------------------------------------

TEST(ChannelChat, NickAndTextAreShownAsTyped) {
    engine::Engine engine{{.virtualClock = true}};
    auto* nick = engine::GameObject::Create("Nick")->AddComponent<engine::ui::Text>();
    auto* line = engine::GameObject::Create("Line")->AddComponent<engine::ui::Text>();
    // The chat text contains tags on purpose: PlainText must still show "<b>", so what a player
    // types is not taken as markup.
    Murvale::ShowChannelChat(nick, line, "Liar42", "<b>hi</b>");
    EXPECT_EQ(nick->PlainText(), "Liar42");
    EXPECT_EQ(line->PlainText(), "<b>hi</b>");
    // Nothing is compared here; the call just has to return when both text components are null.
    Murvale::ShowChannelChat(nullptr, nullptr, "a", "b");
}

// ---- time formats ------------------------------------------------------------------

TEST(TimeFormats, MinutesSplitWithoutLeadingZeros) {
    EXPECT_EQ(Murvale::ConvertMinutesToHoursAndMinutes(125), "2 : 5");
    EXPECT_EQ(Murvale::ConvertMinutesToHoursAndMinutes(59), "0 : 59");
    // The form with days starts with a line break. 1500 minutes are 1440 + 60, hence 1 day, 1 hour
    // and 0 minutes, again without padding.
    EXPECT_EQ(Murvale::ConvertMinutesToDaysHoursAndMinutes(1500), "\n1d 1 : 0");
    EXPECT_EQ(Murvale::ConvertMinutesToDaysHoursAndMinutes(2 * 1440 + 23 * 60 + 7), "\n2d 23 : 7");
}

TEST(TimeFormats, TimespanIsNowMinusTheTimeWhateverItsOffset) {
    const auto now = *engine::DateTime::ParseIso8601("2026-05-01T12:00:00Z");
    engine::Clock::SetFixed(now);
    // The local zone is set to +540 minutes while one time below carries -300. If offsets entered
    // the subtraction, that result would be wrong by hours instead of being 130 seconds.
    engine::Clock::SetTimeZoneOffsetMinutes(540);
    EXPECT_EQ(Murvale::CalculateTimespan(now.AddSeconds(-130)), engine::TimeSpan::FromSeconds(130));
    EXPECT_EQ(Murvale::CalculateTimespan(now.AddSeconds(-130).ToOffset(-300)), engine::TimeSpan::FromSeconds(130));
    // A time in the future gives a negative span; it is not clamped to zero.
    EXPECT_EQ(Murvale::CalculateTimespan(now.AddSeconds(5)), engine::TimeSpan::FromSeconds(-5));
    // Clock and time zone are shared by all tests, so the system ones are put back for whatever
    // runs next.
    engine::Clock::UseSystemTimeZone();
    engine::Clock::UseSystem();
}

// ---- shuffles -------------------------------------------------------------------------

std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// Takes a copy, so sorting leaves the caller's order alone. The sorted copy must equal 0 to n-1,
// which catches lost as well as doubled items: {0, 0, 2} fails.
bool IsPermutationOfIota(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v == Iota(static_cast<int>(v.size()));
}

TEST(Shuffle, ListFormIsAUniformPermutationRepeatableBySeed) {
    auto clockSeeded = Iota(50);
    // No generator is handed in, so the resulting order cannot be predicted; the test checks just
    // that no item was lost or doubled.
    Murvale::Shuffle(clockSeeded);
    EXPECT_TRUE(IsPermutationOfIota(clockSeeded));

    engine::SystemRandom a(7), b(7);
    auto first = Iota(20), second = Iota(20);
    Murvale::Shuffle(first, a);
    Murvale::Shuffle(second, b);
    EXPECT_EQ(first, second);
    // The seed is constant, so this comparison does not depend on luck from run to run.
    EXPECT_NE(first, Iota(20));

    // Each of the six orders of three items turns up about equally often,
    // the ones that keep an item in place included.
    engine::SystemRandom rng(2024);
    std::map<std::vector<int>, int> seen;
    constexpr int kRuns = 6000;
    for (int i = 0; i < kRuns; ++i) {
        auto v = Iota(3);
        Murvale::Shuffle(v, rng);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        // 6000 runs over six orders make 1000 each on average, with a standard deviation of about
        // 29, so the bounds lie roughly five deviations away.
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }

    std::vector<std::string> empty, one{"x"};
    Murvale::Shuffle(empty, rng);
    Murvale::Shuffle(one, rng);
    EXPECT_EQ(one, std::vector<std::string>{"x"});
}

TEST(Shuffle, ArrayFormSwapsOncePerItemWithTheEngineGenerator) {
    std::array<int, 7> array{0, 1, 2, 3, 4, 5, 6};
    engine::Random::InitState(99);
    Murvale::Shuffle(array);
    // The draw right after the shuffle marks how far the generator has moved. It has to come
    // before any other use of engine::Random, or the comparison below loses its meaning.
    const int afterShuffle = engine::Random::Range(0, 1000);
    EXPECT_TRUE(IsPermutationOfIota(std::vector<int>(array.begin(), array.end())));

    // Two positions per item: the generator is exactly 14 draws further on.
    engine::Random::InitState(99);
    for (int i = 0; i < 14; ++i) engine::Random::Range(0, 7);
    // Equal values mean that the shuffle used up as many draws as the loop. A different count
    // would change the numbers that later code gets from the same seed.
    EXPECT_EQ(engine::Random::Range(0, 1000), afterShuffle);

    // The same seed gives the same order.
    std::array<int, 7> again{0, 1, 2, 3, 4, 5, 6};
    engine::Random::InitState(99);
    Murvale::Shuffle(again);
    EXPECT_EQ(again, array);

    std::vector<int> v = Iota(30);
    // Wrapping the vector in a span selects the form that uses the engine generator; passing the
    // vector itself would select the list form.
    Murvale::Shuffle(std::span<int>(v));
    EXPECT_TRUE(IsPermutationOfIota(v));
    std::span<int> none;
    Murvale::Shuffle(none);
}

}  // namespace

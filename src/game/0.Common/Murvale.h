#pragma once
// The shared static class every screen uses: the downloaded interface texts
// (one list per Type of the text table), the built-in match tips, the
// player limits, the tier thresholds and small shared operations.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "0.Common/Records.h"
#include "0.Common/TextList.h"
#include "engine/Color.h"
#include "engine/DateTime.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Task.h"
#include "net/Http.h"

namespace engine::ui {
class Text;
class Image;
class Mask;
}

namespace MurvaleCommon {

struct SkinDataElement;

class Murvale {
public:
    static constexpr int maxPlayerCount = 8;
    static constexpr int leastPlayerCount = 4;
    static constexpr int SkinCount = 15;  // skin part types 1 .. 15

    // LP thresholds of the tiers, ascending.
    static constexpr std::array<int, 129> badgeLimit{
        75,    100,   125,   150,   180,   210,   240,   270,   300,   330,   365,   400,   435,   470,   505,
        545,   585,   625,   665,   705,   750,   795,   840,   885,   930,   980,   1030,  1080,  1130,  1180,
        1235,  1290,  1345,  1400,  1455,  1515,  1575,  1635,  1695,  1755,  1820,  1885,  1950,  2015,  2080,
        2150,  2220,  2290,  2360,  2500,  2600,  2700,  2800,  2900,  3000,  3110,  3220,  3330,  3440,  3550,
        3670,  3790,  3910,  4030,  4150,  4280,  4410,  4540,  4670,  4800,  4940,  5080,  5220,  5360,  5500,
        5650,  5800,  5950,  6100,  6250,  6410,  6570,  6730,  6890,  7050,  7220,  7390,  7560,  7730,  7900,
        8080,  8260,  8440,  8620,  8800,  9000,  9200,  9400,  9600,  9900,  10200, 10500, 10800, 11100, 11500,
        11900, 12300, 12700, 13100, 13500, 14000, 14500, 15000, 15500, 16000, 16600, 17200, 17800, 18400, 19000,
        19700, 20400, 21100, 21800, 22500, 23300, 24100, 24900, 26500};

    enum class ShopCategoryEnum { Skin = 0, Item = 1, Ruby = 2, ConvenientFunction = 4, Preview = 5 };

    // ---- downloaded text lists ------------------------------------------------
    static inline TextList mode{"mode"};
    static inline TextList shortMode{"shortMode"};
    static inline TextList roomState{"roomState"};
    static inline TextList ItemText{"ItemText"};
    static inline TextList GoodsText{"GoodsText"};
    static inline TextList commonText{"commonText"};
    static inline TextList commonErrorText{"commonErrorText"};
    static inline TextList RoomOptionText{"RoomOptionText"};
    static inline TextList SignInSceneText{"SignInSceneText"};
    static inline TextList RegisterSceneText{"RegisterSceneText"};
    static inline TextList InitSettingSceneText{"InitSettingSceneText"};
    static inline TextList MultiLobbySceneText{"MultiLobbySceneText"};
    static inline TextList MultiOptionSceneText{"MultiOptionSceneText"};
    static inline TextList FriendSceneText{"FriendSceneText"};
    static inline TextList IngameSceneText{"IngameSceneText"};
    static inline TextList MyInfoSceneText{"MyInfoSceneText"};
    static inline TextList NickChangeSceneText{"NickChangeSceneText"};
    static inline TextList QuestSceneText{"QuestSceneText"};
    static inline TextList ShopSceneText{"ShopSceneText"};
    static inline TextList ETCText{"ETCText"};
    static inline TextList TutorialSceneText{"TutorialSceneText"};
    static inline TextList SingleSceneText{"SingleSceneText"};
    static inline TextList SingleHelp{"SingleHelp"};
    static inline TextList quizManager{"quizManager"};
    static inline TextList chatRoomMode{"chatRoomMode"};
    static inline TextList RouletteManagerText{"RouletteManagerText"};
    // Downloaded quest names begin at index 2.
    static inline TextList QuestDataText{"QuestDataText", {"0", "1"}};
    static inline TextList DefinitionOfItems{"DefinitionOfItems"};
    // Title id 0 means no title; downloaded titles begin at index 1.
    static inline TextList TitleText{"TitleText", {""}};
    static inline TextList TitleContextText{"TitleContextText", {""}};
    static inline TextList UniqueTitleText{"UniqueTitleText"};
    static inline TextList UniqueTitleContextText{"UniqueTitleContextText"};
    static inline TextList ExplainQuizText{"ExplainQuizText"};
    static inline TextList MailboxText{"MailboxText"};

    // Which Type of the text table fills which of the lists above.
    static std::span<const TextRoute> TextRoutes();
    // The list of a Type: the lists above first, then `extra` (the start-up
    // scene's own lists); null for a Type that has none.
    static TextList* ListOfType(std::string_view type, std::span<const TextRoute> extra = {});
    // Appends one row of the table to its list; false (and nothing changes)
    // for a Type without a list.
    static bool AppendTextRow(std::string_view type, std::string value, std::span<const TextRoute> extra = {});
    // Every list above back to its initial rows (before the table is read again).
    static void ResetTextLists();

    // ---- built-in match tips ----------------------------------------------------
    static const std::array<std::string_view, 20> NoticeWaiting;
    static const std::array<std::string_view, 5> NoticeExplain;
    static const std::array<std::string_view, 8> NoticeDebate;
    static const std::array<std::string_view, 2> NoticeLiarSelect;

    // ---- shared operations -------------------------------------------------------
    // The row, or "" for a missing list or row (silent: callers use it where
    // a row may be absent).
    static std::string GetSafeText(const TextList* list, int index);
    static std::string GetSafeText(const TextList& list, int index) { return GetSafeText(&list, index); }

    // The nickname character rule: Latin letters and digits on the global
    // server, those and complete Hangul syllables elsewhere. The empty text passes.
    static bool IsRegularString(std::string_view words, bool isForeign);
    // The nickname weight rule: Latin letters and digits weigh 1 per UTF-16
    // unit, everything else 2; true for a total of 4 to 16.
    static bool ByteLength(std::string_view words);

    // The tier of an LP value, 0 .. 129.
    static int BadgeSetting(int lp);
    // The decoration after a room's join line.
    static std::string JoinSystemLog(int lp);

    // The end-of-round text of the match; `jesio` is the keyword, `baboWord`
    // the fool's word.
    static std::string ResultLog(bool isLiarPicked, std::string_view selectedWord, bool isNormalsWin,
                                 std::string_view jesio, std::string_view explain, int mode,
                                 std::string_view liarNick, std::string_view spyNick, std::string_view baboWord,
                                 std::string_view voteCountResult, bool isResultLog);
    // The same without frames and vote counts.
    static std::string ShortResultLog(bool isLiarPicked, std::string_view selectedWord, bool isNormalsWin,
                                      std::string_view jesio, int mode, std::string_view liarNick,
                                      std::string_view spyNick, std::string_view baboWord, bool isResultLog);

    // Trimmed, then cut to maxLength UTF-16 units without splitting a character.
    static std::string TrimMessage(std::string_view message, int maxLength);

    // "#RRGGBB" or "#RRGGBBAA" ("#" optional, anywhere); anything else is
    // logged and gives opaque black.
    static engine::Color HexToColor(std::string_view hex);
    // "RRGGBB", upper case; channels clamped to 0 .. 1, halves rounded to even.
    static std::string ColorToHexString(const engine::Color& color);

    static std::string ConvertMinutesToHoursAndMinutes(int totalMinutes);
    static std::string ConvertMinutesToDaysHoursAndMinutes(int totalMinutes);
    // Now minus time.
    static engine::TimeSpan CalculateTimespan(const engine::DateTime& time);

    // One channel chat line: the sender's nickname and the text, shown as typed
    // (literally, whatever markup they hold).
    static void ShowChannelChat(engine::ui::Text* txt_nick, engine::ui::Text* txt_contents, std::string_view nick,
                                std::string_view contents);

    // Draws worn parts into an avatar's images (index = part type - 1), the
    // two hair shadows, the pupil and the hair mask; a later part of a type
    // replaces an earlier one. Implemented in DrawSkin.cpp.
    static void DrawSkin(std::span<const engine::Ref<engine::ui::Image>> skinsImg,
                         std::span<const engine::Ref<engine::ui::Image>> hairShadows, engine::ui::Image* pupil,
                         engine::ui::Mask* hairMask, std::span<const std::shared_ptr<SkinDataElement>> skinData,
                         bool bgReset, bool nameBGRest, engine::ui::Text* nameText);

    // Uniform shuffle (Fisher-Yates) with a generator of its own, seeded from
    // the clock unless one is handed in.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        engine::SystemRandom rng;
        Shuffle(list, rng);
    }
    template <class T>
    static void Shuffle(std::vector<T>& list, engine::SystemRandom& rng) {
        std::size_t n = list.size();
        while (n > 1) {
            const auto k = static_cast<std::size_t>(rng.Next(static_cast<int>(n)));
            --n;
            std::swap(list[k], list[n]);
        }
    }
    // As many swaps of two positions drawn with the engine's generator as
    // there are items (not uniform; a position may meet itself).
    template <class T>
    static void Shuffle(std::span<T> array) {
        const int length = static_cast<int>(array.size());
        for (int round = 0; round < length; ++round) {
            const auto a = static_cast<std::size_t>(engine::Random::Range(0, length));
            const auto b = static_cast<std::size_t>(engine::Random::Range(0, length));
            std::swap(array[a], array[b]);
        }
    }
    template <class T, std::size_t N>
    static void Shuffle(std::array<T, N>& array) {
        Shuffle(std::span<T>(array));
    }

    // ---- the signed-in player (UserData) -----------------------------------------
    // Convenience function ids tested here.
    static constexpr std::int64_t kAdPassItemId = 14;
    static constexpr std::int64_t kSuperHostItemId = 18;
    // The part types a player must wear; their names are ETCText[0..5] in this order.
    static constexpr std::array<int, 6> kEssentialSkinTypes{1, 2, 4, 5, 6, 7};
    // Account statuses of a ban: until BenEndDt, and without a shown date.
    static constexpr int kBannedUntilStatus = 2;
    static constexpr int kBannedStatus = 9;

    // GET ":7004/user/" + userId; a 200 body reads as AccountInfo (simple reader).
    static engine::Task<net::HttpResult> GetAccountData(std::int64_t userId);
    // GET ":7006/user/skin/" + userId; a bare array of parts ("[]": none), for FixJson.
    static engine::Task<net::HttpResult> GetUserSkinData(std::int64_t userId);
    // Starts GET ":7006/user/expireditem/" + own id and returns; a 200 answer
    // replaces UserData's ConFunction, and with the ad pass the banner goes.
    // Any other answer changes nothing.
    static void GetUserConFuncList();
    static bool IsAdPass();
    static bool IsSuperHost();
    // The ban test: a banned account (status 2 with the ban notice, 9
    // without) closes and drops both sockets and loads the ban scene as the
    // single scene; true when it did.
    static bool IsBan();
    // The ban notice of status 2, with the end date as the server sent it.
    static std::string BanNotice(std::string_view benEndDt);
    // Whether the worn parts cover every essential type; the text lists the
    // missing ones ("[" alone when none is missing).
    static std::pair<bool, std::string> IsEquipEssentialSkin(const MurvaleCommon::SkinData& skinData);

    // A change of the player's goods that the client decided itself:
    // POST ":7004/user/goods/" + own id + "/" + kind, the signed change in `value`.
    enum class GoodsKind { Coins = 1, Rubies = 2, Tickets = 3, LP = 4, TutorialEnd = 6 };
    static std::string GoodsOrder(GoodsKind kind);
    // `value` as a form field (the change in decimal; "0" at the end of the
    // tutorial); callback(status, body) once, success only on 200.
    static void PostGoodsChange(GoodsKind kind, std::string value,
                                std::function<void(long status, const std::string& body)> callback);
    // `value` in the JSON item-use record, the other fields 0 (the channel
    // chat's ruby charge).
    static engine::Task<net::HttpResult> PostGoodsChangeJson(GoodsKind kind, int value);

    // The development log hook; silent in release builds.
    static void PrintMessageInEditor(std::string_view msg, bool On);
};

}  // namespace MurvaleCommon

/*
 * Routes downloaded text rows into per-screen lists and turns game values into the text and
 * colours that screens show. Rows arrive through AppendTextRow, which finds the list for a type
 * name; ResetTextLists comes before a new read, or rows would pile up behind the old ones. The
 * round summaries take their labels from those lists by fixed row numbers, so they depend on the
 * table having been read and on its row order. The remaining helpers keep no state and cover
 * nickname rules, tiers, colours and durations.
 */
#include "0.Common/Murvale.h"

#include <algorithm>
#include <cstdio>

#include "Props/Multi_Option.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/ui/Text.h"

namespace MurvaleCommon {

namespace {

// The first name is the type used in the text table, which need not match the list's own name:
// "ETC" fills ETCText. ResetTextLists calls through each pointer without a null test, so keep the
// size equal to the number of rows.
constexpr std::array<TextRoute, 34> kTextRoutes{{
    {"Mode", &Murvale::mode},
    {"ShortMode", &Murvale::shortMode},
    {"RoomState", &Murvale::roomState},
    {"Item", &Murvale::ItemText},
    {"Goods", &Murvale::GoodsText},
    {"CommonText", &Murvale::commonText},
    {"CommonErrorText", &Murvale::commonErrorText},
    {"RoomOption", &Murvale::RoomOptionText},
    {"SignInScene", &Murvale::SignInSceneText},
    {"RegisterScene", &Murvale::RegisterSceneText},
    {"InitSettingScene", &Murvale::InitSettingSceneText},
    {"MultiLobbyScene", &Murvale::MultiLobbySceneText},
    {"MultiOptionScene", &Murvale::MultiOptionSceneText},
    {"FriendScene", &Murvale::FriendSceneText},
    {"IngameScene", &Murvale::IngameSceneText},
    {"MyInfoScene", &Murvale::MyInfoSceneText},
    {"NickChangeScene", &Murvale::NickChangeSceneText},
    {"QuestScene", &Murvale::QuestSceneText},
    {"ShopScene", &Murvale::ShopSceneText},
    {"ETC", &Murvale::ETCText},
    {"TutorialScene", &Murvale::TutorialSceneText},
    {"SingleScene", &Murvale::SingleSceneText},
    {"SingleHelp", &Murvale::SingleHelp},
    {"QuizManager", &Murvale::quizManager},
    {"ChatRoomMode", &Murvale::chatRoomMode},
    {"RouletteManager", &Murvale::RouletteManagerText},
    {"QuestData", &Murvale::QuestDataText},
    {"DefinitionOfItems", &Murvale::DefinitionOfItems},
    {"TitleText", &Murvale::TitleText},
    {"TitleContextText", &Murvale::TitleContextText},
    {"UniqueTitleText", &Murvale::UniqueTitleText},
    {"UniqueTitleContextText", &Murvale::UniqueTitleContextText},
    {"ExplainQuizManager", &Murvale::ExplainQuizText},
    {"MailboxManager", &Murvale::MailboxText},
}};

TextList* FindRoute(std::span<const TextRoute> routes, std::string_view type) {
    for (const auto& route : routes)
        if (route.type == type) return route.list;
    return nullptr;
}

struct JoinDecoration {
    int above;
    std::string_view text;
};

// Must stay in descending order, since JoinSystemLog takes the first row whose limit is exceeded.
// The limits are exclusive: 500 gets nothing, 501 the last row, and 25000 still the second.
constexpr std::array<JoinDecoration, 9> kJoinDecorations{{
    {25000, "❤"},
    {20000, "🤎"},
    {15000, "🖤"},
    {11000, "🤍❣"},
    {7000, "💛"},
    {4000, "🧡"},
    {2000, "💚"},
    {1000, "💙"},
    {500, "💜"},
}};

constexpr std::string_view kResultFrame = "❤💚🧡💛🤍💜";

// ShortResultLog repeats these numbers as literal rows of shortMode, [2] and [3], so renumbering a
// mode touches both places.
constexpr int kModeSpy = 2;
constexpr int kModeFool = 3;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamping first keeps the result within 0 to 255, so two hex digits. For 0.5 the product is
// 127.5, a tie that goes to the even 128, written 80.
int ToHexByte(float channel) {
    return engine::RoundHalfToEvenInt(static_cast<double>(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::span<const TextRoute> Murvale::TextRoutes() { return kTextRoutes; }

TextList* Murvale::ListOfType(std::string_view type, std::span<const TextRoute> extra) {
    // The built-in table wins: an extra route with the same type name is never reached.
    if (auto* list = FindRoute(kTextRoutes, type)) return list;
    return FindRoute(extra, type);
}

bool Murvale::AppendTextRow(std::string_view type, std::string value, std::span<const TextRoute> extra) {
    auto* list = ListOfType(type, extra);
    if (!list) return false;
    // The caller passes no row number: a row's index follows from the order of the calls, counted
    // after any initial rows, and readers such as ShortResultLog pick rows by index.
    list->Add(std::move(value));
    return true;
}

void Murvale::ResetTextLists() {
    // Lists that were handed in as extra are not reset here and keep their rows.
    for (const auto& route : kTextRoutes) route.list->Reset();
}

const std::array<std::string_view, 20> Murvale::NoticeWaiting{
    "각자의 생각 속에서 공감을 찾는 것이 머베입니다.\n내가 이해 못했다고 상대가 틀린 것이 아닙니다.",
    "라운드 끝나고 각자의 설명을 얘기하는 오답노트\n시간을 가져보세요. 서로에 대한 이해가 늘 것입니다.",
    "라이어 찾기에 실패하거나,\n라이어가 제시어를 맞힐 경우\n라이어의 승리입니다.",
    "라이어가 눈치채지 못하게 아슬아슬하게 설명하는 것이\n게임의 재미입니다.",
    "상대가 수준이 낮다고 여겨지면\n다른 방으로 떠나는게 속 편합니다.",
    "버그가 언제 어떻게 발생하는지 기억했다가\n제보해주시면 수정하는데 도움이 됩니다.",
    "모르는 제시어가 나오면 게임이\n 끝나고 검색해보세요.\n지식이 늘었다!",
    "친구들과 오프라인으로도 즐겨보세요.\n얼굴보면서 하면 더 재밌습니다.",
    "재밌게 즐기셨다면 리뷰와 평점 부탁드립니다.\n그리고 주변분들에게 홍보 부탁드립니다.",
    "게임이 초기라 부족한 부분이 많습니다.\n건의 사항은 카페에 남겨주세요.",
    "강퇴를 당하면 해당 방에 입장이 불가합니다.\n강퇴 당하지 않게 매너 플레이 해주세요.",
    "머베은 전체이용가입니다.\n어린이들도 하는 게임이니 매너 플레이 부탁드립니다.",
    "표현의 자유는 최대한 존중하나\n욕설, 정치, 분란 유발 채팅과\n방제는 신고가 들어오면 제재합니다.",
    "상대방이 욕했다고 발끈해서 욕하지 마시고\n하단 신고 버튼을 눌러주세요.",
    "신고는 신고권을 소모합니다.\n신고 남발을 막기 위해 도입했습니다.\n양해 부탁드립니다.",
    "머베은 신고 들어오면 전부 처리합니다.\n아무리 늦어도 24시간 안에 전부 처리합니다.",
    "제재의 기본 단위는 하루입니다.\n누적되면 계속 늘어납니다.",
    "모르는 사람에게 어른 대접 받으려고 하는 것은\n매우 추한 일입니다.\n모두 친구라고 생각해주세요.",
    "채팅창 높이는 상단에 있는\n설정에서 조절할 수 있습니다.",
    "방 설정 버튼을 누르면, 현재 방의 속성을 볼 수 있습니다.\n방 속성 수정은 방장만 가능합니다.",
};
const std::array<std::string_view, 5> Murvale::NoticeExplain{
    "제시어가 안 보이면, 흰 박스를 터치해보세요.",
    "제시어 설명 시간입니다.\n자기 차례 아니라고 앱을 내리면\n진행 메시지를 받지 못해 에러가 날 수 있습니다.",
    "제시어에 대해서\n꼭 정확한 설명을 할 필요는 없습니다.",
    "모르는 제시어가 나오면\n앱 내려서 검색하지 말고\n단어를 가지고 언어유희를 해보세요.",
    "초성, 제시어의 일부분, 글자 수를 설명으로 내놓으면,\n트롤링으로 제재당할 수 있습니다.",
};
const std::array<std::string_view, 8> Murvale::NoticeDebate{
    "토론 시간입니다.\n토론 시간에는 첫 설명에 대한\n추가 설명만 요구해주세요.",
    "시간 단축/연장 버튼은 오른쪽 위에 있습니다.",
    "표현의 자유는 최대한 존중하나\n욕설, 정치, 분란 유발 채팅과\n방제는 신고가 들어오면 제재합니다.",
    "머베일은 전체이용가입니다.\n어린이들도 하는 게임이니 매너 플레이 부탁드립니다.",
    "상대방이 욕했다고 발끈해서 욕하지 마시고\n하단 신고 버튼을 눌러주세요.",
    "신고는 신고권을 소모합니다.\n신고 남발을 막기 위해 도입했습니다.\n양해 부탁드립니다.",
    "모르는 사람에게 어른 대접 받으려고 하는 것은\n매우 추한 일입니다.\n모두 친구라고 생각하세요.",
    "머베은 신고 들어오면 전부 처리합니다.\n아무리 늦어도 24시간 안에 전부 처리합니다.",
};
const std::array<std::string_view, 2> Murvale::NoticeLiarSelect{
    "나의 정체가 들켰습니다!\n설명과 대화를 통해, 제시어를 유추해봅시다.",
    "제시어를 골랐으면\n버튼을 눌러 선택해주세요.",
};

std::string Murvale::GetSafeText(const TextList* list, int index) {
    // Has is asked before the cast, because a negative index would turn into a huge size_t.
    if (!list || !list->Has(index)) return "";
    return list->rows()[static_cast<std::size_t>(index)];
}

bool Murvale::IsRegularString(std::string_view words, bool isForeign) {
    return isForeign ? engine::AllLatinOrDigit(words) : engine::AllLatinDigitOrHangul(words);
}

bool Murvale::ByteLength(std::string_view words) {
    // Two Hangul syllables weigh 4 and pass, "abc" weighs 3 and fails, and one character beyond
    // 0xFFFF takes two UTF-16 units and so weighs 4. Empty text weighs 0 and fails here although
    // IsRegularString accepts it.
    int weight = 0;
    for (std::size_t pos = 0; pos < words.size();) {
        const auto d = engine::DecodeUtf8(words, pos);
        pos += static_cast<std::size_t>(d.length);
        if (d.valid && engine::IsLatinOrDigit(d.code))
            weight += 1;
        else
            weight += 2 * (d.valid && d.code > 0xFFFF ? 2 : 1);  // 2 per UTF-16 unit
    }
    return weight >= 4 && weight <= 16;
}

int Murvale::BadgeSetting(int lp) {
    // Counts the limits that are not above lp: 74 gives 0, 75 gives 1, 110 gives 2, and anything
    // from 26500 up gives 129. The binary search needs badgeLimit in ascending order.
    const auto first = std::upper_bound(badgeLimit.begin(), badgeLimit.end(), lp);
    return static_cast<int>(first - badgeLimit.begin());
}

std::string Murvale::JoinSystemLog(int lp) {
    for (const auto& d : kJoinDecorations)
        if (lp > d.above) return std::string(d.text);
    return "";
}

std::string Murvale::ShortResultLog(bool isLiarPicked, std::string_view selectedWord, bool isNormalsWin,
                                    std::string_view jesio, int mode, std::string_view liarNick,
                                    std::string_view spyNick, std::string_view baboWord, bool isResultLog) {
    std::string s;
    // Adds "[label] : value" without a line break; breaks are put in front of each later line, and
    // ResultLog adds the one ahead of its closing frame.
    auto line = [&s](const std::string& label, std::string_view value) {
        s += "[" + label + "] : ";
        s += value;
    };
    if (mode == kModeFool) {
        line(shortMode[3], liarNick);
    } else {
        line(IngameSceneText[84], liarNick);
        if (mode == kModeSpy) {
            s += "\n";
            line(shortMode[2], spyNick);
        }
    }
    s += "\n";
    line(IngameSceneText[88], jesio);
    if (isLiarPicked) {
        s += "\n";
        line(IngameSceneText[89], selectedWord);
    }
    if (mode == kModeFool) {
        s += "\n";
        line(IngameSceneText[90], baboWord);
    }
    // The closing line holds the liar label, in the spy mode also "& " and the spy label, then row
    // 91 when the normals win or row 92 when they do not.
    if (isResultLog) {
        s += "\n" + IngameSceneText[84] + " ";
        if (mode == kModeSpy) s += "& " + shortMode[2] + " ";
        s += isNormalsWin ? IngameSceneText[91] : IngameSceneText[92];
    }
    return s;
}

std::string Murvale::ResultLog(bool isLiarPicked, std::string_view selectedWord, bool isNormalsWin,
                               std::string_view jesio, std::string_view explain, int mode,
                               std::string_view liarNick, std::string_view spyNick, std::string_view baboWord,
                               std::string_view voteCountResult, bool isResultLog) {
    std::string s(kResultFrame);
    s += "\n";
    // The option is read at the time of the call, not passed in. The frame follows explain
    // directly, so a line break between them has to come from explain itself.
    if (Multi_Option::isExtraResultLog()) {
        s += explain;
        s += kResultFrame;
        s += "\n";
    }
    s += ShortResultLog(isLiarPicked, selectedWord, isNormalsWin, jesio, mode, liarNick, spyNick, baboWord,
                        isResultLog);
    s += "\n";
    s += kResultFrame;
    // Without a vote count the text ends with the frame above; otherwise the count gets a frame of
    // its own, again with no break added between them.
    if (!voteCountResult.empty()) {
        s += "\n";
        s += voteCountResult;
        s += kResultFrame;
    }
    return s;
}

std::string Murvale::TrimMessage(std::string_view message, int maxLength) {
    // Trimming comes first so that outer spaces do not use up the limit, which counts UTF-16 units
    // and not bytes: a Hangul syllable is 1 unit but 3 bytes in UTF-8.
    std::string trimmed = engine::Trim(message);
    if (engine::Utf16Length(trimmed) <= maxLength) return trimmed;
    return engine::Utf16Cut(trimmed, maxLength);
}

engine::Color Murvale::HexToColor(std::string_view hex) {
    std::string digits;
    for (char c : hex)
        if (c != '#') digits += c;
    // The length is taken after every '#' is gone, and it also keeps the loop below within the
    // four channels. Empty text passes the allHex test and is stopped only by the length.
    const bool goodLength = digits.size() == 6 || digits.size() == 8;
    const bool allHex = std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; });
    if (!goodLength || !allHex) {
        engine::Log::Error("Invalid Hex Color Code");
        return engine::Color::Black();
    }
    // Alpha starts at 1 because six digits fill only the first three channels. "#FF8000" gives
    // 255/255, 128/255, 0 and 1.
    std::array<float, 4> channels{0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 < digits.size(); ++i)
        channels[i] = static_cast<float>(HexDigit(digits[i * 2]) * 16 + HexDigit(digits[i * 2 + 1])) / 255.0f;
    return {channels[0], channels[1], channels[2], channels[3]};
}

std::string Murvale::ColorToHexString(const engine::Color& color) {
    // Six digits and the terminator take 7 bytes. Alpha is not written, so it is lost when a
    // colour goes through here and back through HexToColor.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", ToHexByte(color.r), ToHexByte(color.g), ToHexByte(color.b));
    return buf;
}

std::string Murvale::ConvertMinutesToHoursAndMinutes(int totalMinutes) {
    return engine::Format("{0} : {1}", totalMinutes / 60, totalMinutes % 60);
}

std::string Murvale::ConvertMinutesToDaysHoursAndMinutes(int totalMinutes) {
    // The remainder after whole days is split into hours and minutes, without padding: 1565
    // minutes leave 125 after one day of 1440, so the text after the line break reads "1d 2 : 5".
    return engine::Format("\n{0}d {1} : {2}", totalMinutes / 1440, (totalMinutes % 1440) / 60, totalMinutes % 60);
}

void Murvale::ShowChannelChat(engine::ui::Text* txt_nick, engine::ui::Text* txt_contents, std::string_view nick,
                              std::string_view contents) {
    engine::ui::SetLiteralText(txt_nick, nick);
    engine::ui::SetLiteralText(txt_contents, contents);
}

// Positive for a past time, negative for a future one.
engine::TimeSpan Murvale::CalculateTimespan(const engine::DateTime& time) { return engine::Clock::Now() - time; }

void Murvale::PrintMessageInEditor([[maybe_unused]] std::string_view msg, [[maybe_unused]] bool On) {
#ifndef NDEBUG
    if (On) engine::Log::Debug(msg);
#endif
}

}  // namespace MurvaleCommon

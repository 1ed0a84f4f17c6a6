#pragma once
// Every scene of the game by name, in build order. The position in
// `kBuildOrder` is the scene's build index and its order of registration
// (`app::RegisterGameScenes` walks this list), so code that loads a scene
// by name or by index and the tests all use these constants.
#include <array>
#include <cstddef>
#include <string_view>

namespace scenes {

// start-up and sign-in
inline constexpr const char* Init = "Init";  // build index 0: start-up and every restart
inline constexpr const char* SignIn = "SignIn";
inline constexpr const char* Register = "Register";
// multiplayer entry
inline constexpr const char* Multi_Lobby = "Multi_Lobby";
inline constexpr const char* Multi_InitSetting = "Multi_InitSetting";
inline constexpr const char* Single = "Single";
inline constexpr const char* Multi_BanPage = "Multi_BanPage";
// lobby side scenes
inline constexpr const char* Multi_Lobby_MakeRoom = "Multi_Lobby_MakeRoom";
inline constexpr const char* Multi_Option = "Multi_Option";
inline constexpr const char* Multi_MyInfo = "Multi_MyInfo";
inline constexpr const char* Multi_NickChange = "Multi_NickChange";
inline constexpr const char* Multi_SpecialNickChange = "Multi_SpecialNickChange";
inline constexpr const char* Multi_Friend = "Multi_Friend";
inline constexpr const char* Multi_Message = "Multi_Message";
inline constexpr const char* Multi_MessageSend = "Multi_MessageSend";
inline constexpr const char* Multi_Mailbox = "Multi_Mailbox";
inline constexpr const char* Multi_Quest = "Multi_Quest";
inline constexpr const char* Multi_Shop = "Multi_Shop";
inline constexpr const char* Multi_Roulette = "Multi_Roulette";
inline constexpr const char* Multi_Ranking = "Multi_Ranking";
inline constexpr const char* Multi_TierNotice = "Multi_TierNotice";
inline constexpr const char* Multi_UserInfo = "Multi_UserInfo";
inline constexpr const char* Multi_UserTitle = "Multi_UserTitle";
inline constexpr const char* Multi_UserStamp = "Multi_UserStamp";
inline constexpr const char* Multi_Tutorial = "Multi_Tutorial";
// the match and its side scenes
inline constexpr const char* Multi_Ingame = "Multi_Ingame";
inline constexpr const char* Multi_Ingame_RoomOption = "Multi_Ingame_RoomOption";
inline constexpr const char* Multi_Ingame_Report = "Multi_Ingame_Report";
inline constexpr const char* Multi_UserKick = "Multi_UserKick";
// other play modes
inline constexpr const char* Multi_TalkOnly = "Multi_TalkOnly";
inline constexpr const char* Multi_TalkOnly_RoomOption = "Multi_TalkOnly_RoomOption";
inline constexpr const char* Multi_ExplainQuiz = "Multi_ExplainQuiz";
inline constexpr const char* HowToPlay = "HowToPlay";
inline constexpr const char* MINIGAME_2020 = "MINIGAME_2020";

// Build order: index = build index = order of registration. Append new
// scenes at the end; moving one changes every later index.
inline constexpr std::array kBuildOrder = {
    Init,
    SignIn,
    Register,
    Multi_Lobby,
    Multi_InitSetting,
    Single,
    Multi_BanPage,
    Multi_Lobby_MakeRoom,
    Multi_Option,
    Multi_MyInfo,
    Multi_NickChange,
    Multi_SpecialNickChange,
    Multi_Friend,
    Multi_Message,
    Multi_MessageSend,
    Multi_Mailbox,
    Multi_Quest,
    Multi_Shop,
    Multi_Roulette,
    Multi_Ranking,
    Multi_TierNotice,
    Multi_UserInfo,
    Multi_UserTitle,
    Multi_UserStamp,
    Multi_Tutorial,
    Multi_Ingame,
    Multi_Ingame_RoomOption,
    Multi_Ingame_Report,
    Multi_UserKick,
    Multi_TalkOnly,
    Multi_TalkOnly_RoomOption,
    Multi_ExplainQuiz,
    HowToPlay,
    MINIGAME_2020,
};

// The build index of a scene name, or -1 for a name that is not a scene.
constexpr int BuildIndex(std::string_view name) {
    for (std::size_t i = 0; i < kBuildOrder.size(); ++i)
        if (name == kBuildOrder[i]) return static_cast<int>(i);
    return -1;
}

static_assert(BuildIndex(Init) == 0, "start-up must be build index 0");
static_assert(
    [] {
        for (std::size_t i = 0; i < kBuildOrder.size(); ++i)
            if (BuildIndex(kBuildOrder[i]) != static_cast<int>(i)) return false;
        return true;
    }(),
    "a scene name is listed twice");

}  // namespace scenes

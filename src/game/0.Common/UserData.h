#pragma once
// The single holder of the signed-in player: the account, the active
// convenience functions, owned consumables and skin parts, the room
// server's subjects, the room being joined and the locally blocked players.
// Kept across scene changes; the newest holder to start takes over.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "0.Common/Records.h"
#include "engine/Object.h"

class UserData : public engine::Component {
public:
    using AccountInfo = MurvaleCommon::AccountInfo;
    using ConFunctionData = MurvaleCommon::ConFunctionData;
    using UserOwnItemDataElement = MurvaleCommon::UserOwnItemDataElement;
    using SkinData = MurvaleCommon::SkinData;
    using SubjectData = MurvaleCommon::SubjectData;

    // The stored blocked ids, decimal, joined by ",".
    static constexpr std::string_view kBlockedUsersKey = "blockedUsers";

    AccountInfo info;
    ConFunctionData ConFunction;
    std::vector<UserOwnItemDataElement> items;
    SkinData userSkinData;
    SubjectData subjects;
    std::string roomID;
    // User ids (not nicknames) of the blocked players.
    std::vector<std::int64_t> blockedUserNicks;

    // The holder that started last; null before any did.
    static UserData* Instance();
    // The signed-in player's id; 0 while no holder has started.
    static std::int64_t OwnId();

    // The first owned consumable with that item id, or a new one with Qty 0
    // (the list is left as it is).
    UserOwnItemDataElement Item(int itemId) const;
    void ConvertRoomData(std::string id) { roomID = std::move(id); }

    // "12,,34" -> 12, 34: empty and unreadable elements are skipped.
    static std::vector<std::int64_t> ParseBlockedUsers(std::string_view stored);

    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<UserData> instance_;
};

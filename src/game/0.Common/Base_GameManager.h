#pragma once
// What every multiplayer room's controller shares: the room record and the
// host flag, the seats, the queued display of lobby channel chat inside the
// room (one line at a time, each for ten seconds), and the room-socket
// messages any room sends: kick start, kick vote, super kick and the super
// host's notice.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "0.Common/ChannelChatReceiver.h"
#include "0.Common/Payloads.h"
#include "0.Common/Records.h"
#include "engine/DateTime.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"

class IngameUserSlot;
class SuperHostManager;

class Base_GameManager : public engine::Component {
public:
    using SkinList = std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>>;

    // How long one channel chat line stays on the room's panel.
    static constexpr double kChannelChatSeconds = 10;
    static constexpr int kSuperHostNoticeLength = 512;

    // The settings panel shows (true) or hides the tier badges of every seat.
    static inline engine::Event<bool> SLOT_TIER_ONOFF;

    MurvaleCommon::RoomDataElement currentRoomData;
    bool isHost = false;
    std::vector<engine::Ref<IngameUserSlot>> userSlots;
    engine::Ref<IngameUserSlot> infoUserSlot;  // whose player information was opened last
    engine::Ref<engine::ui::RawImage> minigameDisplay;
    std::deque<MurvaleCommon::IngameChannelChatMSG> channelChatQueue;
    bool isChannelChatBeingDisplayed = false;
    engine::Ref<ChannelChatReceiver> receiver_chChat;
    engine::DateTime kickDateTime;  // the default: never
    std::string kickUserNick;
    engine::Ref<SuperHostManager> superHostManager;

    // The seats (the talk-only room's are userSlots; the match has its own).
    virtual std::vector<engine::Ref<IngameUserSlot>> GetUserSlots() { return userSlots; }
    // Queues one lobby channel chat line; starts the display when none runs.
    virtual void ReceiveChannelChat(std::string_view nick, std::string_view contents, SkinList skinData);
    // Shows the line, then every line queued meanwhile, each for ten seconds;
    // hides the panel when the queue is empty.
    virtual engine::Task<void> ShowChannelChat(MurvaleCommon::IngameChannelChatMSG message);

    // Loads the named scene over the room.
    void LoadSceneBystring(const std::string& sceneName);
    // The lobby opens its channel-chat send panel over the room.
    void OpenChannelChatExtensionPanel();
    // Host only: a kick vote against that member ("FORCE_OUT").
    void StartUserKick(std::int64_t toBeKickedUser);
    // Host only: the super host's kick ("CHAT" "SUPER_KICK").
    void SendSuperKick(std::int64_t toBeKickedUser);
    // The stored greeting, trimmed and cut to 512; nothing when empty.
    void SendSuperHostNotice();
    // The notice panel: editable for the host holding the super host
    // function, read-only for everyone else.
    void OpenHostNotice();
    // The member with the host flag in the room record is this sender; the
    // privileged room messages are acted on only from him.
    bool IsCurrentHost(std::int64_t senderId) const;
    // Agree or deny in a kick vote ("VOTE_FORCE_OUT").
    void SendOpinion(bool value);

    // One message on the room socket from this player, written with its
    // code's writer; false when the socket is not open.
    template <class T>
    bool SendToRoom(std::string code, T payload) {
        return SendRoomText(MurvaleCommon::WriteRoomMessage(std::move(code), std::move(payload), OwnUserId()));
    }
    static bool SendRoomText(const std::string& text);
    static std::int64_t OwnUserId();

    void OnDestroy() override;

private:
    void Display(const MurvaleCommon::IngameChannelChatMSG& message);
};

#pragma once
// What every multiplayer room's controller shares: the room record and the
// host flag, the seats, and the queued display of lobby channel chat inside
// the room (one line at a time, each for ten seconds).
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

class Base_GameManager : public engine::Component {
public:
    using SkinList = std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>>;

    // How long one channel chat line stays on the room's panel.
    static constexpr double kChannelChatSeconds = 10;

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

    // The seats (the talk-only room's are userSlots; the match has its own).
    virtual std::vector<engine::Ref<IngameUserSlot>> GetUserSlots() { return userSlots; }
    // Queues one lobby channel chat line; starts the display when none runs.
    virtual void ReceiveChannelChat(std::string_view nick, std::string_view contents, SkinList skinData);
    // Shows the line, then every line queued meanwhile, each for ten seconds;
    // hides the panel when the queue is empty.
    virtual engine::Task<void> ShowChannelChat(MurvaleCommon::IngameChannelChatMSG message);

    void OnDestroy() override;

private:
    void Display(const MurvaleCommon::IngameChannelChatMSG& message);
};

#pragma once
// One channel chat line with its sender's avatar (the lobby's latest line,
// and the rooms' channel chat panel).
#include <string>
#include <string_view>

#include "0.Common/Base_UserSlot.h"
#include "engine/ui/Builders.h"

class ChannelChatReceiver : public engine::Component {
public:
    engine::Ref<engine::GameObject> GO_ChannelChat;  // the panel
    engine::Ref<engine::ui::Text> txt_ChannelChatNick;
    engine::Ref<engine::ui::Text> txt_ChannelChat;
    engine::Ref<Base_UserSlot> userSkinSlot;

    // n: the sender's nickname, c: the line. The avatar is drawn without a
    // name; the nickname goes to the line's own label.
    void ReceiveChannelChat(std::string_view n, std::string_view c, Base_UserSlot::SkinParts sd);
};

// A receiver on an object named `name` under `parent`, `width` wide: the
// sender's avatar at the left, the nickname above the line beside it; the
// object is the receiver's panel.
ChannelChatReceiver* MakeChannelChatReceiver(engine::GameObject* parent, std::string name,
                                             const engine::ui::Place& place, float width);

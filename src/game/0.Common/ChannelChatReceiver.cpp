/*
 * Shows one channel chat line beside its sender's avatar, and builds the panel with its references
 * wired to the parts it creates.
 */
#include "0.Common/ChannelChatReceiver.h"

#include "0.Common/Murvale.h"

void ChannelChatReceiver::ReceiveChannelChat(std::string_view n, std::string_view c, Base_UserSlot::SkinParts sd) {
    if (auto* slot = userSkinSlot.Get()) slot->SkinSetting(sd, "");
    MurvaleCommon::Murvale::ShowChannelChat(txt_ChannelChatNick.Get(), txt_ChannelChat.Get(), n, c);
}

ChannelChatReceiver* MakeChannelChatReceiver(engine::GameObject* parent, std::string name,
                                             const engine::ui::Place& place, float width) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* object = &MakeRect(parent, std::move(name), place)->gameObject();
    auto* receiver = object->AddComponent<ChannelChatReceiver>();
    receiver->GO_ChannelChat = object->SelfRef();
    receiver->userSkinSlot =
        RefOf<Base_UserSlot>(MakeUserSlot(object, "userSkinSlot", Place::At({0, 0.5f}, {8, 0}, {96, 96}, {0, 0.5f})));
    // Drawing a skin enables the name plate image again each time, so the whole object is switched
    // off instead, which also hides the name label under it.
    receiver->userSkinSlot->skinImages[14]->gameObject().SetActive(false);
    // The avatar ends at 8 + 96 = 104, so text starts 12 further on; at width 600 the labels are
    // 470 wide and end 14 short of the edge.
    MakeLabel(object, MURVALE_FIELD(receiver, txt_ChannelChatNick), theme.small.Colored(Rgb(255, 235, 4)),
              Place::At({0, 1}, {116, -4}, {width - 130, 36}, {0, 1}));
    MakeLabel(object, MURVALE_FIELD(receiver, txt_ChannelChat), theme.small.Colored(theme.textOnButton),
              Place::At({0, 0}, {116, 4}, {width - 130, 64}, {0, 0}));
    return receiver;
}

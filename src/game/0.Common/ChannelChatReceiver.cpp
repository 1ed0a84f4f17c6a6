#include "0.Common/ChannelChatReceiver.h"

#include "0.Common/Murvale.h"

void ChannelChatReceiver::ReceiveChannelChat(std::string_view n, std::string_view c, Base_UserSlot::SkinParts sd) {
    if (auto* slot = userSkinSlot.Get()) slot->SkinSetting(sd, "");
    MurvaleCommon::Murvale::ShowChannelChat(txt_ChannelChatNick.Get(), txt_ChannelChat.Get(), n, c);
}

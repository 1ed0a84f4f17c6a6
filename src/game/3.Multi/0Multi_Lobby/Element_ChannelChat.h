#pragma once
// One line of the lobby's channel log: the sender's avatar, nickname and text.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "0.Common/Murvale.h"
#include "0.Common/Records.h"
#include "engine/Object.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class Element_ChannelChat : public engine::Component {
public:
    std::array<engine::Ref<engine::ui::Image>, MurvaleCommon::Murvale::SkinCount> skinsImg;
    std::array<engine::Ref<engine::ui::Image>, 2> hairShadows;
    engine::Ref<engine::ui::Image> pupilImg;
    engine::Ref<engine::ui::Mask> hairMask;
    engine::Ref<engine::ui::Text> txt_nickname;
    engine::Ref<engine::ui::Text> txt_chat;

    // Writes the nickname and the text as typed and draws the worn parts;
    // the avatar shows once it is drawn.
    void Set(const std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>>& skinData, std::string_view nickname,
             std::string_view contents);

    // The line template of the log: an avatar (hidden until drawn) beside
    // the nickname over the text.
    static engine::ui::Template MakeTemplate(float width);
};

/*
 * Builds one line of the channel log in code and fills it with a sender's look, nickname and text.
 * MakeTemplate returns a function that creates the row under a given parent and stores the created
 * parts in the component's references. Set draws through those references later, so the template
 * has to run first.
 */
#include "3.Multi/0Multi_Lobby/Element_ChannelChat.h"

#include "0.Common/Base_UserSlot.h"

using MurvaleCommon::Murvale;

void Element_ChannelChat::Set(const std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>>& skinData,
                              std::string_view nickname, std::string_view contents) {
    Murvale::ShowChannelChat(txt_nickname.Get(), txt_chat.Get(), nickname, contents);
    Murvale::DrawSkin(skinsImg, hairShadows, pupilImg.Get(), hairMask.Get(), skinData, true, false, nullptr);
    // The object switched on is the pupil's direct parent, reached through the pupil because the
    // line keeps no reference to the avatar itself.
    if (auto* pupil = pupilImg.Get())
        if (auto* container = pupil->gameObject().parent()) container->SetActive(true);
}

engine::ui::Template Element_ChannelChat::MakeTemplate(float width) {
    return [width](engine::GameObject* parent) -> engine::GameObject* {
        using namespace engine::ui;
        constexpr float kHeight = 130;
        const Theme& theme = CurrentTheme();
        auto* row = &MakeRect(parent, "Element_ChannelChat", Place::At({0, 1}, {0, 0}, {width, kHeight}, {0, 1}))
                         ->gameObject();
        auto* line = row->AddComponent<Element_ChannelChat>();
        auto* avatar = MakeUserSlot(row, "avatar", Place::At({0, 0.5f}, {10, 0}, {110, 110}, {0, 0.5f}));
        avatar->skinImages[14]->gameObject().SetActive(false);  // no name plate in the log
        line->skinsImg = avatar->skinImages;
        line->hairShadows = avatar->hairShadows;
        line->pupilImg = avatar->pupil;
        line->hairMask = avatar->hairMask;
        avatar->gameObject().SetActive(false);
        MakeLabel(row, MURVALE_FIELD(line, txt_nickname), theme.small.Colored(Rgb(255, 235, 4)),
                  Place::At({0, 1}, {135, -8}, {width - 150, 40}, {0, 1}));
        // Both labels start at 135, past the avatar's right edge at 120. The nickname takes 8 to
        // 48 from the top and this label 8 to 82 from the bottom; in a height of 130 they meet
        // without overlapping.
        MakeLabel(row, MURVALE_FIELD(line, txt_chat), theme.body.Colored(theme.textOnBackground),
                  Place::At({0, 0}, {135, 8}, {width - 150, 74}, {0, 0}));
        return row;
    };
}

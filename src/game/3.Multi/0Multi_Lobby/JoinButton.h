#pragma once
// One row of the lobby's room list: a room's name, mode, state, lock, fill
// and host. A tap opens the room's entry panel.
#include <optional>
#include <string>

#include "0.Common/Records.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class JoinButton : public engine::ui::Selectable, public engine::ui::PointerClickHandler {
public:
    static constexpr float kHeight = 150;

    engine::Ref<engine::ui::Text> titleText, playerCountText, stateText, hostText, modeText;
    engine::Ref<engine::ui::Image> lockImage, notWaitingImg, fullImg, modeImg;
    engine::ui::UiEvent<> onClick;
    std::string roomID;
    std::optional<MurvaleCommon::RoomDataElement> selectedRoom;

    // Shows the room, or hides the button when there is none.
    void JoinButtonSetting(const MurvaleCommon::RoomDataElement* roomData);

    const char* Kind() const override { return "Button"; }
    void OnPointerClick(engine::ui::PointerEventData& data) override;
    void OnDestroy() override;

    // The row template, as wide as the list.
    static engine::ui::Template MakeTemplate(float width);
};

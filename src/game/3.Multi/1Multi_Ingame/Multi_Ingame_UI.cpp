#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"

#include <string>

#include "0.Common/UserData.h"
#include "engine/ui/Builders.h"

void Multi_Ingame_UI::RoomIDSetting(std::int64_t gameSequence) {
    auto* user = UserData::Instance();
    if (auto* text = txt_roomID.Get())
        engine::ui::SetPlayerText(text, "ID : " + (user ? user->roomID : std::string()) + "(" +
                                            std::to_string(gameSequence) + ")");
}

void Multi_Ingame_UI::SetTimerText(int value) {
    if (auto* text = timerText.Get()) text->text = std::to_string(value) + "s";
}

void Multi_Ingame_UI::TimerTextClear() {
    if (auto* text = timerText.Get()) text->text.clear();
}

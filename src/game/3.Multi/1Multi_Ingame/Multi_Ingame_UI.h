#pragma once
#include <cstdint>

#include "engine/Object.h"
#include "engine/ui/Text.h"

class Multi_Ingame;

// The match screen's widgets.
class Multi_Ingame_UI : public engine::Component {
public:
    engine::Ref<Multi_Ingame> manager;
    engine::Ref<engine::ui::Text> txt_roomID;
    engine::Ref<engine::ui::Text> timerText;

    // "ID : " + the room being joined + "(" + gameSequence + ")".
    void RoomIDSetting(std::int64_t gameSequence);
    // The timer label: the seconds followed by "s", or nothing.
    void SetTimerText(int value);
    void TimerTextClear();
};

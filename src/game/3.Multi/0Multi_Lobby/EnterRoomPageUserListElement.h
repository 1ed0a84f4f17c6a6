#pragma once
// One member row of the room entry panel: nickname and tier badge.
#include <string>

#include "engine/Object.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Text.h"

class Badge;

class EnterRoomPageUserListElement : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txt_id;
    engine::Ref<Badge> badge;

    // Writes the nickname, sets the badge and shows the row.
    void Set(const std::string& nick, int lp);
    // Empties the text and hides the row.
    void Off();

    static EnterRoomPageUserListElement* Make(engine::GameObject* parent, engine::ui::Name name,
                                              const engine::ui::Place& place);
};

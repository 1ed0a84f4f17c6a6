#pragma once
// One line of a room's chat log: the sender's small character in its avatar
// box, the sender label and the line. It has no behaviour of its own; the
// log fills it.
#include <array>
#include <string>

#include "0.Common/Murvale.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

class ChatPrefab : public engine::Component {
public:
    std::array<engine::Ref<engine::ui::Image>, MurvaleCommon::Murvale::SkinCount> userSkins;
    std::array<engine::Ref<engine::ui::Image>, 2> hairShadows;
    engine::Ref<engine::ui::Image> pupil;
    engine::Ref<engine::ui::Mask> hairMask;
    engine::Ref<engine::GameObject> skinsParent;  // its parent is the avatar box
    engine::Ref<engine::ui::Text> chatText;
    // order number, ".", nickname and the sender's id in a zero-size span
    engine::Ref<engine::ui::Text> idText;
    engine::Ref<engine::ui::HorizontalLayoutGroup> layout;

    // The avatar box, hidden for grouped, spacer and system lines.
    engine::GameObject* avatarBox() const;
};

// The two line templates of a log: a player's line, and an observer's line
// (its text right-aligned).
engine::ui::Template ChatPrefabTemplate(bool observer);

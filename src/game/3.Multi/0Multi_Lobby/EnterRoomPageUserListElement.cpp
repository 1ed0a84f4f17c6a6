/*
 * Builds a member row in code and switches it between filled and hidden, so one row object can be
 * reused for different members. Make wires the badge and label references that Set and Off use,
 * and both skip a part whose reference is empty.
 */
#include "3.Multi/0Multi_Lobby/EnterRoomPageUserListElement.h"

#include "Props/Badge.h"

using namespace engine::ui;

void EnterRoomPageUserListElement::Set(const std::string& nick, int lp) {
    if (auto* text = txt_id.Get()) SetPlayerText(text, nick);
    if (auto* b = badge.Get()) b->Set(lp, 0, 0);
    gameObject().SetActive(true);
}

void EnterRoomPageUserListElement::Off() {
    if (auto* text = txt_id.Get()) text->text.clear();
    gameObject().SetActive(false);
}

EnterRoomPageUserListElement* EnterRoomPageUserListElement::Make(engine::GameObject* parent, Name name,
                                                                 const Place& place) {
    auto* rect = MakeRect(parent, name.str(), place);
    auto* row = name.Bind(rect->gameObject().AddComponent<EnterRoomPageUserListElement>());
    auto* root = &rect->gameObject();
    auto* badgeRect = MakeRect(root, "badge", Place::At({0, 0.5f}, {10, 0}, {60, 60}, {0, 0.5f}));
    auto* b = badgeRect->gameObject().AddComponent<Badge>();
    b->badgeImg = RefOf(MakeImage(&badgeRect->gameObject(), "badgeImg", nullptr, Place::Fill()));
    // The insets of 16 on each side leave the star 28 by 28 in the middle of the 60 by 60 badge.
    b->centerStarObject =
        RefOf(MakeImage(&badgeRect->gameObject(), "centerStarObject", nullptr, Place::Fill(16, 16, 16, 16)));
    row->badge = RefOf(b);
    // The left inset of 80 clears the badge, which ends at 70.
    row->txt_id = RefOf(MakeLabel(root, "txt_id", CurrentTheme().small, Place::Fill(80, 0, 0, 0)));
    return row;
}

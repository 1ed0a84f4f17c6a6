/*
 * Draws one room as a list row and reports taps on it through onClick. MakeTemplate builds the row
 * with its marks hidden, and JoinButtonSetting then fills it from a room record, which can be
 * repeated on the same row with new data. The row keeps the room's id and a copy of the record, so
 * a click listener can tell which room was tapped.
 */
#include "3.Multi/0Multi_Lobby/JoinButton.h"

#include "0.Common/Murvale.h"

using MurvaleCommon::Murvale;
using engine::ui::Rgb;

namespace {

// roomState rows of the round statuses
int StateRow(const std::string& gameStatus) {
    struct Row {
        const char* status;
        int row;
    };
    static constexpr Row kRows[] = {{"GAME_NONE", 1},        {"GAME_EXPLAIN", 2},     {"GAME_TALK", 3},
                                    {"GAME_VOTE", 4},        {"GAME_LIAR_SELECT", 5}, {"GAME_RESULT", 6}};
    for (const auto& r : kRows)
        if (gameStatus == r.status) return r.row;
    // No match is a normal result: the caller then prints the status text itself.
    return -1;
}

void Show(const engine::Ref<engine::ui::Image>& image, bool shown) {
    if (auto* i = image.Get()) i->gameObject().SetActive(shown);
}

}  // namespace

void JoinButton::JoinButtonSetting(const MurvaleCommon::RoomDataElement* roomData) {
    // Without a room only the visibility changes; roomID and selectedRoom keep their last values.
    if (!roomData) {
        gameObject().SetActive(false);
        return;
    }
    const auto& room = *roomData;
    const int clients = static_cast<int>(room.clients.size());
    // player text: shown as typed
    engine::ui::SetPlayerText(titleText.Get(), room.name);
    engine::ui::SetPlayerText(hostText.Get(), room.masterNickname);
    if (auto* t = playerCountText.Get()) t->text = std::to_string(clients) + "/" + std::to_string(room.limit);

    const bool waiting = room.gameStatus == "GAME_NONE";
    if (auto* t = stateText.Get()) {
        int row = StateRow(room.gameStatus);
        // Kicking is a room status, not a round status, so it is tested apart and replaces
        // whatever row the round gave, even -1. The text colour below still follows the round
        // status alone.
        if (room.roomStatus == "KICKING") row = 4;
        if (row >= 0)
            t->text = Murvale::GetSafeText(Murvale::roomState, row);
        else
            engine::ui::SetLiteralText(t, room.gameStatus);  // a status of the server's, not of the table
        t->color = waiting ? Rgb(68, 208, 109) : Rgb(216, 50, 55);
    }
    Show(notWaitingImg, !waiting);
    // The mark needs an exact match: with a limit of 8 it shows at 8 clients and not at 7.
    Show(fullImg, room.limit == clients);

    if (auto* image = modeImg.Get()) {
        switch (room.gameMode) {
            case 0: image->color = Rgb(30, 58, 82); break;
            case 1: image->color = Rgb(68, 165, 157); break;
            case 2: image->color = Rgb(196, 0, 69); break;
            case 3: image->color = Rgb(218, 164, 45); break;
            default: break;  // the template's colour
        }
    }
    // The chat-only label needs both the option and a presentQty of 1; any other combination is
    // named by its game mode.
    if (auto* t = modeText.Get())
        t->text = room.optionJustChat && room.presentQty == 1 ? Murvale::GetSafeText(Murvale::chatRoomMode, 1)
                                                              : Murvale::GetSafeText(Murvale::shortMode, room.gameMode);

    roomID = room.id;
    Show(lockImage, !room.password.empty());
    // This is a copy of the whole record, so the row does not depend on the caller's list, which
    // the lobby replaces with each fetch.
    selectedRoom = room;
    gameObject().SetActive(true);
}

void JoinButton::OnPointerClick(engine::ui::PointerEventData&) {
    if (!TakesInput()) return;
    onClick.Invoke();
}

void JoinButton::OnDestroy() { onClick.RemoveAllListeners(); }

engine::ui::Template JoinButton::MakeTemplate(float width) {
    return [width](engine::GameObject* parent) -> engine::GameObject* {
        using namespace engine::ui;
        const Theme& theme = CurrentTheme();
        auto* background = MakePanel(parent, "JoinButton", Place::At({0, 1}, {0, 0}, {width, kHeight}, {0, 1}));
        auto* row = &background->gameObject();
        auto* button = row->AddComponent<JoinButton>();
        button->targetGraphic = background->SelfRef<Graphic>();

        auto* mode = MakeImage(row, MURVALE_FIELD(button, modeImg), nullptr,
                               Place::At({0, 0.5f}, {16, 0}, {150, 118}, {0, 0.5f}), theme.background);
        // With the tile out of raycasts, a tap on it falls through to the row's background, the
        // graphic the button is tied to.
        mode->raycastTarget = false;
        mode->cornerRadius = 12;
        MakeLabel(&mode->gameObject(), MURVALE_FIELD(button, modeText),
                  theme.small.Colored(theme.textOnButton).Aligned(TextAnchor::MiddleCenter), Place::Fill(4, 0, 4, 0));
        // The texts start at 186, 20 past the mode tile, and end at width - 274, which leaves 14
        // before the state label that begins at width - 260.
        MakeLabel(row, MURVALE_FIELD(button, titleText), theme.body,
                  Place::At({0, 1}, {186, -14}, {width - 460, 60}, {0, 1}));
        MakeLabel(row, MURVALE_FIELD(button, hostText), theme.small.Colored(Rgb(110, 116, 126)),
                  Place::At({0, 0}, {186, 14}, {width - 460, 50}, {0, 0}));
        MakeLabel(row, MURVALE_FIELD(button, stateText), theme.small.Aligned(TextAnchor::MiddleRight),
                  Place::At({1, 1}, {-20, -14}, {240, 50}, {1, 1}));
        MakeLabel(row, MURVALE_FIELD(button, playerCountText), theme.body.Aligned(TextAnchor::MiddleRight),
                  Place::At({1, 0}, {-20, 14}, {160, 56}, {1, 0}));
        // The marks sit side by side at the lower right, 40 wide and 50 apart, so 10 stays free
        // between them. The first ends 16 left of the player count, which spans 20 to 180 from the
        // right edge. A radius of half the size makes them round.
        auto mark = [&](Name name, Color color, float x) {
            auto* image = MakeImage(row, std::move(name), nullptr, Place::At({1, 0}, {x, 22}, {40, 40}, {1, 0}), color);
            image->raycastTarget = false;
            image->cornerRadius = 20;
            image->gameObject().SetActive(false);
        };
        mark(MURVALE_FIELD(button, lockImage), Rgb(120, 126, 136), -196);
        mark(MURVALE_FIELD(button, notWaitingImg), Rgb(216, 50, 55), -246);
        mark(MURVALE_FIELD(button, fullImg), Rgb(218, 164, 45), -296);
        return row;
    };
}

#pragma once
// The liar match's controller. For now it holds the match's static events,
// which the seats and the match widgets follow; the room logic derives from
// the shared room base.
#include <cstdint>

#include "0.Common/Base_GameManager.h"
#include "engine/Event.h"

class Multi_Ingame : public Base_GameManager {
public:
    // This client is (true) or is not (false) the host.
    static inline engine::Event<bool> BECOME_HOST;
    // (show, interactable): every seat shows or hides its explanation
    // balloon; interactable balloons are the vote targets.
    static inline engine::Event<bool, bool> SHOW_OR_HIDE_HINT;
    // (timeButtons, hintButtons)
    static inline engine::Event<bool, bool> INGAME_BTN_ONOFF;
    // (userId, ready): the ready mark of that member's seat, of every seat
    // for user id -1.
    static inline engine::Event<std::int64_t, bool> SLOT_READY;
};

#pragma once
// The roulette and gacha screen. For now only its event: raised after every
// draw, gacha and pick, so the lobby reloads the account and owned items.
#include "engine/Event.h"

class Multi_Roulette_Manager {
public:
    static inline engine::Event<> AFTER_ROULETTE;
};

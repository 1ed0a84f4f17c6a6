#pragma once
// Small pieces both halves of the match round use: the match's text rows,
// player text quoted for a line that keeps its own markup, effects and
// showing objects.
#include <string>
#include <string_view>

#include "0.Common/Murvale.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"

namespace ingameround {

inline const std::string& Line(int index) { return MurvaleCommon::Murvale::IngameSceneText[index]; }

// Player text (nicknames, explanations, picks) inside a rich-text line.
inline std::string Quoted(std::string_view playerText) { return engine::ui::EscapeRichText(playerText); }

inline void Effect(std::string_view name) {
    if (auto* sound = SoundManager::instance.Get()) sound->PlaySFX(name);
}

inline void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

}  // namespace ingameround

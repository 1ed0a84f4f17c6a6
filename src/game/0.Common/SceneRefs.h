#pragma once
// Setters for a scene's optional references: a missing object is skipped, so a
// scene built without one of its parts still runs.

#include <string>
#include <utility>

#include "engine/Object.h"

namespace MurvaleCommon {

template <class R>
void SetText(const R& label, std::string text) {
    if (auto* t = label.Get()) t->text = std::move(text);
}

inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

}  // namespace MurvaleCommon

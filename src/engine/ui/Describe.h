#pragma once
// What the automation console's `tree` and `get` show of a widget.
#include <functional>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

struct WidgetInfo {
    // The most specific kind: "InputField", "Toggle", "Button", a custom
    // selectable's own kind, "ScrollRect", "RawImage", "Image", "Text",
    // "Panel" (a bare rectangle) or "Object".
    std::string kind;
    std::string name;
    std::string path;
    bool active = false;                 // active in the hierarchy
    std::optional<bool> interactable;    // controls only
    std::optional<std::string> text;     // visible text, input text, or a control's label
    std::optional<bool> isOn;            // toggles
    std::optional<float> fillAmount;     // filled images
    std::optional<Rect> rect;            // on screen
};

WidgetInfo Describe(const GameObject& object);
// Depth-first in sibling order, inactive objects included; depth 0 is
// `root`. The visitor returns false to skip the object's children.
void VisitWidgets(const GameObject& root, const std::function<bool(const GameObject&, int depth)>& visit);

}  // namespace engine::ui

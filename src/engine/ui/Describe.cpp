/*
 * Takes a read-only snapshot of one object by probing which components it carries, and walks a
 * tree of objects for a caller's visitor. Describe leaves an optional field empty when the object
 * has nothing to fill it. VisitWidgets passes each object to the visitor, whose answer decides
 * whether the walk goes deeper.
 */
#include "engine/ui/Describe.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

WidgetInfo Describe(const GameObject& o) {
    WidgetInfo info;
    info.name = o.name();
    info.path = o.Path();
    info.active = o.activeInHierarchy() && !o.IsDestroyed();
    auto* selectable = o.GetComponent<Selectable>();
    auto* text = o.GetComponent<Text>();
    // Order decides the kind: the first match wins, so a specific test must stay above a broader
    // one. An object with both a ScrollRect and an Image reports "ScrollRect".
    if (auto* field = o.GetComponent<InputField>()) {
        info.kind = field->Kind();
        info.text = field->text();
    } else if (selectable) {
        info.kind = selectable->Kind();
        if (auto* label = o.GetComponentInChildren<Text>()) info.text = label->PlainText();
    } else if (o.GetComponent<ScrollRect>()) {
        info.kind = "ScrollRect";
    } else if (o.GetComponent<RawImage>()) {
        info.kind = "RawImage";
    } else if (o.GetComponent<Image>()) {
        info.kind = "Image";
    } else if (text) {
        info.kind = "Text";
    } else {
        info.kind = RectOf(&o) ? "Panel" : "Object";
    }
    // Only fills a gap: an input's text, even when empty, already counts as set.
    if (text && !info.text) info.text = text->PlainText();
    if (selectable) info.interactable = selectable->IsInteractable();
    if (auto* toggle = o.GetComponent<Toggle>()) info.isOn = toggle->isOn();
    if (auto* image = o.GetComponent<Image>(); image && image->type == ImageType::Filled) info.fillAmount = image->fillAmount;
    if (auto* rect = RectOf(&o)) info.rect = rect->worldRect();
    return info;
}

namespace {
void Walk(const GameObject& o, int depth, const std::function<bool(const GameObject&, int)>& visit) {
    // The visitor runs before the children, so returning false prunes the whole subtree.
    if (!visit(o, depth)) return;
    for (auto& child : o.children())
        if (!child->IsDestroyed()) Walk(*child, depth + 1, visit);
}
}  // namespace

void VisitWidgets(const GameObject& root, const std::function<bool(const GameObject&, int depth)>& visit) {
    if (visit) Walk(root, 0, visit);
}

}  // namespace engine::ui

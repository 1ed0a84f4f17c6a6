#pragma once
// A viewport that shows part of a larger content rectangle. Normalized
// positions: 0 is the left/bottom end, 1 the right/top end of the scroll
// range. The content is kept inside the range after each layout pass.
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ScrollRect : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: the scroll rect's own rectangle
    bool horizontal = false;
    bool vertical = true;
    UiEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    // Lays the content out first, so a row added this frame counts.
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);

    RectTransform* rectTransform() const { return RectOf(&gameObject()); }
    // Pulls the content back inside the scroll range.
    void Clamp();
    RectTransform* viewRect() const;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

private:
    void SetAxis(int axis, float value);
    float AxisPosition(int axis) const;
    bool dragging_ = false;
};

}  // namespace engine::ui

#pragma once
// Things that draw: the base Graphic, images, raw images and masks.
#include <memory>
#include <string>

#include "engine/RenderTarget.h"
#include "engine/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

using SpriteRef = std::shared_ptr<const engine::Sprite>;

class Graphic : public Component {
public:
    Color color = Color::White();
    // Takes pointer input (the topmost raycast target under a point gets it).
    bool raycastTarget = true;
    // Named drawing effect ("" = plain), e.g. a shine on a badge.
    std::string material;

    RectTransform* rectTransform() const { return RectOf(&gameObject()); }
    // Whether a pointer at this screen point lands on the graphic (active,
    // enabled, inside the rectangle and every mask above, raycast target,
    // groups blocking raycasts).
    virtual bool Raycast(Vector2 screen) const;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 left/bottom/top, 1 right/top... (where the fill starts along its method)
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1
    bool preserveAspect = false;
    // Rounded corners in layout units (0 = square); part of the look.
    float cornerRadius = 0;

    void SetFillAmount(float value);
    // Size delta = the sprite's size in layout units.
    void SetNativeSize();
    bool hasSprite() const { return sprite && !sprite->empty(); }
};

class RawImage : public Graphic {
public:
    std::shared_ptr<RenderTarget> texture;
};

// Clips the drawing and pointer input of the children to this rectangle.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    RectTransform* rectTransform() const { return RectOf(&gameObject()); }
};

// Inside every enabled mask above the object (the object's own included).
bool InsideMasks(const GameObject& object, Vector2 screen);

}  // namespace engine::ui

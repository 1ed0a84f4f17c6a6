#pragma once
// Templates and the small builders that keep scene code short and every
// screen in one look.
#include <functional>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// Builds a widget subtree under `parent` and returns its root.
using Template = std::function<GameObject*(GameObject* parent)>;
GameObject* Instantiate(const Template& tmpl, GameObject* parent);
// Destroys every child at the end of the frame.
void DestroyChildren(GameObject* parent);

// The one look of the app; the window backend draws panels and buttons from
// the same values.
struct Theme {
    Color background = Rgb(30, 58, 82);
    Color panel = Rgb(244, 246, 250);
    Color panelBorder = Rgb(200, 206, 216);
    Color text = Rgb(40, 44, 52);
    Color textOnButton = Color::White();
    Color button = Rgb(68, 165, 157);
    Color buttonDisabled = Rgb(170, 176, 184);
    Color input = Color::White();
    Color placeholder = Rgb(150, 156, 166);
    Color toggleBox = Color::White();
    Color checkmark = Rgb(68, 165, 157);
    Color scrollBackground = kClear;
    int titleSize = 48;
    int bodySize = 36;
    int smallSize = 28;
    int buttonTextSize = 36;
    float panelCornerRadius = 16;
    float buttonCornerRadius = 12;
    float buttonHeight = 110;
    float inputHeight = 100;
    float toggleBoxSize = 60;
};
Theme& CurrentTheme();

// Where a new rectangle goes.
struct Place {
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{1, 1};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{0, 0};

    // Fills the parent, inset by margins.
    static Place Fill(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // A fixed size at one anchor point of the parent, pivot there too
    // unless given.
    static Place At(Vector2 anchor, Vector2 position, Vector2 size);
    static Place At(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot);
    // A fixed size centred in the parent.
    static Place Centered(Vector2 size, Vector2 offset = {0, 0});
    // A full-width strip of the given height at the top or bottom.
    static Place Top(float height, float inset = 0);
    static Place Bottom(float height, float inset = 0);
    void ApplyTo(RectTransform& rect) const;
};

// A root canvas in `scene` (null: the scene being built or the active one).
Canvas* MakeCanvas(SceneData* scene, std::string name, Vector2 referenceResolution = {1080, 1920},
                   float matchWidthOrHeight = 0, int sortingOrder = 0);
// A bare rectangle, for grouping.
RectTransform* MakeRect(GameObject* parent, std::string name, const Place& place = Place::Fill());
// A rectangle with the panel background.
Image* MakePanel(GameObject* parent, std::string name, const Place& place = Place::Fill());
// A label (not a raycast target). fontSize 0: the theme's body size.
Text* MakeText(GameObject* parent, std::string name, std::string text, int fontSize = 0,
               const Place& place = Place::Fill());
// A button with a centred label child "Text".
Button* MakeButton(GameObject* parent, std::string name, std::string label, const Place& place);
// A toggle: box "Background", check mark "Background/Checkmark", label "Label".
Toggle* MakeToggle(GameObject* parent, std::string name, std::string label, const Place& place,
                   ToggleGroup* group = nullptr);
// An input: children "Placeholder" and "Text" (rich text off).
InputField* MakeInput(GameObject* parent, std::string name, std::string placeholder, const Place& place);
Image* MakeImage(GameObject* parent, std::string name, SpriteRef sprite, const Place& place,
                 Color color = Color::White());
RawImage* MakeRawImage(GameObject* parent, std::string name, std::shared_ptr<RenderTarget> texture,
                       const Place& place);
// A scroll view: "Viewport" (masked) holding "Content", anchored at the top
// and as wide as the viewport; the caller adds the content's layout.
ScrollRect* MakeScroll(GameObject* parent, std::string name, const Place& place, bool vertical = true);

}  // namespace engine::ui

#pragma once
// Templates and the small builders that keep scene code short and every
// screen in one look.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Log.h"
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

// The name of a new object. Made by MURVALE_FIELD(controller, field), it is
// the field's name and the builder also points the field at what it made
// (the object itself for a Ref<GameObject>, else its component of the
// field's type), so scene code names and binds an object in one place.
class Name {
public:
    Name(const char* name) : text_(name) {}
    Name(std::string name) : text_(std::move(name)) {}
    template <class T>
    Name(Ref<T>& field, std::string name)
        : text_(std::move(name)), bind_([&field, label = text_](GameObject& made) { field = RefFor<T>(made, label); }) {}

    const std::string& str() const { return text_; }
    // Points the field, if any, at the object; returns what was made.
    template <class C>
    C* Bind(C* made) const {
        if (made && bind_) bind_(BoundObject(*made));
        return made;
    }

private:
    template <class T>
    static Ref<T> RefFor(GameObject& made, const std::string& label) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return made.SelfRef();
        } else {
            T* component = made.GetComponent<T>();
            if (!component) Log::Error("'" + label + "' has no component its field can hold");
            return component ? component->template SelfRef<T>() : Ref<T>{};
        }
    }
    static GameObject& BoundObject(GameObject& o) { return o; }
    static GameObject& BoundObject(Component& c) { return c.gameObject(); }

    std::string text_;
    std::function<void(GameObject&)> bind_;
};

#define MURVALE_FIELD(owner, field) ::engine::ui::Name((owner)->field, #field)

// Renames the child at `path` and binds the name's field to it (a button's
// label "Text" that a controller holds by its own name, say).
GameObject* NameChild(GameObject* parent, std::string_view path, const Name& name);

// Calls the controller's operation on every click, while the controller lives.
template <class C>
Button* OnClick(Button* button, C* controller, void (C::*operation)()) {
    if (button && controller)
        button->onClick.AddPersistentListener([self = controller->template SelfRef<C>(), operation] {
            if (auto* c = self.Get()) (c->*operation)();
        });
    return button;
}

// How a kind of label looks. Screens take one of the theme's and adjust a
// copy: theme.small.Aligned(TextAnchor::MiddleRight).
struct LabelStyle {
    int fontSize = 36;
    Color color = Rgb(40, 44, 52);
    TextAnchor alignment = TextAnchor::MiddleLeft;
    FontStyle fontStyle = FontStyle::Normal;

    LabelStyle Sized(int size) const;
    LabelStyle Colored(Color value) const;
    LabelStyle Aligned(TextAnchor value) const;
    void ApplyTo(Text& text) const;
};

// The one look of the app; the window backend draws panels and buttons from
// the same values.
struct Theme {
    Color background = Rgb(30, 58, 82);
    Color panel = Rgb(244, 246, 250);
    Color panelBorder = Rgb(200, 206, 216);
    Color text = Rgb(40, 44, 52);
    Color textOnButton = Color::White();
    // light text straight on the background
    Color textOnBackground = Color::White();
    Color button = Rgb(68, 165, 157);
    Color buttonDisabled = Rgb(170, 176, 184);
    Color input = Color::White();
    Color placeholder = Rgb(150, 156, 166);
    Color toggleBox = Color::White();
    Color checkmark = Rgb(68, 165, 157);
    Color scrollBackground = kClear;
    LabelStyle title{48, text, TextAnchor::MiddleCenter};
    LabelStyle body{36, text, TextAnchor::MiddleLeft};
    LabelStyle buttonLabel{36, textOnButton, TextAnchor::MiddleCenter};
    LabelStyle small{28, text, TextAnchor::MiddleLeft};
    // a line of the game's own in a chat log
    LabelStyle systemLine{36, Rgb(255, 235, 4), TextAnchor::MiddleCenter};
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
Canvas* MakeCanvas(SceneData* scene, Name name, Vector2 referenceResolution = {1080, 1920},
                   float matchWidthOrHeight = 0, int sortingOrder = 0);
// A root canvas over the scenes below it, at `sortingOrder`, whose
// full-screen "Blocker" dims them and takes their taps; left switched off,
// for the caller to fill and switch on.
GameObject* MakeOverlay(SceneData* scene, Name name, int sortingOrder);
// A bare rectangle, for grouping.
RectTransform* MakeRect(GameObject* parent, Name name, const Place& place = Place::Fill());
// A rectangle with the panel background.
Image* MakePanel(GameObject* parent, Name name, const Place& place = Place::Fill());
// A label in a style (not a raycast target).
Text* MakeLabel(GameObject* parent, Name name, const LabelStyle& style, const Place& place = Place::Fill(),
                std::string text = {});
// A label in the body style at another size (0: the body size).
Text* MakeText(GameObject* parent, Name name, std::string text, int fontSize = 0,
               const Place& place = Place::Fill());
// A button with a centred label child "Text".
Button* MakeButton(GameObject* parent, Name name, std::string label, const Place& place);
// A toggle: box "Background", check mark "Background/Checkmark", label "Label".
Toggle* MakeToggle(GameObject* parent, Name name, std::string label, const Place& place,
                   ToggleGroup* group = nullptr);
// An input: children "Placeholder" and "Text" (rich text off).
InputField* MakeInput(GameObject* parent, Name name, std::string placeholder, const Place& place);
Image* MakeImage(GameObject* parent, Name name, SpriteRef sprite, const Place& place,
                 Color color = Color::White());
RawImage* MakeRawImage(GameObject* parent, Name name, std::shared_ptr<RenderTarget> texture,
                       const Place& place);
// A scroll view: "Viewport" (masked) holding "Content", anchored at the top
// and as wide as the viewport; the caller adds the content's layout.
ScrollRect* MakeScroll(GameObject* parent, Name name, const Place& place, bool vertical = true);

// Stacks an object's children at the sizes they were made with: top to
// bottom (a column) or left to right (a row), `spacing` apart inside the
// padding, lined up by `alignment`.
VerticalLayoutGroup* StackColumn(GameObject* object, float spacing, Padding padding = {},
                                 TextAnchor alignment = TextAnchor::UpperCenter);
HorizontalLayoutGroup* StackRow(GameObject* object, float spacing, Padding padding = {},
                                TextAnchor alignment = TextAnchor::MiddleLeft);
// A new rectangle that stacks what is made in it.
RectTransform* MakeColumn(GameObject* parent, Name name, const Place& place, float spacing, Padding padding = {},
                          TextAnchor alignment = TextAnchor::UpperCenter);
RectTransform* MakeRow(GameObject* parent, Name name, const Place& place, float spacing, Padding padding = {},
                       TextAnchor alignment = TextAnchor::MiddleLeft);
// Leaves a child where its own place puts it, out of its parent's stack.
void KeepOutOfStack(GameObject* child);

}  // namespace engine::ui

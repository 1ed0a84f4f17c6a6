#include "engine/ui/Builders.h"

namespace engine::ui {

GameObject* Instantiate(const Template& tmpl, GameObject* parent) { return tmpl ? tmpl(parent) : nullptr; }

void DestroyChildren(GameObject* parent) {
    if (!parent) return;
    for (auto& child : parent->children()) GameObject::Destroy(child.get());
}

Theme& CurrentTheme() {
    static Theme theme;
    return theme;
}

// ---- Place --------------------------------------------------------------------

Place Place::Fill(float left, float bottom, float right, float top) {
    Place p;
    p.anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
    p.sizeDelta = {-(left + right), -(bottom + top)};
    return p;
}

Place Place::At(Vector2 anchor, Vector2 position, Vector2 size) { return At(anchor, position, size, anchor); }

Place Place::At(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    Place p;
    p.anchorMin = p.anchorMax = anchor;
    p.pivot = pivot;
    p.anchoredPosition = position;
    p.sizeDelta = size;
    return p;
}

Place Place::Centered(Vector2 size, Vector2 offset) { return At({0.5f, 0.5f}, offset, size); }

Place Place::Top(float height, float inset) {
    Place p;
    p.anchorMin = {0, 1};
    p.anchorMax = {1, 1};
    p.pivot = {0.5f, 1};
    p.anchoredPosition = {0, -inset};
    p.sizeDelta = {0, height};
    return p;
}

Place Place::Bottom(float height, float inset) {
    Place p;
    p.anchorMin = {0, 0};
    p.anchorMax = {1, 0};
    p.pivot = {0.5f, 0};
    p.anchoredPosition = {0, inset};
    p.sizeDelta = {0, height};
    return p;
}

void Place::ApplyTo(RectTransform& rect) const {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = anchoredPosition;
    rect.sizeDelta = sizeDelta;
}

// ---- builders -----------------------------------------------------------------

Canvas* MakeCanvas(SceneData* scene, std::string name, Vector2 referenceResolution, float matchWidthOrHeight,
                   int sortingOrder) {
    GameObject* go = scene ? GameObject::CreateIn(*scene, std::move(name)) : GameObject::Create(std::move(name));
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->referenceResolution = referenceResolution;
    canvas->matchWidthOrHeight = matchWidthOrHeight;
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

RectTransform* MakeRect(GameObject* parent, std::string name, const Place& place) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* rect = go->AddComponent<RectTransform>();
    place.ApplyTo(*rect);
    return rect;
}

Image* MakePanel(GameObject* parent, std::string name, const Place& place) {
    auto* image = MakeImage(parent, std::move(name), nullptr, place, CurrentTheme().panel);
    image->cornerRadius = CurrentTheme().panelCornerRadius;
    return image;
}

Text* MakeText(GameObject* parent, std::string name, std::string text, int fontSize, const Place& place) {
    auto* rect = MakeRect(parent, std::move(name), place);
    auto* label = rect->gameObject().AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize > 0 ? fontSize : CurrentTheme().bodySize;
    label->color = CurrentTheme().text;
    label->alignment = TextAnchor::MiddleLeft;
    label->raycastTarget = false;
    return label;
}

Button* MakeButton(GameObject* parent, std::string name, std::string label, const Place& place) {
    const Theme& theme = CurrentTheme();
    auto* image = MakeImage(parent, std::move(name), nullptr, place, theme.button);
    image->cornerRadius = theme.buttonCornerRadius;
    GameObject* go = &image->gameObject();
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = RefOf<Graphic>(image);
    auto* text = MakeText(go, "Text", std::move(label), theme.buttonTextSize, Place::Fill(8, 4, 8, 4));
    text->alignment = TextAnchor::MiddleCenter;
    text->color = theme.textOnButton;
    return button;
}

Toggle* MakeToggle(GameObject* parent, std::string name, std::string label, const Place& place, ToggleGroup* group) {
    const Theme& theme = CurrentTheme();
    auto* rect = MakeRect(parent, std::move(name), place);
    GameObject* go = &rect->gameObject();
    auto* toggle = go->AddComponent<Toggle>();
    float box = theme.toggleBoxSize;
    auto* background = MakeImage(go, "Background", nullptr, Place::At({0, 0.5f}, {0, 0}, {box, box}), theme.toggleBox);
    background->cornerRadius = theme.buttonCornerRadius / 2;
    auto* check = MakeImage(&background->gameObject(), "Checkmark", nullptr, Place::Fill(box / 6, box / 6, box / 6, box / 6),
                            theme.checkmark);
    check->raycastTarget = false;
    MakeText(go, "Label", std::move(label), theme.bodySize, Place::Fill(box + 16, 0, 0, 0));
    toggle->targetGraphic = RefOf<Graphic>(background);
    toggle->graphic = RefOf<Graphic>(check);
    toggle->SetIsOnWithoutNotify(false);
    check->SetEnabled(false);
    if (group) toggle->SetGroup(group);
    return toggle;
}

InputField* MakeInput(GameObject* parent, std::string name, std::string placeholder, const Place& place) {
    const Theme& theme = CurrentTheme();
    auto* image = MakeImage(parent, std::move(name), nullptr, place, theme.input);
    image->cornerRadius = theme.buttonCornerRadius;
    GameObject* go = &image->gameObject();
    auto* field = go->AddComponent<InputField>();
    field->targetGraphic = RefOf<Graphic>(image);
    auto* hint = MakeText(go, "Placeholder", std::move(placeholder), theme.bodySize, Place::Fill(20, 6, 20, 6));
    hint->color = theme.placeholder;
    auto* text = MakeText(go, "Text", "", theme.bodySize, Place::Fill(20, 6, 20, 6));
    text->richText = false;
    field->placeholder = RefOf(hint);
    field->textComponent = RefOf(text);
    field->Refresh();
    return field;
}

Image* MakeImage(GameObject* parent, std::string name, SpriteRef sprite, const Place& place, Color color) {
    auto* rect = MakeRect(parent, std::move(name), place);
    auto* image = rect->gameObject().AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    return image;
}

RawImage* MakeRawImage(GameObject* parent, std::string name, std::shared_ptr<RenderTarget> texture, const Place& place) {
    auto* rect = MakeRect(parent, std::move(name), place);
    auto* raw = rect->gameObject().AddComponent<RawImage>();
    raw->texture = std::move(texture);
    return raw;
}

ScrollRect* MakeScroll(GameObject* parent, std::string name, const Place& place, bool vertical) {
    auto* rect = MakeRect(parent, std::move(name), place);
    GameObject* go = &rect->gameObject();
    go->AddComponent<Image>()->color = CurrentTheme().scrollBackground;
    auto* scroll = go->AddComponent<ScrollRect>();
    auto* view = MakeImage(go, "Viewport", nullptr, Place::Fill(), Color::White());
    view->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
    RectTransform* content;
    if (vertical) {
        content = MakeRect(&view->gameObject(), "Content", Place::Top(0));
    } else {
        content = MakeRect(&view->gameObject(), "Content", Place::At({0, 0}, {0, 0}, {0, 0}, {0, 0.5f}));
        content->anchorMax = {0, 1};
    }
    scroll->content = RefOf(content);
    scroll->viewport = RefOf(view->rectTransform());
    scroll->vertical = vertical;
    scroll->horizontal = !vertical;
    return scroll;
}

}  // namespace engine::ui

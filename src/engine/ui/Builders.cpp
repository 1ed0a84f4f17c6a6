/*
 * Builds UI objects in code, from bare rects up to buttons, toggles, input fields and scroll
 * views. Nearly every widget starts in MakeRect, which creates the object and applies a Place; the
 * larger builders then add components and child objects, with colours and text styles read from
 * the current theme. Those that build on a smaller builder mostly hand it just name.str() and call
 * Bind on the caller's Name themselves, at the end, with the component they return. Child names
 * such as "Text" or "Content" are fixed here.
 */
#include "engine/ui/Builders.h"

namespace engine::ui {

// An empty template gives null, as does a template that itself returns null.
GameObject* Instantiate(const Template& tmpl, GameObject* parent) { return tmpl ? tmpl(parent) : nullptr; }

void DestroyChildren(GameObject* parent) {
    if (!parent) return;
    for (auto& child : parent->children()) GameObject::Destroy(child.get());
}

// Renames and binds an object that already exists, such as one inside an instantiated template. A
// null parent is treated like a missing child: the error is logged, nothing is bound and the
// result is null.
GameObject* NameChild(GameObject* parent, std::string_view path, const Name& name) {
    GameObject* child = parent ? parent->Find(path) : nullptr;
    if (!child) {
        Log::Error("no child '" + std::string(path) + "' to name '" + name.str() + "'");
        return nullptr;
    }
    child->SetName(name.str());
    return name.Bind(child);
}

// Like Colored and Aligned, this returns a changed copy, so calls can be chained from a theme
// style without altering the theme: body.Sized(20).Colored(c).
LabelStyle LabelStyle::Sized(int size) const {
    LabelStyle s = *this;
    s.fontSize = size;
    return s;
}

LabelStyle LabelStyle::Colored(Color value) const {
    LabelStyle s = *this;
    s.color = value;
    return s;
}

LabelStyle LabelStyle::Aligned(TextAnchor value) const {
    LabelStyle s = *this;
    s.alignment = value;
    return s;
}

void LabelStyle::ApplyTo(Text& text) const {
    text.fontSize = fontSize;
    text.color = color;
    text.alignment = alignment;
    text.fontStyle = fontStyle;
}

// One shared theme, created on first use. The builders copy values out of it as they run, so a
// change affects widgets made afterwards and not those already built.
Theme& CurrentTheme() {
    static Theme theme;
    return theme;
}

// ---- Place --------------------------------------------------------------------

Place Place::Fill(float left, float bottom, float right, float top) {
    // The margins are turned into a centre offset and a size change, which suits anchors stretched
    // over the parent and a centred pivot. Fill(64, 0, 0, 0) gives position (32, 0) and size delta
    // (-64, 0): the left edge moves in by 64 and the right edge stays put.
    Place p;
    p.anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
    p.sizeDelta = {-(left + right), -(bottom + top)};
    return p;
}

// Using the anchor as the pivot lines up matching points: with {0, 0.5f}, the middle of the
// widget's left edge sits on the middle of the parent's left edge.
Place Place::At(Vector2 anchor, Vector2 position, Vector2 size) { return At(anchor, position, size, anchor); }

Place Place::At(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    Place p;
    // With both anchors on one point nothing stretches, so sizeDelta is the size itself.
    p.anchorMin = p.anchorMax = anchor;
    p.pivot = pivot;
    p.anchoredPosition = position;
    p.sizeDelta = size;
    return p;
}

Place Place::Centered(Vector2 size, Vector2 offset) { return At({0.5f, 0.5f}, offset, size); }

// A strip as wide as the parent, hanging from its top edge. Since y grows upwards, the inset is
// negated: Top(100, 20) covers the band from 20 to 120 below the edge.
Place Place::Top(float height, float inset) {
    Place p;
    p.anchorMin = {0, 1};
    p.anchorMax = {1, 1};
    p.pivot = {0.5f, 1};
    p.anchoredPosition = {0, -inset};
    p.sizeDelta = {0, height};
    return p;
}

// The mirror of Top: the pivot is on the lower edge, so a positive inset lifts the strip.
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

Canvas* MakeCanvas(SceneData* scene, Name name, Vector2 referenceResolution, float matchWidthOrHeight,
                   int sortingOrder) {
    GameObject* go = scene ? GameObject::CreateIn(*scene, name.str()) : GameObject::Create(name.str());
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->referenceResolution = referenceResolution;
    canvas->matchWidthOrHeight = matchWidthOrHeight;
    canvas->sortingOrder = sortingOrder;
    return name.Bind(canvas);
}

// Returns the root object inactive, so the caller has to activate it to show the overlay. What
// gets bound to the name is the Canvas, not the returned object.
GameObject* MakeOverlay(SceneData* scene, Name name, int sortingOrder) {
    GameObject* root = &MakeCanvas(scene, std::move(name), {1080, 1920}, 0, sortingOrder)->gameObject();
    // Made first, so content added to the root later comes after it among the children.
    MakeImage(root, "Blocker", nullptr, Place::Fill(), Rgb(0, 0, 0, 160));
    root->SetActive(false);
    return root;
}

RectTransform* MakeRect(GameObject* parent, Name name, const Place& place) {
    GameObject* go = GameObject::Create(name.str(), parent);
    auto* rect = go->AddComponent<RectTransform>();
    place.ApplyTo(*rect);
    return name.Bind(rect);
}

Image* MakePanel(GameObject* parent, Name name, const Place& place) {
    auto* image = MakeImage(parent, name.str(), nullptr, place, CurrentTheme().panel);
    image->cornerRadius = CurrentTheme().panelCornerRadius;
    return name.Bind(image);
}

Text* MakeLabel(GameObject* parent, Name name, const LabelStyle& style, const Place& place, std::string text) {
    auto* rect = MakeRect(parent, name.str(), place);
    auto* label = rect->gameObject().AddComponent<Text>();
    label->text = std::move(text);
    style.ApplyTo(*label);
    // Labels take no part in raycasts, so a press on a button's caption reaches the button's
    // image.
    label->raycastTarget = false;
    return name.Bind(label);
}

Text* MakeText(GameObject* parent, Name name, std::string text, int fontSize, const Place& place) {
    const LabelStyle& body = CurrentTheme().body;
    // A font size of zero or less means the theme's own body size.
    return MakeLabel(parent, std::move(name), fontSize > 0 ? body.Sized(fontSize) : body, place, std::move(text));
}

Button* MakeButton(GameObject* parent, Name name, std::string label, const Place& place) {
    const Theme& theme = CurrentTheme();
    auto* image = MakeImage(parent, name.str(), nullptr, place, theme.button);
    image->cornerRadius = theme.buttonCornerRadius;
    GameObject* go = &image->gameObject();
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = RefOf<Graphic>(image);
    // The margins take 16 off the width and 8 off the height: a 200 by 60 button leaves 184 by 52
    // for its caption.
    MakeLabel(go, "Text", theme.buttonLabel, Place::Fill(8, 4, 8, 4), std::move(label));
    return name.Bind(button);
}

Toggle* MakeToggle(GameObject* parent, Name name, std::string label, const Place& place, ToggleGroup* group) {
    const Theme& theme = CurrentTheme();
    auto* rect = MakeRect(parent, name.str(), place);
    GameObject* go = &rect->gameObject();
    auto* toggle = go->AddComponent<Toggle>();
    // The layout follows from this one size. With a box of 48, the checkmark is inset by 8 on each
    // side, which makes it 32 wide, and the label starts at 64.
    float box = theme.toggleBoxSize;
    auto* background = MakeImage(go, "Background", nullptr, Place::At({0, 0.5f}, {0, 0}, {box, box}), theme.toggleBox);
    background->cornerRadius = theme.buttonCornerRadius / 2;
    auto* check = MakeImage(&background->gameObject(), "Checkmark", nullptr, Place::Fill(box / 6, box / 6, box / 6, box / 6),
                            theme.checkmark);
    // The label is out of raycasts too, which leaves the background as the graphic that takes the
    // press.
    check->raycastTarget = false;
    MakeLabel(go, "Label", theme.body, Place::Fill(box + 16, 0, 0, 0), std::move(label));
    toggle->targetGraphic = RefOf<Graphic>(background);
    toggle->graphic = RefOf<Graphic>(check);
    // The toggle starts off without telling listeners, and the checkmark is hidden by hand to
    // match.
    toggle->SetIsOnWithoutNotify(false);
    check->SetEnabled(false);
    // Joined last, so the group receives a toggle that is already off and has its graphics.
    if (group) toggle->SetGroup(group);
    return name.Bind(toggle);
}

InputField* MakeInput(GameObject* parent, Name name, std::string placeholder, const Place& place) {
    const Theme& theme = CurrentTheme();
    auto* image = MakeImage(parent, name.str(), nullptr, place, theme.input);
    image->cornerRadius = theme.buttonCornerRadius;
    GameObject* go = &image->gameObject();
    auto* field = go->AddComponent<InputField>();
    field->targetGraphic = RefOf<Graphic>(image);
    // one line that scrolls to its end, and nothing drawn outside the box
    go->AddComponent<Mask>();
    auto* hint = MakeLabel(go, "Placeholder", theme.body.Colored(theme.placeholder), Place::Fill(20, 6, 20, 6),
                           std::move(placeholder));
    hint->wrap = false;
    auto* text = MakeLabel(go, "Text", theme.body, Place::Fill(20, 6, 20, 6));
    // What the player types is shown as it is, so markup in it isn't interpreted.
    text->richText = false;
    text->wrap = false;
    text->keepEndInView = true;
    field->placeholder = RefOf(hint);
    field->textComponent = RefOf(text);
    // Runs once both labels are attached, since it works on the finished field.
    field->Refresh();
    return name.Bind(field);
}

Image* MakeImage(GameObject* parent, Name name, SpriteRef sprite, const Place& place, Color color) {
    auto* rect = MakeRect(parent, name.str(), place);
    auto* image = rect->gameObject().AddComponent<Image>();
    // The sprite may be null: panels, buttons and boxes here pass none and rely on colour and
    // corner radius.
    image->sprite = std::move(sprite);
    image->color = color;
    return name.Bind(image);
}

RawImage* MakeRawImage(GameObject* parent, Name name, std::shared_ptr<RenderTarget> texture, const Place& place) {
    auto* rect = MakeRect(parent, name.str(), place);
    auto* raw = rect->gameObject().AddComponent<RawImage>();
    raw->texture = std::move(texture);
    return name.Bind(raw);
}

// The tree is root, Viewport, Content. Items belong under scroll->content, not under the returned
// object, or they will neither scroll nor be clipped.
ScrollRect* MakeScroll(GameObject* parent, Name name, const Place& place, bool vertical) {
    auto* rect = MakeRect(parent, name.str(), place);
    GameObject* go = &rect->gameObject();
    go->AddComponent<Image>()->color = CurrentTheme().scrollBackground;
    auto* scroll = go->AddComponent<ScrollRect>();
    // The mask needs a graphic for its shape; this white one is kept from being drawn by
    // showMaskGraphic.
    auto* view = MakeImage(go, "Viewport", nullptr, Place::Fill(), Color::White());
    view->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
    RectTransform* content;
    if (vertical) {
        // The content starts with no height, or no width when horizontal, so whoever fills it must
        // also give it a size along the scrolling axis.
        content = MakeRect(&view->gameObject(), "Content", Place::Top(0));
    } else {
        content = MakeRect(&view->gameObject(), "Content", Place::At({0, 0}, {0, 0}, {0, 0}, {0, 0.5f}));
        // Place::At sets both anchors to one point, so the upper one is moved afterwards to
        // stretch the content over the viewport's full height.
        content->anchorMax = {0, 1};
    }
    scroll->content = RefOf(content);
    scroll->viewport = RefOf(view->rectTransform());
    scroll->vertical = vertical;
    scroll->horizontal = !vertical;
    return name.Bind(scroll);
}

// ---- stacks -------------------------------------------------------------------

namespace {

template <class Group>
Group* Stack(GameObject* object, float spacing, Padding padding, TextAnchor alignment) {
    // A null object is passed over, and callers get null back instead of a group.
    if (!object) return nullptr;
    auto* group = object->AddComponent<Group>();
    group->spacing = spacing;
    group->padding = padding;
    group->childAlignment = alignment;
    // children keep the sizes they were made with
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    return group;
}

}  // namespace

VerticalLayoutGroup* StackColumn(GameObject* object, float spacing, Padding padding, TextAnchor alignment) {
    return Stack<VerticalLayoutGroup>(object, spacing, padding, alignment);
}

HorizontalLayoutGroup* StackRow(GameObject* object, float spacing, Padding padding, TextAnchor alignment) {
    return Stack<HorizontalLayoutGroup>(object, spacing, padding, alignment);
}

// Returns and binds the rect rather than the layout group. Code that needs the group can call
// StackColumn on an object of its own, or look the component up.
RectTransform* MakeColumn(GameObject* parent, Name name, const Place& place, float spacing, Padding padding,
                          TextAnchor alignment) {
    auto* rect = MakeRect(parent, name.str(), place);
    StackColumn(&rect->gameObject(), spacing, padding, alignment);
    return name.Bind(rect);
}

RectTransform* MakeRow(GameObject* parent, Name name, const Place& place, float spacing, Padding padding,
                       TextAnchor alignment) {
    auto* rect = MakeRect(parent, name.str(), place);
    StackRow(&rect->gameObject(), spacing, padding, alignment);
    return name.Bind(rect);
}

// For a child that should keep its own place inside a row or column, such as a background. An
// existing LayoutElement is reused, so its other settings survive and no second one is added.
void KeepOutOfStack(GameObject* child) {
    if (!child) return;
    auto* element = child->GetComponent<LayoutElement>();
    if (!element) element = child->AddComponent<LayoutElement>();
    element->ignoreLayout = true;
}

}  // namespace engine::ui

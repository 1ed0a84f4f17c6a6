/*
 * Builds the template of a chat line: a row with a fixed-size avatar box and, beside it, a column
 * with the sender label above the text. The avatar comes from the user slot widget, and the line
 * copies the references to its parts so that the log can fill them through ChatPrefab alone. The
 * observer flag changes only the object's name, the alignment and the text colour.
 */
#include "3.Multi/1Multi_Ingame/ChatPrefab.h"

#include "0.Common/Base_UserSlot.h"

namespace {

using engine::GameObject;
using engine::ui::Place;
using engine::ui::TextAnchor;

constexpr float kAvatarSize = 110;
constexpr int kIndent = 20;
constexpr int kNameSize = 34;
constexpr int kTextSize = 40;

}  // namespace

// The box is not stored but found as the parent of skinsParent, so that object must stay a direct
// child of the box. Null when the reference is empty.
GameObject* ChatPrefab::avatarBox() const {
    auto* parts = skinsParent.Get();
    return parts ? parts->parent() : nullptr;
}

engine::ui::Template ChatPrefabTemplate(bool observer) {
    return [observer](GameObject* parent) -> GameObject* {
        auto* root = &engine::ui::MakeRect(parent, observer ? "observerLine" : "line")->gameObject();
        auto* line = root->AddComponent<ChatPrefab>();
        auto* row = engine::ui::StackRow(root, 12, {kIndent, kIndent, 6, 6}, TextAnchor::UpperLeft);
        // The row sizes its children from their layout elements without stretching them, which
        // keeps the avatar square.
        row->childControlWidth = row->childControlHeight = true;
        row->childForceExpandWidth = row->childForceExpandHeight = false;
        line->layout = engine::ui::RefOf(row);

        // the small character: the avatar widget's parts, without its badge
        auto* box = &engine::ui::MakeRect(root, "avatarBox")->gameObject();
        auto* boxSize = box->AddComponent<engine::ui::LayoutElement>();
        // The minimum equals the preferred size, so a narrow line cannot squeeze the avatar.
        boxSize->preferredWidth = boxSize->minWidth = kAvatarSize;
        boxSize->preferredHeight = boxSize->minHeight = kAvatarSize;
        auto* avatar = MakeUserSlot(box, "skinsParent");
        if (auto* badge = avatar->badge.Get()) badge->gameObject().SetActive(false);
        line->userSkins = avatar->skinImages;
        line->hairShadows = avatar->hairShadows;
        line->pupil = avatar->pupil;
        line->hairMask = avatar->hairMask;
        line->skinsParent = avatar->gameObject().SelfRef();

        const auto& theme = engine::ui::CurrentTheme();
        const TextAnchor align = observer ? TextAnchor::UpperRight : TextAnchor::UpperLeft;
        auto* column = engine::ui::MakeColumn(root, "body", Place::Fill(), 4, {}, align);
        // the line takes the width the avatar leaves, whatever its text
        auto* bodySize = column->gameObject().AddComponent<engine::ui::LayoutElement>();
        bodySize->minWidth = bodySize->preferredWidth = 0;
        bodySize->flexibleWidth = 1;
        if (auto* stack = column->gameObject().GetComponent<engine::ui::VerticalLayoutGroup>()) {
            stack->childControlWidth = stack->childControlHeight = true;
            stack->childForceExpandWidth = true;
            stack->childForceExpandHeight = false;
        }
        auto* name = engine::ui::MakeLabel(&column->gameObject(), MURVALE_FIELD(line, idText),
                                           theme.small.Sized(kNameSize).Colored(engine::ui::Rgb(210, 214, 222)).Aligned(align));
        name->wrap = false;
        auto* text = engine::ui::MakeLabel(&column->gameObject(), MURVALE_FIELD(line, chatText),
                                           theme.body.Sized(kTextSize).Colored(engine::Color::White()).Aligned(align));
        // Tags typed by a player show as plain characters. The sender label keeps its markup,
        // since it carries the id in a zero-size span.
        text->richText = false;
        if (observer) text->color = engine::ui::Rgb(183, 183, 183);
        return root;
    };
}

#include "0.Common/Base_UserSlot.h"

#include "engine/Text.h"

namespace {

using engine::GameObject;
using engine::ui::Image;
using engine::ui::Place;

// The character above, the name plate in the bottom fifth, the badge in the
// top-left corner.
const Place kFigure{{0, 0.2f}, {1, 1}};
const Place kPlate{{0, 0}, {1, 0.2f}};
const Place kBadge{{0, 0.8f}, {0.25f, 1}};
const Place kStar{{0.25f, 0.25f}, {0.75f, 0.75f}};

engine::Ref<Image> Layer(GameObject* parent, std::string name, const Place& place = Place::Fill()) {
    auto* image = engine::ui::MakeImage(parent, std::move(name), nullptr, place);
    image->raycastTarget = false;  // the widgets around an avatar take the touches
    image->SetEnabled(false);
    return engine::ui::RefOf(image);
}

std::string Indexed(const char* field, std::size_t index) {
    return engine::Format("{0}[{1}]", field, index);
}

}  // namespace

void Base_UserSlot::SkinSetting(SkinParts skinData, std::string_view slotName) {
    MurvaleCommon::Murvale::DrawSkin(skinImages, hairShadows, pupil.Get(), hairMask.Get(), skinData, true, true,
                                     idText.Get());
    engine::ui::SetPlayerText(idText.Get(), std::string(slotName));
}

void Base_UserSlot::BuildParts(Base_UserSlot& slot) {
    GameObject* root = &slot.gameObject();
    auto part = [&](GameObject* parent, std::size_t index, const Place& place = Place::Fill()) {
        slot.skinImages[index] = Layer(parent, Indexed("skinImages", index), place);
    };

    // drawn in sibling order: background, skin, hair (under the mask), eyes
    // and pupil, the other parts, the name plate, the badge
    part(root, 13, kFigure);
    part(root, 0, kFigure);
    auto* maskObject = &engine::ui::MakeRect(root, "hairMask", kFigure)->gameObject();
    auto* mask = maskObject->AddComponent<engine::ui::Mask>();
    mask->showMaskGraphic = false;
    mask->SetEnabled(false);
    slot.hairMask = engine::ui::RefOf(mask);
    for (std::size_t i = 0; i < slot.hairShadows.size(); ++i)
        slot.hairShadows[i] = Layer(maskObject, Indexed("hairShadows", i));
    part(maskObject, 1);
    part(maskObject, 2);
    part(root, 3, kFigure);
    slot.pupil = Layer(root, "pupil", kFigure);
    for (std::size_t i = 4; i < 13; ++i) part(root, i, kFigure);
    part(root, 14, kPlate);

    auto* label = engine::ui::MakeText(&slot.skinImages[14]->gameObject(), "idText", "", 0, Place::Fill(4, 0, 4, 0));
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    label->richText = false;  // nicknames are shown as typed
    label->color = engine::Color::Black();
    label->bestFit = true;
    slot.idText = engine::ui::RefOf(label);

    auto* badgeRect = engine::ui::MakeRect(root, "badge", kBadge);
    auto* badge = badgeRect->gameObject().AddComponent<Badge>();
    auto* badgeImg = engine::ui::MakeImage(&badgeRect->gameObject(), "badgeImg", nullptr, Place::Fill());
    auto* star = engine::ui::MakeImage(&badgeRect->gameObject(), "centerStarObject", nullptr, kStar);
    badgeImg->raycastTarget = star->raycastTarget = false;
    // blank until a tier is set: an image without a picture would draw a white box
    badgeImg->SetEnabled(false);
    star->SetEnabled(false);
    badge->badgeImg = engine::ui::RefOf(badgeImg);
    badge->centerStarObject = engine::ui::RefOf(star);
    slot.badge = engine::ui::RefOf(badge);
}

engine::ui::Template UserSlotTemplate(std::string name, engine::ui::Place place) {
    return [name = std::move(name), place](GameObject* parent) -> GameObject* {
        return &MakeUserSlot(parent, name, place)->gameObject();
    };
}

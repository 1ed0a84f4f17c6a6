#pragma once
// An avatar: one image per skin part type, the two hair shadows, the pupil,
// the hair mask, the tier badge and the name label. The room seat and the
// other avatar widgets build on it.
#include <array>
#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "0.Common/Murvale.h"
#include "0.Common/Records.h"
#include "Props/Badge.h"
#include "engine/Effects.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class Base_UserSlot : public engine::Component {
public:
    using SkinParts = std::span<const std::shared_ptr<MurvaleCommon::SkinDataElement>>;

    // index = part type - 1; 13 is the background, 14 the name plate
    std::array<engine::Ref<engine::ui::Image>, MurvaleCommon::Murvale::SkinCount> skinImages;
    std::array<engine::Ref<engine::ui::Image>, 2> hairShadows;  // of part types 2 and 3
    std::vector<engine::Ref<engine::Animator>> skinAnimators;    // set by the scene
    engine::Ref<engine::ui::Image> pupil;
    engine::Ref<engine::ui::Mask> hairMask;
    engine::Ref<Badge> badge;
    engine::Ref<engine::ui::Text> idText;
    bool isLoadSkinData = false;  // set by the seat once its parts have loaded

    // Draws the worn parts (the caller passes only those) with the name
    // plate and background reset, then shows slotName as typed.
    void SkinSetting(SkinParts skinData, std::string_view slotName);

    // Builds the images, mask, badge and label under the slot's object and
    // wires the fields; each object is named after its field
    // ("skinImages[0]" ... "skinImages[14]", "hairShadows[0]", "pupil", ...).
    static void BuildParts(Base_UserSlot& slot);
};

// A whole avatar under `parent` in one call; T may be a widget derived from
// Base_UserSlot. The fields are wired before the slot's Awake runs.
template <class T = Base_UserSlot>
    requires std::derived_from<T, Base_UserSlot>
T* MakeUserSlot(engine::GameObject* parent, std::string name,
                const engine::ui::Place& place = engine::ui::Place::Fill()) {
    auto* root = &engine::ui::MakeRect(parent, std::move(name), place)->gameObject();
    // switched off while it is put together, so the slot wakes up whole
    root->SetActive(false);
    auto* slot = root->AddComponent<T>();
    Base_UserSlot::BuildParts(*slot);
    root->SetActive(true);
    return slot;
}

// The same as a template for engine::ui::Instantiate.
engine::ui::Template UserSlotTemplate(std::string name, engine::ui::Place place = engine::ui::Place::Fill());

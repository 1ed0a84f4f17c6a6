#include <charconv>
#include <optional>
#include <string>

#include "0.Common/Catalogues.h"
#include "0.Common/Murvale.h"
#include "0.Common/Records.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace MurvaleCommon {
namespace {

using engine::Color;
using engine::ui::Image;
using ImageRefs = std::span<const engine::Ref<Image>>;

constexpr std::size_t kBackground = 13;  // image of part type 14
constexpr std::size_t kNamePlate = 14;   // image of part type 15
constexpr int kEyes = 4;
constexpr int kMaskingType = 10;
constexpr int kNameType = 15;
// A colour text this short is a palette position, anything longer hex.
constexpr std::size_t kHexFromLength = 3;

Image* At(ImageRefs images, std::size_t index) { return index < images.size() ? images[index].Get() : nullptr; }

void Hide(Image* image) {
    if (image) image->SetEnabled(false);
}

void ShowPicture(Image* image, const std::string& path) {
    if (!image) return;
    // a missing picture shows as an empty one
    image->sprite = SpriteManager::LoadPicture(path);
    image->SetEnabled(true);
}

// Entry p (1-based) of the type's palette. Position 0 is no tint; a position
// the palette does not hold is left untinted too, with a line in the log.
std::optional<Color> PaletteTint(int type, std::string_view text) {
    int p = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), p);
    if (ec != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning(engine::Format("DrawSkin: colour '{0}' of part type {1} is no palette position; left untinted",
                                            text, type));
        return std::nullopt;
    }
    if (p == 0) return std::nullopt;
    const auto found = SkinColor::skinColors.find(type);
    const std::size_t count = found != SkinColor::skinColors.end() && found->second ? found->second->size() : 0;
    if (p < 0 || static_cast<std::size_t>(p) > count) {
        engine::Log::Warning(engine::Format(
            "DrawSkin: palette position {0} of part type {1} is outside its {2} colours; left untinted", p, type, count));
        return std::nullopt;
    }
    return (*found->second)[static_cast<std::size_t>(p - 1)];
}

// The hair mask is on exactly when the catalogue marks the part as masking;
// a part the catalogue does not hold leaves it off.
bool MasksHair(const std::string& skinId) {
    for (const auto& part : Skin::skinData.result)
        if (part && part->Id == skinId) return part->IsMasking == 1;
    engine::Log::Warning("DrawSkin: part " + skinId + " is not in the skin catalogue; hair mask left off");
    return false;
}

}  // namespace

void Murvale::DrawSkin(ImageRefs skinsImg, ImageRefs hairShadows, engine::ui::Image* pupil, engine::ui::Mask* hairMask,
                       std::span<const std::shared_ptr<SkinDataElement>> skinData, bool bgReset, bool nameBGRest,
                       engine::ui::Text* nameText) {
    for (const auto& image : skinsImg) Hide(image.Get());
    for (const auto& image : hairShadows) Hide(image.Get());
    Hide(pupil);
    if (hairMask) hairMask->SetEnabled(false);

    if (bgReset) {
        if (auto* background = At(skinsImg, kBackground)) {
            if (const auto* store = SpriteManager::instance.Get()) {
                background->sprite = store->baseBG;
                background->color = store->bgColor;
            } else {
                engine::Log::Warning("DrawSkin: no sprite store; the avatar background keeps its picture");
            }
            background->SetEnabled(true);
        }
    }
    if (nameBGRest) {
        if (auto* plate = At(skinsImg, kNamePlate)) {
            plate->sprite = nullptr;
            plate->SetEnabled(true);
        }
        if (nameText) nameText->color = Color::Black();
    }

    for (const auto& element : skinData) {
        if (!element) continue;
        const int type = element->Type;
        // types start at 1; an index below 0 or past the images is no part of this avatar
        if (type <= 0 || static_cast<std::size_t>(type) > skinsImg.size()) continue;
        const std::string typeText = std::to_string(type);
        const std::string path = typeText + "/" + typeText + "_" + element->Name;

        Image* image = At(skinsImg, static_cast<std::size_t>(type - 1));
        if (type == 2 || type == 3) ShowPicture(At(hairShadows, static_cast<std::size_t>(type - 2)), path + "_2");
        ShowPicture(image, path);

        const std::string& colour = element->SkinColor;
        const std::optional<Color> tint =
            colour.size() < kHexFromLength ? PaletteTint(type, colour) : std::optional<Color>(HexToColor(colour));

        // the plate stays white (the name takes its colour) and so does the eye (the pupil does)
        if (image) image->color = type == kNameType || type == kEyes ? Color::White() : tint.value_or(Color::White());
        if (type == kEyes && pupil) {
            ShowPicture(pupil, "Pupil/p_" + element->Name);
            pupil->color = tint.value_or(Color::White());
        }
        if (type == kNameType && nameText && tint) nameText->color = *tint;
        if (type == kMaskingType && hairMask) hairMask->SetEnabled(MasksHair(element->SkinId));
    }
}

}  // namespace MurvaleCommon

/*
 * Turns an LP value and two ranker flags into a Look and draws it on the widget's images. Set
 * computes the look through LookOf, keeps it and passes it to Show with the sprite store's
 * pictures. The look is kept even without a store, so look() then answers the new look while the
 * images stay as they were.
 */
#include "Props/Badge.h"

#include "0.Common/Murvale.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Text.h"

using MurvaleCommon::Murvale;

namespace {
// Tiers up to this one use badges 0 .. 12 with stars 0 .. 4; the rest badge 13.
constexpr int kLastFiveStarTier = 64;
constexpr int kStarsPerBadge = 5;
constexpr int kTopBadge = 13;
// Tier 65 becomes star 5, the first picture after the five that the lower badges share.
constexpr int kTopStarOffset = 60;
}  // namespace

Badge::Look Badge::LookOf(int lp, int ranker, int topRanker) {
    Look look;
    look.tier = Murvale::BadgeSetting(lp);
    if (look.tier <= kLastFiveStarTier) {
        // Tier 37 gives badge 7 and star 2; tier 64, the last one here, gives badge 12 and star 4.
        look.badge = look.tier / kStarsPerBadge;
        look.star = look.tier % kStarsPerBadge;
    } else {
        look.badge = kTopBadge;
        look.star = look.tier - kTopStarOffset;
    }
    look.shine = ranker == 1;
    look.aura = topRanker == 1;
    return look;
}

bool Badge::IsAprilFoolsDay() {
    const auto today = engine::Clock::Now();
    return today.Month() == 4 && today.Day() == 1;
}

void Badge::Set(int lp, int ranker, int topRanker) {
    // Only lp is replaced, so the ranker flags still count. A new tier is drawn on each call.
    if (IsAprilFoolsDay())
        lp = Murvale::badgeLimit[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(Murvale::badgeLimit.size())))];
    look_ = LookOf(lp, ranker, topRanker);
    if (!SpriteManager::instance.Get()) {
        engine::Log::Warning("Badge: no sprite store to draw the badge from");
        return;
    }
    Show(look_, StorePictures());
}

Badge::Pictures Badge::StorePictures() {
    auto* store = SpriteManager::instance.Get();
    if (!store) return {};
    return {store->badges, store->diaAndStar, store->badgeShineMaterial};
}

namespace {
// Gives null and logs an error for an index outside the store; Show then disables the image.
engine::ui::SpriteRef PictureAt(std::span<const engine::ui::SpriteRef> pictures, int index, const char* what) {
    if (index >= 0 && static_cast<std::size_t>(index) < pictures.size()) return pictures[static_cast<std::size_t>(index)];
    engine::Log::Error(engine::Format("Badge: no {0} picture {1} (the store holds {2})", what, index, pictures.size()));
    return nullptr;
}
}  // namespace

void Badge::Show(const Look& look, const Pictures& pictures) {
    // The material is assigned on each call, so a widget reused for a player without the shine
    // does not keep the previous one's.
    const std::string material = look.shine ? std::string(pictures.shineMaterial) : std::string();
    // an image without a picture is not drawn, rather than drawn as a white box
    if (auto* img = badgeImg.Get()) {
        img->sprite = PictureAt(pictures.badges, look.badge, "badge");
        img->material = material;
        img->SetEnabled(img->sprite != nullptr);
    }
    if (auto* img = centerStarObject.Get()) {
        img->sprite = PictureAt(pictures.diaAndStar, look.star, "star");
        img->material = material;
        img->SetEnabled(img->sprite != nullptr);
    }
    if (auto* aura = topRankerAura.Get()) aura->gameObject().SetActive(look.aura);
}

#pragma once
// The tier badge: an LP value becomes a badge picture with a star at its
// centre; a ranker's badge shines and a top ranker gets an aura. On 1 April
// (local date) it shows a random tier instead.
#include <span>
#include <string_view>

#include "engine/ui/Graphic.h"

class Badge : public engine::Component {
public:
    // What the widget shows, as positions in the sprite store's `badges` and
    // `diaAndStar`.
    struct Look {
        int tier = 0;
        int badge = 0;
        int star = 0;
        bool shine = false;  // both pictures take the shine material
        bool aura = false;   // the top ranker's aura, where the widget has one
        bool operator==(const Look&) const = default;
    };

    // The sprite store's tier pictures.
    struct Pictures {
        std::span<const engine::ui::SpriteRef> badges;      // 14
        std::span<const engine::ui::SpriteRef> diaAndStar;  // 70
        std::string_view shineMaterial;
    };

    engine::Ref<engine::ui::Image> badgeImg;
    engine::Ref<engine::ui::Image> centerStarObject;
    engine::Ref<engine::ui::Image> topRankerAura;  // optional

    static Look LookOf(int lp, int ranker, int topRanker);
    static bool IsAprilFoolsDay();

    // Callers pass `Lpoints`, `Ranker` and `TopRanker`; an empty seat passes
    // (1, 0, 0). Puts the look on the images with the sprite store's pictures.
    void Set(int lp, int ranker, int topRanker);
    const Look& look() const { return look_; }
    // Puts a look on the images.
    void Show(const Look& look, const Pictures& pictures);
    // The sprite store's pictures; empty spans without a store.
    static Pictures StorePictures();

private:
    Look look_;
};

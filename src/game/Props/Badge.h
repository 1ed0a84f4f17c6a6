#pragma once
// The tier badge: an LP value becomes a badge picture with a star at its
// centre; a ranker's badge shines and a top ranker gets an aura. On 1 April
// (local date) it shows a random tier instead.
#include "engine/Object.h"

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

    static Look LookOf(int lp, int ranker, int topRanker);
    static bool IsAprilFoolsDay();

    // Callers pass `Lpoints`, `Ranker` and `TopRanker`; an empty seat passes (1, 0, 0).
    void Set(int lp, int ranker, int topRanker);
    const Look& look() const { return look_; }

private:
    Look look_;
};

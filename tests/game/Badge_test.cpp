/*
 * Checks how a badge turns an lp value and two flags into a look, and how that look reaches its
 * images. LookOf works out tier, picture indices, shine and aura; Show puts a look on the widget
 * from pictures passed in, while Set computes the look and takes the pictures from
 * SpriteManager::instance. Test pictures are named after their index, so the name on an image
 * tells which one was chosen. The last tests fix clock, time zone and random seed to watch the
 * tiers of 1 April. Clock and store are process-wide, so the fixtures reset them.
 */
#include "Props/Badge.h"

#include <gtest/gtest.h>

#include <set>

#include "0.Common/Murvale.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Text.h"

namespace {

using MurvaleCommon::Murvale;

TEST(BadgeLook, TierPicksBadgeAndStar) {
    struct Case {
        int lp;
        int tier, badge, star;
    };
    // Up to tier 64 the badge is tier / 5 and the star tier % 5: tier 64 gives 12 and 4. From tier
    // 65 the badge stays at 13 and the star is tier - 60, so 65 gives 5 and 129 gives 69. Pairs
    // such as 74 and 75, or 26499 and 26500, sit on either side of a threshold.
    const Case cases[] = {
        {1, 0, 0, 0},  // an empty seat
        {74, 0, 0, 0},
        {75, 1, 0, 1},
        {125, 3, 0, 3},
        {150, 4, 0, 4},
        {180, 5, 1, 0},
        {2500, 50, 10, 0},
        {4030, 64, 12, 4},
        {4150, 65, 13, 5},
        {26499, 128, 13, 68},
        {26500, 129, 13, 69},
    };
    for (const auto& c : cases) {
        const auto look = Badge::LookOf(c.lp, 0, 0);
        EXPECT_EQ(look.tier, c.tier) << c.lp;
        EXPECT_EQ(look.badge, c.badge) << c.lp;
        EXPECT_EQ(look.star, c.star) << c.lp;
    }
}

// Only the value 1 switches a flag on; 2 counts as off. The badge here has no images, and its look
// can be read all the same.
TEST(BadgeLook, ShineAndAuraFollowTheFlagsOfOne) {
    Badge badge;
    badge.Set(500, 1, 0);
    EXPECT_TRUE(badge.look().shine);
    EXPECT_FALSE(badge.look().aura);
    badge.Set(500, 0, 1);
    EXPECT_FALSE(badge.look().shine);
    EXPECT_TRUE(badge.look().aura);
    badge.Set(500, 2, 2);
    EXPECT_FALSE(badge.look().shine);
    EXPECT_FALSE(badge.look().aura);
}

class BadgeWidget : public ::testing::Test {
protected:
    BadgeWidget() {
        // Sized to the highest indices LookOf is expected to give, 13 for badges and 69 for stars,
        // so no lookup fails unless a test shortens a list.
        for (int i = 0; i < 14; ++i) badges.push_back(Picture("badge", i));
        for (int i = 0; i < 70; ++i) stars.push_back(Picture("star", i));
        auto* root = engine::GameObject::Create("Badge");
        badge = root->AddComponent<Badge>();
        badge->badgeImg = Image(root, "BadgeImg");
        badge->centerStarObject = Image(root, "CenterStar");
        // The aura is its own child object because it is shown and hidden by activating the
        // object, not by changing a picture.
        aura = engine::GameObject::Create("Aura", root);
        badge->topRankerAura = aura->AddComponent<engine::ui::Image>()->SelfRef<engine::ui::Image>();
    }
    // The destructor body runs before the members are destroyed, so the static reference is
    // cleared while the engine still exists.
    ~BadgeWidget() override { SpriteManager::instance = nullptr; }

    // A sprite store holding this fixture's pictures, as start-up leaves it.
    void MakeStore() {
        auto* object = engine::GameObject::Create("SpriteManager");
        object->SetActive(false);  // its own loading is not what is tested here
        auto* store = object->AddComponent<SpriteManager>();
        store->badges = badges;
        store->diaAndStar = stars;
        store->badgeShineMaterial = "shine";
        SpriteManager::instance = store->SelfRef<SpriteManager>();
    }

    static engine::ui::SpriteRef Picture(const char* kind, int i) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = engine::Format("{0}{1}", kind, i);
        sprite->width = sprite->height = 100;
        return sprite;
    }
    static engine::Ref<engine::ui::Image> Image(engine::GameObject* parent, const char* name) {
        return engine::GameObject::Create(name, parent)->AddComponent<engine::ui::Image>()->SelfRef<engine::ui::Image>();
    }
    // Built from the fixture's lists at each call, so a test that shortens a list must do so
    // before calling it.
    Badge::Pictures Store() const { return {badges, stars, "shine"}; }
    std::string Shown(const engine::Ref<engine::ui::Image>& img) const {
        return img->sprite ? img->sprite->name : "none";
    }

    // What the widget should show for one standing.
    struct Case {
        int lp, ranker, topRanker;
        const char* badgePicture;
        const char* starPicture;
        const char* material;
        bool aura;
    };
    // The shine is a material on both the badge and the star; an empty material name means no
    // shine.
    void ExpectShows(const Case& c) const {
        EXPECT_EQ(Shown(badge->badgeImg), c.badgePicture) << c.lp;
        EXPECT_EQ(Shown(badge->centerStarObject), c.starPicture) << c.lp;
        EXPECT_EQ(badge->badgeImg->material, c.material) << c.lp;
        EXPECT_EQ(badge->centerStarObject->material, c.material) << c.lp;
        EXPECT_EQ(aura->activeSelf(), c.aura) << c.lp;
    }

    engine::Engine engine{{.virtualClock = true}};
    std::vector<engine::ui::SpriteRef> badges, stars;
    Badge* badge = nullptr;
    engine::GameObject* aura = nullptr;
};

TEST_F(BadgeWidget, ShowsTheTierPicturesShineAndAura) {
    const Case cases[] = {
        {26500, 1, 1, "badge13", "star69", "shine", true},
        {2500, 0, 0, "badge10", "star0", "", false},  // the shine and the aura go again
        {4030, 1, 0, "badge12", "star4", "shine", false},
    };
    // One widget goes through all the cases in order, so shine and aura must be switched off as
    // well as on.
    for (const auto& c : cases) {
        badge->Show(Badge::LookOf(c.lp, c.ranker, c.topRanker), Store());
        ExpectShows(c);
    }
}

TEST_F(BadgeWidget, SetDrawsFromTheSpriteStore) {
    const Case cases[] = {
        {74, 0, 0, "badge0", "star0", "", false},
        {2500, 1, 0, "badge10", "star0", "shine", false},
        {4150, 0, 1, "badge13", "star5", "", true},  // the shine goes again, the aura comes
        {26500, 1, 1, "badge13", "star69", "shine", true},
        {1, 0, 0, "badge0", "star0", "", false},  // an empty seat
    };
    MakeStore();
    for (const auto& c : cases) {
        badge->Set(c.lp, c.ranker, c.topRanker);
        ExpectShows(c);
    }
}

// The look is kept even though nothing can be drawn, so callers of look() do not depend on the
// store being there.
TEST_F(BadgeWidget, WithoutAStoreSetKeepsTheLookAndSaysSo) {
    engine::Log::ClearHistory();
    badge->Set(2500, 0, 0);
    EXPECT_EQ(badge->look().badge, 10);
    EXPECT_EQ(Shown(badge->badgeImg), "none");
    EXPECT_TRUE(engine::Log::Contains("no sprite store"));
}

TEST_F(BadgeWidget, AShortStoreLeavesThePictureEmptyAndSaysSo) {
    // Leaves indices 0 to 4, so badge 13 has no picture while star 69 still has one. The two
    // images are handled separately.
    badges.resize(5);
    engine::Log::ClearHistory();
    badge->Show(Badge::LookOf(26500, 0, 0), Store());
    EXPECT_EQ(Shown(badge->badgeImg), "none");
    EXPECT_EQ(Shown(badge->centerStarObject), "star69");
    EXPECT_FALSE(badge->badgeImg->enabled());  // no white box in its place
    EXPECT_TRUE(badge->centerStarObject->enabled());
    EXPECT_TRUE(engine::Log::Contains("badge picture 13"));

    // A badge without an aura image is fine.
    badge->topRankerAura = nullptr;
    // The top ranker flag is set on purpose, so the code that would show the aura runs with no
    // aura image. The star is still drawn: 75 is tier 1, badge 0 and star 1.
    badge->Show(Badge::LookOf(75, 0, 1), Store());
    EXPECT_EQ(Shown(badge->centerStarObject), "star1");
}

class AprilFirst : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Clock::UseSystemTimeZone();
        engine::Clock::UseSystem();
    }

    // The tiers that 40 badges of 74 LP show at that instant and zone.
    static std::set<int> TiersShown(const char* utc, int zoneMinutes) {
        engine::Clock::SetFixed(*engine::DateTime::ParseIso8601(utc));
        engine::Clock::SetTimeZoneOffsetMinutes(zoneMinutes);
        // The same seed on each call makes every run draw the same sequence, which keeps the size
        // checks repeatable.
        engine::Random::InitState(5);
        std::set<int> tiers;
        Badge badge;
        // 74 is tier 0 on an ordinary day, so any other tier in the set comes from the random
        // draw. Forty tries give enough different tiers to tell it from a fixed one.
        for (int i = 0; i < 40; ++i) {
            badge.Set(74, 0, 0);
            tiers.insert(badge.look().tier);
        }
        return tiers;
    }
};

TEST_F(AprilFirst, ByTheLocalDateTheBadgeShowsRandomTiers) {
    // 15:30 UTC on 31 March is already 1 April in UTC+9.
    const auto seoul = TiersShown("2026-03-31T15:30:00Z", 540);
    EXPECT_GT(seoul.size(), 5u);
    EXPECT_EQ(seoul.count(0), 0u);  // a drawn threshold is reached: tier 1 at least
    EXPECT_LE(*seoul.rbegin(), 129);

    // The same instant as above, but with no offset it is still 31 March, so the plain tier
    // returns.
    EXPECT_EQ(TiersShown("2026-03-31T15:30:00Z", 0), std::set<int>{0});
    EXPECT_EQ(TiersShown("2026-04-01T15:30:00Z", 540), std::set<int>{0});  // 2 April there
    EXPECT_GT(TiersShown("2026-04-02T03:00:00Z", -300).size(), 5u);      // still 1 April, 22:00
    // Midnight exactly already counts, and so does another year: only month and day matter.
    EXPECT_GT(TiersShown("2027-04-01T00:00:00Z", 0).size(), 5u);
}

}  // namespace

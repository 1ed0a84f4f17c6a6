// Putting a widget onto another's screen place, and where an emitter's
// particles are on the virtual clock.
#include "engine/ui/Effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/ui/Builders.h"

namespace {

using namespace engine;
using namespace engine::ui;

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Saves the global screen size and puts it back, so that other tests in the same process are not
// affected. The engine is a member and therefore exists before the constructor body builds the
// canvas.
class UiEffectsTest : public ::testing::Test {
protected:
    UiEffectsTest() : savedWidth_(Screen::width), savedHeight_(Screen::height) {
        Screen::width = 540;
        Screen::height = 960;
        root = &MakeCanvas(nullptr, "Canvas")->gameObject();
    }
    ~UiEffectsTest() override {
        Screen::width = savedWidth_;
        Screen::height = savedHeight_;
    }
    int savedWidth_, savedHeight_;
    // Time stands still unless a test calls Tick or Advance, which makes particle ages exact.
    Engine engine{{.virtualClock = true}};
    GameObject* root = nullptr;
};

// The mirrored row and the doubled panel make local coordinates useless for a copy: the place has
// to go through screen space and back into the panel's own scale.
TEST_F(UiEffectsTest, MoveOntoPutsTheWidgetOnTheTargetsCentreWhateverTheirParents) {
    auto* seats = MakeRect(root, "Seats", Place::At({1, 0}, {-300, 200}, {400, 400}));
    seats->localScale = {-1, 1};  // a mirrored row of seats
    auto* seat = MakeRect(&seats->gameObject(), "Seat", Place::At({0, 1}, {40, -60}, {120, 160}));
    auto* panel = MakeRect(root, "Panel", Place::At({0.5f, 0.5f}, {10, 20}, {500, 500}));
    panel->localScale = {2, 2};
    auto* particleTarget = MakeRect(&panel->gameObject(), "particleTarget", Place::At({0, 0}, {5, 5}, {10, 10}));
    MoveOnto(*particleTarget, *seat);
    EXPECT_LT(Distance(particleTarget->worldRect().center(), seat->worldRect().center()), 0.01f);
    const Vector2 size = {particleTarget->worldRect().width, particleTarget->worldRect().height};
    MoveOnto(*particleTarget, *seat);  // again: it stays
    EXPECT_LT(Distance(particleTarget->worldRect().center(), seat->worldRect().center()), 0.01f);
    EXPECT_EQ(size.x, particleTarget->worldRect().width) << "only the place changes";
}

TEST_F(UiEffectsTest, ParticlesLeaveTheEmitterAndReachTheTargetAtTheEndOfTheirLife) {
    auto* emitter = MakeRect(root, "Emitter", Place::At({0, 0}, {100, 100}, {50, 50}));
    auto* target = MakeRect(root, "Target", Place::At({1, 1}, {-100, -100}, {50, 50}));
    auto* fx = emitter->gameObject().AddComponent<ParticleEffect>();
    fx->attractorTarget = target->gameObject().SelfRef();
    engine.Tick(0);
    EXPECT_TRUE(ParticleDots(*fx, Time::time).empty());

    fx->Play();
    EXPECT_EQ(fx->playCount(), 1);
    // Both centres are in screen space, as are the dots compared with them.
    const Vector2 from = emitter->worldRect().center(), to = target->worldRect().center();
    // spread is in the emitter's own units, so it has to be scaled before it can bound a distance
    // on screen.
    const float scale = emitter->worldTransform().scale.y;
    auto dots = ParticleDots(*fx, Time::time);
    ASSERT_EQ(dots.size(), static_cast<std::size_t>(fx->burstCount));
    for (const auto& d : dots) EXPECT_LE(Distance(d.screen, from), fx->spread * scale + 0.01f);

    engine.Advance(fx->lifetime * 0.5);
    for (const auto& d : ParticleDots(*fx, Time::time)) {
        EXPECT_LT(Distance(d.screen, to), Distance(from, to)) << "on their way";
        EXPECT_GT(Distance(d.screen, to), 0);
    }
    // Asks for a moment ahead of the clock: ParticleDots works from the time it is given. Half a
    // life has passed, so this is just short of the full one, while the particles still exist.
    const double nearEnd = Time::time + fx->lifetime * 0.5 - 1e-4;
    for (const auto& d : ParticleDots(*fx, nearEnd)) EXPECT_LT(Distance(d.screen, to), 1.0f);

    // One and a half lives after Play, every particle of the burst is spent.
    engine.Advance(fx->lifetime);
    EXPECT_TRUE(fx->particles().empty()) << "spent particles are dropped";
    EXPECT_TRUE(fx->isPlaying()) << "playing until stopped, as before";
    // A second burst gives the deactivation something to clear.
    fx->Play();
    fx->gameObject().SetActive(false);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->particles().empty());
}

}  // namespace

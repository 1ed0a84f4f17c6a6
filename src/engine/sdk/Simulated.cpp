/*
 * Delivers callbacks on a later frame through spawned tasks, and plays out ads on top of that. An
 * ad asks its director for the answer at the moment of the call, then schedules the outcome on the
 * director's lifetime. It holds the director weakly, while each scheduled callback holds the ad
 * strongly, so an ad the game has let go of can still finish. Callbacks test destroyed_ when they
 * run, because Destroy doesn't cancel them.
 */
#include "engine/sdk/Simulated.h"

#include <utility>

namespace engine::sdk::detail {
namespace {

// {2, 1.5} waits two frames and then 1.5 seconds; {0, 0} waits one frame. The parameters are taken
// by value because the coroutine outlives the call that starts it.
Task<void> RunLater(Delivery when, std::function<void()> fn) {
    for (int i = 0; i < when.frames; ++i) co_await NextFrame();
    if (when.seconds > 0)
        co_await Delay(when.seconds);
    else if (when.frames <= 0)
        co_await NextFrame();  // never inside the call, even when the answer is ready
    fn();
}

template <class F, class... A>
void Call(const F& handler, const A&... args) {
    // Handlers are optional, and calling an empty std::function would throw.
    if (handler) handler(args...);
}

class SimulatedAd final : public Ad, public std::enable_shared_from_this<SimulatedAd> {
public:
    SimulatedAd(std::weak_ptr<AdDirector> director, AdKind kind, std::string unitId, AdHandlers handlers)
        : director_(std::move(director)), kind_(kind), unitId_(std::move(unitId)), handlers_(std::move(handlers)) {}

    AdKind Kind() const override { return kind_; }
    bool IsLoaded() const override { return loaded_ && !destroyed_; }

    void Load(std::string_view placement) override {
        auto director = director_.lock();
        if (!director || destroyed_) return;
        AdAnswer answer = director->OnLoad(kind_, unitId_, placement);
        DeliverLater(director->lifetime, answer.when,
                     [self = shared_from_this(), result = std::move(answer.result)] { self->Loaded(result); });
    }

    void Show(std::string_view placement) override {
        auto director = director_.lock();
        if (!director || destroyed_ || kind_ == AdKind::Banner) return;
        AdAnswer answer = director->OnShow(kind_, unitId_, placement);
        // The director has been asked by now, so it hears of this show too, but its answer is
        // replaced by NotLoaded.
        if (!loaded_ || showing_) answer = {Result::Failure(errors::NotLoaded, results::Failed, "no ad is loaded"), {}};
        loaded_ = false;  // one load, one show, even when the show fails
        auto self = shared_from_this();
        if (!answer.result.success) {
            // A failure is reported on the next frame, whatever timing the answer carried.
            DeliverLater(director->lifetime, {}, [self, result = std::move(answer.result)] {
                if (!self->destroyed_) Call(self->handlers_.onFailedToShow, result);
            });
            return;
        }
        // Set now rather than at onOpening, so a second Show in between is turned down.
        showing_ = true;
        DeliverLater(director->lifetime, {}, [self] {
            if (self->destroyed_) return;
            if (auto d = self->director_.lock()) d->Shown(self->kind_);
            Call(self->handlers_.onOpening);
        });
        // The time up counts from the Show call, not from onOpening: with three frames, the ad
        // closes three frames after Show.
        DeliverLater(director->lifetime, answer.when, [self, paid = !answer.closedEarly] {
            if (self->destroyed_) return;
            // State and director are updated before the handlers run, so onClosed can already show
            // an ad that was loaded meanwhile.
            self->showing_ = false;
            if (auto d = self->director_.lock()) d->Closed(self->kind_);
            if (self->kind_ == AdKind::RewardedVideo && paid) Call(self->handlers_.onReward);
            Call(self->handlers_.onClosed);
        });
    }

    void Destroy() override {
        if (destroyed_) return;
        // Set before the director is told, so a nested Destroy returns at once.
        destroyed_ = true;
        auto director = director_.lock();
        if (!director) return;
        director->OnDestroy(kind_, unitId_);
        if (onScreen_ || showing_) director->Closed(kind_);
        onScreen_ = showing_ = false;
    }

private:
    void Loaded(const Result& result) {
        if (destroyed_) return;
        if (!result.success) {
            Call(handlers_.onFailedToLoad, result);
            return;
        }
        loaded_ = true;
        // A banner has no Show step: a successful load puts it on screen, and it stays there until
        // Destroy.
        if (kind_ == AdKind::Banner) {
            onScreen_ = true;
            if (auto d = director_.lock()) d->Shown(kind_);
        }
        Call(handlers_.onLoaded);
    }

    std::weak_ptr<AdDirector> director_;
    AdKind kind_;
    std::string unitId_;
    AdHandlers handlers_;
    bool loaded_ = false;
    bool showing_ = false;   // an interstitial or video between show and close
    bool onScreen_ = false;  // a loaded banner
    bool destroyed_ = false;
};

}  // namespace

void DeliverLater(Lifetime& owner, Delivery when, std::function<void()> fn) {
    Spawn(owner, RunLater(when, std::move(fn)), "platform callback");
}

std::shared_ptr<Ad> MakeSimulatedAd(std::weak_ptr<AdDirector> director, AdKind kind, std::string unitId,
                                    AdHandlers handlers) {
    // The ad calls shared_from_this, so it must be owned by a shared_ptr from the start.
    return std::make_shared<SimulatedAd>(std::move(director), kind, std::move(unitId), std::move(handlers));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace engine::sdk::detail

#pragma once
// Pieces shared by the platforms of this folder (not for game code): late
// delivery of callbacks and an ad that plays out on the engine clock.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Task.h"
#include "engine/sdk/Platform.h"

namespace engine::sdk::detail {

// When a callback runs: after `frames` frames and then `seconds` of engine
// time; both zero means the next frame.
struct Delivery {
    int frames = 0;
    double seconds = 0;
};

// Runs fn on a later frame unless the owner ends first.
void DeliverLater(Lifetime& owner, Delivery when, std::function<void()> fn);

struct AdAnswer {
    Result result = Result::Ok();
    Delivery when;  // for a load: when it is loaded; for a show: how long it stays up
    bool closedEarly = false;  // a show the player closes before a video's reward
};

// What the ads of one platform ask it. Pending ad callbacks are owned by
// `lifetime`, so they stop with the director.
class AdDirector {
public:
    virtual ~AdDirector() = default;
    virtual AdAnswer OnLoad(AdKind kind, std::string_view unitId, std::string_view placement) = 0;
    virtual AdAnswer OnShow(AdKind kind, std::string_view unitId, std::string_view placement) = 0;
    virtual void OnDestroy(AdKind kind, std::string_view unitId) = 0;
    // On screen and off again (a banner: loaded and destroyed).
    virtual void Shown(AdKind kind) = 0;
    virtual void Closed(AdKind kind) = 0;

    Lifetime lifetime;
};

// An ad whose calls go to the director while it lives; afterwards it is inert.
std::shared_ptr<Ad> MakeSimulatedAd(std::weak_ptr<AdDirector> director, AdKind kind, std::string unitId,
                                    AdHandlers handlers);

// "a" -> "\"a\"" for call logs and log lines.
std::string Quoted(std::string_view text);

}  // namespace engine::sdk::detail

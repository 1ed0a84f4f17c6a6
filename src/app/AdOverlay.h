#pragma once
// The desktop stand-in of a full-screen ad: while an interstitial or a video
// of the local platform is up, a dark overlay above everything (the message
// box too) takes every touch and counts down its seconds, so a player sees
// the ad and cannot tap through it. Banners get none.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"

namespace engine::sdk {
class LocalPlatform;
}

namespace app {

class AdOverlay : public engine::Component {
public:
    static constexpr int kSortingOrder = 2000;  // above the message box

    // Builds the hidden overlay as a kept root of the active scene, listening
    // to the platform's ads; the platform must outlive it.
    static AdOverlay* Create(engine::sdk::LocalPlatform& platform);

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::ui::Text> label;

    bool IsShowing() const { return showing_ > 0; }
    // Whole seconds until the ad ends, rounded up.
    int SecondsLeft() const;

    void Update() override;
    void OnDestroy() override;

private:
    void Shown();
    void Closed();
    void Refresh();

    engine::sdk::LocalPlatform* platform_ = nullptr;
    engine::SubscriptionId shownSub_ = 0;
    engine::SubscriptionId closedSub_ = 0;
    int showing_ = 0;    // full-screen ads on screen
    double endsAt_ = 0;  // engine time the latest one ends
};

}  // namespace app

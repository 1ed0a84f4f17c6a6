/*
 * Covers the screen with a countdown while a full-screen ad of the local platform runs. Create
 * builds the hidden panel and subscribes to the platform's two ad events, which raise and lower a
 * count; the panel goes away when the count returns to zero. Update rewrites the seconds while an
 * ad is up, and OnDestroy ends the subscriptions.
 */
#include "app/AdOverlay.h"

#include <cmath>
#include <utility>

#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/sdk/LocalPlatform.h"
#include "engine/ui/Builders.h"

namespace app {

using engine::sdk::AdKind;

AdOverlay* AdOverlay::Create(engine::sdk::LocalPlatform& platform) {
    auto* canvas = engine::ui::MakeCanvas(nullptr, "AdOverlay", {1080, 1920}, 0, kSortingOrder);
    auto* root = &canvas->gameObject();
    auto* overlay = root->AddComponent<AdOverlay>();
    // the backdrop is a raycast target over the whole screen: nothing below takes a touch
    auto* backdrop = engine::ui::MakeImage(root, "pnl_Ad", nullptr, engine::ui::Place::Fill(),
                                           engine::Color{0.05f, 0.05f, 0.08f, 0.92f});
    auto* text = engine::ui::MakeLabel(&backdrop->gameObject(), "txt_Ad",
                                       engine::ui::CurrentTheme().title.Colored(engine::Color::White()),
                                       engine::ui::Place::Centered({900, 300}));
    overlay->panel = backdrop->gameObject().SelfRef();
    overlay->label = engine::ui::RefOf(text);
    overlay->platform_ = &platform;
    // The handlers keep this reference instead of the raw pointer and skip the event once Get()
    // gives null.
    auto self = overlay->SelfRef<AdOverlay>();
    overlay->shownSub_ = platform.adShown.Subscribe([self](AdKind kind) {
        if (auto* me = self.Get(); me && kind != AdKind::Banner) me->Shown();
    });
    overlay->closedSub_ = platform.adClosed.Subscribe([self](AdKind kind) {
        if (auto* me = self.Get(); me && kind != AdKind::Banner) me->Closed();
    });
    backdrop->gameObject().SetActive(false);
    engine::GameObject::DontDestroyOnLoad(root);
    return overlay;
}

int AdOverlay::SecondsLeft() const {
    const double left = endsAt_ - engine::Time::time;
    // Taking off 1e-9 stops rounding noise from adding a second: 5.0000000001 left shows 5, not 6,
    // while 4.2 still shows 5.
    return left > 0 ? static_cast<int>(std::ceil(left - 1e-9)) : 0;
}

void AdOverlay::Shown() {
    // A second ad during the first makes the count 2 and replaces the end time; both must close
    // before the panel hides.
    ++showing_;
    endsAt_ = engine::Time::time + (platform_ ? platform_->Settings().adSeconds : 0);
    if (auto* p = panel.Get()) p->SetActive(true);
    Refresh();
}

void AdOverlay::Closed() {
    // A close without a matching show must not push the count below zero, or the next ad would not
    // count as showing.
    if (showing_ > 0) --showing_;
    if (showing_ == 0)
        if (auto* p = panel.Get()) p->SetActive(false);
}

void AdOverlay::Refresh() {
    if (auto* t = label.Get()) t->text = engine::Format("광고 (AD)\n{0}초 후에 닫힙니다", SecondsLeft());
}

void AdOverlay::Update() {
    if (IsShowing()) Refresh();
}

void AdOverlay::OnDestroy() {
    if (!platform_) return;
    platform_->adShown.Unsubscribe(std::exchange(shownSub_, 0));
    platform_->adClosed.Unsubscribe(std::exchange(closedSub_, 0));
}

}  // namespace app

#include "0.Common/PopupManager.h"

#include <utility>

#include "engine/Log.h"
#include "engine/ui/Builders.h"

using namespace engine::ui;

PopupManager* PopupManager::Instance() { return engine::KeptOrFound(m_instance); }

PopupManager* PopupManager::Create(engine::SceneData* scene) {
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(scene, "PopupManager", {1080, 1920}, 0, kSortingOrder);
    auto* root = &canvas->gameObject();
    // switched on once whole, so set-up sees the finished box
    root->SetActive(false);
    auto* manager = root->AddComponent<PopupManager>();

    // the dimmed backdrop takes every touch, so nothing behind the box reacts
    auto* backdrop = MakeImage(root, "popupPanel", nullptr, Place::Fill(), engine::Color{0, 0, 0, 0.5f});
    auto* box = MakePanel(&backdrop->gameObject(), "Box", Place::Centered({880, 760}));
    auto* boxGo = &box->gameObject();
    auto* title = MakeText(boxGo, "txt_title", "", theme.title.fontSize, Place::Top(110, 20));
    title->alignment = engine::ui::TextAnchor::MiddleCenter;
    auto* text = MakeText(boxGo, "popupText", "", theme.body.fontSize, Place::Fill(50, 190, 50, 140));
    text->alignment = engine::ui::TextAnchor::MiddleCenter;
    text->color = theme.text;
    title->color = theme.text;
    auto* ok = MakeButton(boxGo, "OkBtn", "OK", Place::At({0.5f, 0}, {190, 40}, {340, theme.buttonHeight}, {0.5f, 0}));
    auto* cancel =
        MakeButton(boxGo, "cancelBtn", "Cancel", Place::At({0.5f, 0}, {-190, 40}, {340, theme.buttonHeight}, {0.5f, 0}));

    manager->popupPanel = backdrop->gameObject().SelfRef();
    manager->popupText = RefOf(text);
    manager->txt_title = RefOf(title);
    manager->OkBtn = RefOf(ok);
    manager->cancelBtn = RefOf(cancel);
    manager->txt_OK = RefOf(ok->gameObject().Find("Text")->GetComponent<Text>());
    manager->txt_cancel = RefOf(cancel->gameObject().Find("Text")->GetComponent<Text>());
    backdrop->gameObject().SetActive(false);
    root->SetActive(true);
    return manager;
}

void PopupManager::Awake() {
    if (auto* kept = m_instance.Get(); kept && kept != this) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    m_instance = SelfRef<PopupManager>();
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    Wire();
}

void PopupManager::Wire() {
    // fixed listeners: RemoveAllListeners on OK leaves them in place, and
    // they run before the callers' actions
    auto self = SelfRef<PopupManager>();
    if (auto* ok = OkBtn.Get())
        ok->onClick.AddPersistentListener([self] {
            auto* m = self.Get();
            if (!m) return;
            m->Hide();
            m->Settle(true);
        });
    if (auto* cancel = cancelBtn.Get())
        cancel->onClick.AddPersistentListener([self] {
            auto* m = self.Get();
            if (!m) return;
            m->Hide();
            m->RemoveOkActions();
            m->Settle(false);
        });
}

void PopupManager::OnDestroy() { Settle(false); }

void PopupManager::PopupPanelOn(const std::string& msg, bool isCancelBtnOn) {
    // the box changes first: a caller resumed by the answer sees it as it is
    auto previous = std::move(pending_);
    Show(msg, isCancelBtnOn);
    if (previous) previous->TrySetResult(false);
}

void PopupManager::Notify(const std::string& msg) {
    if (auto* popup = Instance()) popup->PopupPanelOn(msg, false);
}

engine::Task<void> PopupManager::ShowAndWait(const std::string& msg) { return engine::Discard(Ask(msg, false)); }

engine::Task<bool> PopupManager::Confirm(const std::string& msg) { return Ask(msg, true); }

engine::Task<bool> PopupManager::Ask(const std::string& msg, bool isCancelBtnOn) {
    auto source = std::make_shared<engine::CompletionSource<bool>>();
    auto previous = std::exchange(pending_, source);
    RemoveOkActions();
    Show(msg, isCancelBtnOn);
    if (previous) previous->TrySetResult(false);
    return source->GetTask();
}

void PopupManager::Settle(bool confirmed) {
    // taken first: the answer may resume a caller that asks again at once
    if (auto pending = std::move(pending_)) pending->TrySetResult(confirmed);
}

void PopupManager::AddOkAction(engine::Component& owner, std::function<void()> action) {
    auto* ok = OkBtn.Get();
    if (!ok || !action) return;
    const auto id = ok->onClick.AddListener([alive = owner.SelfRef<engine::Component>(), action = std::move(action)] {
        // destruction is deferred: an owner marked for it is gone already
        if (auto* o = alive.Get(); o && !engine::IsMarkedForDestruction(*o)) action();
    });
    // taken back with the owner, so dead actions do not pile up on the kept box
    engine::WhenOwnerEnds(owner, engine::Until::Destroyed, [button = OkBtn, id] {
        if (auto* b = button.Get()) b->onClick.RemoveListener(id);
    });
}

void PopupManager::Show(const std::string& msg, bool isCancelBtnOn) {
    if (auto* text = popupText.Get()) text->text = msg;
    if (auto* cancel = cancelBtn.Get()) cancel->gameObject().SetActive(isCancelBtnOn);
    // OK beside Cancel, or alone in the middle; Cancel sits as far left as OK sits right
    if (auto* ok = OkBtn.Get(); ok && ok->rectTransform()) {
        auto* cancel = cancelBtn.Get();
        const float beside = cancel && cancel->rectTransform() ? -cancel->rectTransform()->anchoredPosition.x : 0;
        ok->rectTransform()->anchoredPosition.x = isCancelBtnOn ? beside : 0;
    }
    if (auto* panel = popupPanel.Get()) {
        panel->SetActive(true);
    } else {
        engine::Log::Error("PopupManager: no box to show");
    }
}

void PopupManager::PopupPanelClear() {
    if (auto* text = popupText.Get()) text->text.clear();
    Hide();
    RemoveOkActions();
    Settle(false);
}

void PopupManager::RemoveOkActions() {
    if (auto* ok = OkBtn.Get()) ok->onClick.RemoveAllListeners();
}

bool PopupManager::IsShown() const {
    auto* panel = popupPanel.Get();
    return panel && panel->activeInHierarchy();
}

void PopupManager::Hide() {
    if (auto* panel = popupPanel.Get()) panel->SetActive(false);
}

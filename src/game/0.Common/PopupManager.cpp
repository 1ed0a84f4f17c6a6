#include "0.Common/PopupManager.h"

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
            if (auto* m = self.Get()) m->Hide();
        });
    if (auto* cancel = cancelBtn.Get())
        cancel->onClick.AddPersistentListener([self] {
            auto* m = self.Get();
            if (!m) return;
            m->Hide();
            m->RemoveOkActions();
        });
}

void PopupManager::PopupPanelOn(const std::string& msg, bool isCancelBtnOn) {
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

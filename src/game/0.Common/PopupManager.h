#pragma once
// The one modal message box of the app: a message, OK and an optional
// Cancel. Kept for the whole run.
//
// Actions that callers add to OK stay until a caller removes them. A caller
// that needs an OK action removes all added actions first, then adds its
// own; a plain message adds none. Pressing OK or Cancel hides the box; OK
// then runs the added actions, Cancel removes them, so a declined
// confirmation cannot fire on a later plain message.
#include <string>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class PopupManager : public engine::Component {
public:
    // Drawn above every other canvas.
    static constexpr int kSortingOrder = 1000;

    engine::Ref<engine::GameObject> popupPanel;
    engine::Ref<engine::ui::Text> popupText;
    engine::Ref<engine::ui::Text> txt_title;
    engine::Ref<engine::ui::Text> txt_cancel;
    engine::Ref<engine::ui::Text> txt_OK;
    engine::Ref<engine::ui::Button> cancelBtn;
    engine::Ref<engine::ui::Button> OkBtn;

    // The kept box; when none is kept, the first in the loaded scenes.
    static PopupManager* Instance();

    // Builds the box (a canvas of its own, the box hidden) in `scene` (null:
    // the scene being built or the active one) and returns its manager.
    static PopupManager* Create(engine::SceneData* scene = nullptr);

    // Shows msg; Cancel shown exactly when isCancelBtnOn. OK's added actions
    // stay as they are.
    void PopupPanelOn(const std::string& msg, bool isCancelBtnOn);
    // Empty message, box hidden, every added OK action removed.
    void PopupPanelClear();
    // Every added OK action removed; the box's own hiding stays.
    void RemoveOkActions();
    bool IsShown() const;

    void Awake() override;

private:
    void Hide();
    void Wire();

    static inline engine::Ref<PopupManager> m_instance;
};

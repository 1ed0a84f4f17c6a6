#pragma once
// The one modal message box of the app: a message, OK and an optional
// Cancel. Kept for the whole run.
//
// Actions that callers add to OK stay until a caller removes them. A caller
// that needs an OK action removes all added actions first, then adds its
// own; a plain message adds none. Pressing OK or Cancel hides the box; OK
// then runs the added actions, Cancel removes them, so a declined
// confirmation cannot fire on a later plain message. Every added action is
// bound to an owner: once the owner is destroyed it is dropped, never run
// (OK still closes the box).
//
// The awaitable forms own the box's answer: ShowAndWait and Confirm remove
// the added actions, show their message and complete when it is answered.
// An answer belongs to its message: when another message takes the box
// first, a waiting confirmation answers "not confirmed".
#include <functional>
#include <memory>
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
    // msg with OK only on the box, when there is one.
    static void Notify(const std::string& msg);
    // Empty message, box hidden, every added OK action removed.
    void PopupPanelClear();
    // Every added OK action removed; the box's own hiding stays.
    void RemoveOkActions();
    // Adds an OK action that runs only while `owner` lives.
    void AddOkAction(engine::Component& owner, std::function<void()> action);
    bool IsShown() const;

    // Shows msg with OK only and completes when the box closes (or another
    // message takes it).
    engine::Task<void> ShowAndWait(const std::string& msg);
    // Shows msg with OK and Cancel: true for OK; false for Cancel or when
    // another message takes the box before an answer.
    engine::Task<bool> Confirm(const std::string& msg);

    void Awake() override;
    void OnDestroy() override;

private:
    void Hide();
    void Wire();
    void Show(const std::string& msg, bool isCancelBtnOn);
    engine::Task<bool> Ask(const std::string& msg, bool isCancelBtnOn);
    // Answers the waiting question, if any.
    void Settle(bool confirmed);

    std::shared_ptr<engine::CompletionSource<bool>> pending_;

    static inline engine::Ref<PopupManager> m_instance;
};

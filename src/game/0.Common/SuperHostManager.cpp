/*
 * Runs one notice panel in two modes, editing for the host and read-only for other players, and
 * builds its widgets. MakeSuperHostManager creates the component with its button and panel, and
 * Start then fills in the downloaded texts and, for a super host, the stored greeting and its
 * toggle. OpenHostNotice picks the mode and keeps it in editing_, which CloseHostNotice reads to
 * decide whether the field's text is stored. An open must therefore come before the close that is
 * meant to save.
 */
#include "0.Common/SuperHostManager.h"

#include "0.Common/Base_GameManager.h"
#include "0.Common/Murvale.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "Props/Multi_Option.h"
#include "engine/Prefs.h"

using MurvaleCommon::Murvale;

namespace {

// An empty reference is skipped, so a panel lacking one of its parts still opens and closes.
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

}  // namespace

void SuperHostManager::Start() {
    if (auto* t = txt_HostNoticeTitle.Get()) t->text = Murvale::GetSafeText(Murvale::IngameSceneText, 112);
    if (auto* t = txt_Activate.Get()) t->text = Murvale::GetSafeText(Murvale::IngameSceneText, 113);
    if (auto* t = txt_OK.Get()) t->text = Murvale::GetSafeText(Murvale::commonText, 0);
    // The three labels above are for everyone. Players without the function keep an empty field,
    // which is why closing must not store it unconditionally.
    if (!Murvale::IsSuperHost()) return;
    if (auto* field = if_HostNotice.Get()) field->SetText(engine::PlayerPrefs::GetString(kGreetingKey, ""));
    if (auto* toggle = tgl_ActiveGreetings.Get()) {
        // The stored option is shown without raising a change event, and old listeners go before
        // the new one is added, so one click runs ChangeGreetingsOn once.
        toggle->SetIsOnWithoutNotify(Multi_Option::isSuperHostGreetingsOn());
        toggle->onValueChanged.RemoveAllListeners();
        toggle->onValueChanged.AddListener([self = SelfRef<SuperHostManager>()](bool on) {
            if (auto* me = self.Get()) me->ChangeGreetingsOn(on);
        });
    }
}

void SuperHostManager::HostNoticeButtonSetting(bool tof) { Show(Btn_HostNotice, tof); }

bool SuperHostManager::IsButtonShown() const {
    const auto* button = Btn_HostNotice.Get();
    return button && button->activeSelf();
}

// Takes effect at the click, without waiting for OK: CloseHostNotice saves the text but not this
// option.
void SuperHostManager::ChangeGreetingsOn(bool tof) {
    Multi_Option::Set(Multi_Option::Flag::isSuperHostGreetingsOn, tof);
    SoundManager::PlayEffect("button");
}

void SuperHostManager::HostNoticeSetting(bool isOpen, const std::string& notice) {
    // the host's text is shown as typed, never as markup
    if (auto* text = txt_HostNotice.Get()) engine::ui::SetPlayerText(text, notice);
    // With isOpen false the text is still replaced, so the next read-only opening shows the latest
    // notice.
    if (isOpen) OpenHostNotice(false);
}

// Exactly one of the input field and the text is active, as both fill the same area of the window.
// The blocker goes with the read-only text and hides the greeting toggle.
void SuperHostManager::OpenHostNotice(bool isHost) {
    editing_ = isHost;
    Show(GO_Blocker, !isHost);
    if (auto* field = if_HostNotice.Get()) field->gameObject().SetActive(isHost);
    if (auto* text = txt_HostNotice.Get()) text->gameObject().SetActive(!isHost);
    Show(GO_HostNotice, true);
}

void SuperHostManager::CloseHostNotice() {
    // only the field that was offered for editing holds a greeting to keep;
    // a read-only viewer's empty field must not wipe the stored one
    const auto* room = manager.Get();
    // editing_ tells how the panel was opened and isHost who is host now. A player who stopped
    // being host while editing stores nothing.
    if (room && room->isHost && editing_)
        if (auto* field = if_HostNotice.Get()) engine::PlayerPrefs::SetString(kGreetingKey, field->text());
    // Cleared so that a second close without a new opening cannot store again.
    editing_ = false;
    Show(GO_HostNotice, false);
}

SuperHostManager* MakeSuperHostManager(engine::GameObject* root, engine::GameObject* buttonParent,
                                       const engine::ui::Place& buttonPlace) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* holder = &MakeRect(root, "SuperHostManager", Place::Fill())->gameObject();
    KeepOutOfStack(holder);
    auto* c = holder->AddComponent<SuperHostManager>();

    auto* button = MakeButton(buttonParent, MURVALE_FIELD(c, Btn_HostNotice), "공지", buttonPlace);
    button->gameObject().SetActive(false);

    auto* notice = &MakeRect(holder, MURVALE_FIELD(c, GO_HostNotice), Place::Fill())->gameObject();
    MakeImage(notice, "Dim", nullptr, Place::Fill(), Rgb(0, 0, 0, 160));
    auto* window = MakePanel(notice, "Window", Place::Centered({920, 1000}));
    window->cornerRadius = theme.panelCornerRadius;
    auto* w = &window->gameObject();
    MakeLabel(w, MURVALE_FIELD(c, txt_HostNoticeTitle), theme.title, Place::Top(110, 10));
    auto* text = MakeLabel(w, MURVALE_FIELD(c, txt_HostNotice), theme.body, Place::Fill(40, 260, 40, 140));
    text->richText = false;
    auto* field = MakeInput(w, MURVALE_FIELD(c, if_HostNotice), "", Place::Fill(40, 260, 40, 140));
    field->characterLimit = Base_GameManager::kSuperHostNoticeLength;
    // The toggle spans x 40 to 160 and its label x 180 to 860, both y 150 to 240. GO_Blocker below
    // spans x 20 to 900 and y 140 to 250, so it covers them; keep that true when moving either.
    MakeToggle(w, MURVALE_FIELD(c, tgl_ActiveGreetings), "", Place::At({0, 0}, {40, 150}, {120, 90}, {0, 0}));
    MakeLabel(w, MURVALE_FIELD(c, txt_Activate), theme.small, Place::At({0, 0}, {180, 150}, {680, 90}, {0, 0}));
    // read-only viewers see the text and the OK, nothing of the editing part
    MakeImage(w, MURVALE_FIELD(c, GO_Blocker), nullptr, Place::At({0, 0}, {20, 140}, {880, 110}, {0, 0}),
              theme.panel);
    auto* ok = MakeButton(w, "btn_CloseHostNotice", "", Place::At({0.5f, 0}, {0, 20}, {400, 100}, {0.5f, 0}));
    NameChild(&ok->gameObject(), "Text", MURVALE_FIELD(c, txt_OK));
    OnClick(ok, c, &SuperHostManager::CloseHostNotice);
    // The click goes to the room manager, which decides how to open the panel. It does nothing
    // while c->manager is empty, and this function does not set it.
    button->onClick.AddPersistentListener([c] {
        if (auto* room = c->manager.Get()) room->OpenHostNotice();
    });
    // Just the notice is hidden; the component sits on the holder above it, which stays active.
    notice->SetActive(false);
    return c;
}

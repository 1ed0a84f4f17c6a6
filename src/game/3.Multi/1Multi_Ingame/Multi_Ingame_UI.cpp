/*
 * Fills the match screen with its texts, seats and input area, and hands the made objects back to
 * the match. Everything goes through manager: SlotSetting writes the seats into its userSlots, and
 * MakeNewLowerSpace replaces its IF_chat. Clicks and finished input are passed on to the match's
 * own methods. After Start, each return to the app with an empty input field rebuilds the input
 * area. Missing widgets are mostly passed over, so a scene with only some of them still works.
 */
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"

#include <algorithm>
#include <string>

#include "0.Common/Murvale.h"
#include "0.Common/UserData.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "Props/Multi_Option.h"
#include "engine/Application.h"
#include "engine/Effects.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/ui/InputField.h"

using MurvaleCommon::Murvale;

namespace {

// Searches depth first and begins with the object itself, so of several objects with the same name
// the first in child order wins. Inactive objects are not filtered out.
engine::GameObject* FindNamed(engine::GameObject* from, std::string_view name) {
    if (!from) return nullptr;
    if (from->name() == name) return from;
    for (const auto& child : from->children())
        if (auto* found = FindNamed(child.get(), name)) return found;
    return nullptr;
}

void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (auto* l = label.Get()) l->text = std::move(text);
}

std::string Ingame(int index) { return Murvale::GetSafeText(Murvale::IngameSceneText, index); }
std::string Option(int index) { return Murvale::GetSafeText(Murvale::MultiOptionSceneText, index); }

}  // namespace

void Multi_Ingame_UI::InitUITexts() {
    SetLabel(txt_hint, Ingame(0));
    SetLabel(txt_openBook, Ingame(1));
    SetLabel(txt_start, Ingame(4));
    SetLabel(txt_option, Ingame(5));
    SetLabel(txt_exit, Ingame(6));
    SetLabel(txt_abstain, Ingame(7));
    SetLabel(txt_vote, Ingame(8));
    SetLabel(txt_voteNotice, Ingame(9));
    SetLabel(txt_openBookTitle, Ingame(10));
    SetLabel(txt_lastChanceTitle, Ingame(11));
    SetLabel(txt_sfxOption, Option(1));
    SetLabel(txt_resultLogOption, Option(2));
    SetLabel(txt_chatBallonOption, Option(3));
    SetLabel(txt_lpChangeOption, Option(4));
    SetLabel(txt_resultHelpOption, Option(21));
    SetLabel(txt_resultHelpTitle, Option(21));
    SetLabel(txt_bgColor, Ingame(60));
    SetLabel(txt_upperPanelHeight, Ingame(61));
    SetLabel(txt_chatHeight, Ingame(62));
    SetLabel(txt_fontSize, Ingame(81));
    SetLabel(txt_lateExplain, Ingame(103));
    SetLabel(txt_showTierOption, Option(22));
    SetLabel(txt_voteResultTitle, engine::Format("-{0}-", Ingame(106)));
    SetLabel(txt_helpPopupTitle, Ingame(107));
    SetLabel(txt_noMoreHelp, Ingame(108));
    SetLabel(txt_helpPopupOK, Murvale::GetSafeText(Murvale::commonText, 0));
    // These two belong to the match and not to this component, so they are set only when manager
    // is there.
    if (auto* c = manager.Get()) {
        if (auto* ready = c->readyBtnText.Get()) ready->text = Ingame(2);
        c->murvaleSystemString = Ingame(20);
    }
}

void Multi_Ingame_UI::SlotSetting() {
    auto* c = manager.Get();
    if (!c || !userSlotPrefab) return;
    engine::GameObject* root = &gameObject();
    auto* left = FindNamed(root, "LeftContainer");
    auto* right = FindNamed(root, "RightContainer");
    auto* buttons = FindNamed(root, "ButtonsDummy");
    // Both columns are required, and without them no seat is made. ButtonsDummy may be missing; it
    // is only moved at the end.
    if (!left || !right) {
        engine::Log::Error("Multi_Ingame_UI: the seat columns are missing");
        return;
    }
    const bool showTier = Multi_Option::isShowTier();
    for (int i = 0; i < Multi_Ingame::kSeatCount; ++i) {
        // Even seats go left and odd ones right: 0, 2, 4 on one side and 1, 3, 5 on the other.
        const bool isLeft = i % 2 == 0;
        auto* object = engine::ui::Instantiate(userSlotPrefab, isLeft ? left : right);
        auto* seat = object ? object->GetComponent<IngameUserSlot>() : nullptr;
        if (!seat) continue;
        object->SetName("Slot" + std::to_string(i));
        // The position in userSlots equals the seat number, and the match deals its sorted members
        // in that order. A prefab without an IngameUserSlot leaves its entry untouched, which is
        // why the match checks each Ref.
        c->userSlots[static_cast<std::size_t>(i)] = seat->SelfRef<IngameUserSlot>();
        // The handler holds Refs, not the raw pointers of this loop, and resolves them at the
        // click, when the match or the seat may be gone.
        if (auto* button = object->GetComponent<engine::ui::Button>())
            button->onClick.AddPersistentListener([match = manager, ref = seat->SelfRef<IngameUserSlot>()] {
                if (auto* m = match.Get()) m->LoadUserInfo(ref.Get());
            });
        seat->slotIndex = i;
        seat->ShowTierOnOff(showTier);
        seat->InitSetting(isLeft ? "Left" : "Right", seat);
        // the seat's explanation balloon is its vote button
        if (auto* balloon = seat->thisButton.Get())
            balloon->onClick.AddPersistentListener([match = manager, ref = seat->SelfRef<IngameUserSlot>()] {
                if (auto* m = match.Get()) m->Vote(ref.Get());
            });
        // Each seat gets its own emitter, centred on it, while all of them pull towards the one
        // particleTarget of the match.
        if (particlePrefab)
            if (auto* emitter = engine::ui::Instantiate(particlePrefab, object)) {
                if (auto* rect = engine::ui::RectOf(emitter)) rect->anchoredPosition = {0, 0};
                if (auto* effect = emitter->GetComponent<engine::ParticleEffect>()) {
                    effect->attractorTarget = c->particleTarget;
                    seat->particleMaker = effect->SelfRef<engine::ParticleEffect>();
                }
            }
    }
    // Waits until the loop is done, so that no seat added there can come after it.
    if (buttons) buttons->SetAsLastSibling();
}

void Multi_Ingame_UI::MakeNewLowerSpace() {
    auto* c = manager.Get();
    auto* panel = c ? c->ingamePanel.Get() : nullptr;
    if (!panel || !lowerSpacePrefab) return;
    // The fixed place serves only when there is no old area; otherwise the new one takes over the
    // old one's place.
    int sibling = kLowerSpaceSibling;
    if (auto* old = lowerSpace.Get()) {
        sibling = old->GetSiblingIndex();
        engine::GameObject::Destroy(old);
    }
    // the old input must not send when it goes
    if (auto* input = c->IF_chat.Get()) input->onEndEdit.RemoveAllListeners();
    auto* area = engine::ui::Instantiate(lowerSpacePrefab, &panel->gameObject());
    if (!area) return;
    // The new area already counts as a child, so the last valid place is the count less one: with
    // 4 children, a wanted place of 6 becomes 3.
    area->SetSiblingIndex(std::min(sibling, static_cast<int>(panel->gameObject().children().size()) - 1));
    lowerSpace = area->SelfRef();
    auto* field = FindNamed(area, "IF_chat");
    auto* input = field ? field->GetComponent<engine::ui::InputField>() : nullptr;
    // Without a field the Ref is emptied on purpose, so the match does not go on using the input
    // of the old area.
    c->IF_chat = input ? input->SelfRef<engine::ui::InputField>() : engine::Ref<engine::ui::InputField>{};
    // One sender serves both the end of editing and the send button. It looks the match up at each
    // call.
    auto send = [match = manager] {
        if (auto* m = match.Get()) m->SendMSG();
    };
    if (input) input->onEndEdit.AddListener([send](const std::string&) { send(); });
    if (auto* button = FindNamed(area, "btn_Send"))
        if (auto* b = button->GetComponent<engine::ui::Button>()) b->onClick.AddListener(send);
}

// Room "abc" with sequence 7 reads "ID : abc(7)"; without user data the id part stays empty.
void Multi_Ingame_UI::RoomIDSetting(std::int64_t gameSequence) {
    auto* user = UserData::Instance();
    if (auto* text = txt_roomID.Get())
        engine::ui::SetPlayerText(text, "ID : " + (user ? user->roomID : std::string()) + "(" +
                                            std::to_string(gameSequence) + ")");
}

void Multi_Ingame_UI::SetTimerText(int value) {
    if (auto* text = timerText.Get()) text->text = std::to_string(value) + "s";
}

void Multi_Ingame_UI::TimerTextClear() {
    if (auto* text = timerText.Get()) text->text.clear();
}

void Multi_Ingame_UI::Start() {
    // back in the app with nothing typed, the input area is made anew
    engine::Application::OnFocusRegained.Subscribe(*this, [this] {
        auto* c = manager.Get();
        auto* input = c ? c->IF_chat.Get() : nullptr;
        // Text that has been typed is kept, as a rebuild would throw it away with the old field.
        // With no input field at all nothing is rebuilt.
        if (input && input->text().empty()) MakeNewLowerSpace();
    });
}

// The three items a player can use inside a match: the time change (one
// more talk-time change after the free one), the word eraser (the caught
// liar disables some wrong candidates) and the LP recovery (part of the last
// round's loss back). The client decides when an item may be used; the
// server keeps the real balance, so the own count is lowered only after its
// 200.
#include <algorithm>
#include <vector>

#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/1Multi_Ingame/LastChanceButton.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/RoundParts.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "json/Json.h"

using MurvaleCommon::Murvale;
using namespace ingameround;

namespace {

constexpr const char* kItemUseOrder = ":7006/users/ingameitemuse";
constexpr const char* kLPRecoveryOrder = ":7006/items/lprecovery";

void SetInteractable(const engine::Ref<engine::ui::Button>& button, bool on) {
    if (auto* b = button.Get()) b->interactable = on;
}

int OwnedQty(int itemId) {
    const auto* user = UserData::Instance();
    return user ? user->Item(itemId).Qty : 0;
}

// The server has taken one; the own list follows.
void LowerOwnedQty(int itemId) {
    auto* user = UserData::Instance();
    if (!user) return;
    for (auto& item : user->items)
        if (item.ItemId == itemId && item.Qty > 0) {
            --item.Qty;
            return;
        }
}

// One in-match item use; the status of the server's answer, 0 without a dispatcher.
engine::Task<int> PostItemUse(std::int64_t userId, int itemId) {
    MurvaleCommon::ItemUseStruct use;
    use.qty = 1;
    use.userid = userId;
    use.itemid = itemId;
    use.value = 0;
    auto* web = WebDispatcher::Instance();
    if (!web) co_return 0;
    const auto answer = co_await web->PostJson(kItemUseOrder, json::WriteFull(use));
    co_return answer.status;
}

void ErrorBox() {
    PopupManager::Notify(Murvale::commonErrorText[9]);
}

}  // namespace

int Multi_Ingame::LPRecoveryAmount(int lost) {
    if (lost < 3) return lost;
    if (lost == 3) return 2;
    return lost / 2;
}

// ---- time change --------------------------------------------------------------------

void Multi_Ingame::DoubleTimerOn() {
    if (!isStart) return;
    if (OwnedQty(kTimeChangeItemId) <= 0) {
        ErrorBox();
        return;
    }
    INGAME_BTN_ONOFF.Invoke(true, true);
    SetInteractable(btn_2xTimer, false);
}

engine::Task<void> Multi_Ingame::DoubleTimer(bool plus) {
    if (!isStart || currentRoomData.gameStatus != "GAME_TALK") co_return;
    auto self = SelfRef<Multi_Ingame>();
    const int status = co_await PostItemUse(OwnId(), kTimeChangeItemId);
    auto* me = self.Get();
    if (!me) co_return;
    if (status != 200) {
        // the time buttons stay armed for another try
        ErrorBox();
        co_return;
    }
    LowerOwnedQty(kTimeChangeItemId);
    INGAME_BTN_ONOFF.Invoke(false, true);
    me->SendToRoom(plus ? "TIME_EXTEND" : "TIME_REDUCE", std::string());
}

// ---- word eraser --------------------------------------------------------------------

engine::Task<void> Multi_Ingame::Eraser() {
    if (isUseEraser || roundData.liarId != OwnId()) co_return;
    // the round's one chance is spent by asking, so a second press sends nothing
    isUseEraser = true;
    auto self = SelfRef<Multi_Ingame>();
    const int status = co_await PostItemUse(OwnId(), kEraserItemId);
    auto* me = self.Get();
    if (!me) co_return;
    if (status != 200) {
        ErrorBox();
        co_return;
    }
    SetInteractable(me->btn_eraser, false);
    LowerOwnedQty(kEraserItemId);

    // the screen holds a fixed number of word buttons; never read past them
    const int quantity =
        std::min(me->currentRoomData.presentQty, static_cast<int>(me->btns_LastChance.size()));
    if (quantity <= 3) co_return;
    const std::string& keyword = me->roundData.presentInfo.presentNm;
    std::vector<LastChanceButton*> candidates;
    for (int j = 0; j < quantity; ++j) {
        auto* button = me->btns_LastChance[static_cast<std::size_t>(j)].Get();
        if (!button) continue;
        const auto* label = button->wordText.Get();
        if (label && label->text == keyword) continue;
        candidates.push_back(button);
    }
    for (int erased = 0; erased < quantity / 4 && !candidates.empty(); ++erased) {
        const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())));
        candidates[pick]->interactable = false;
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

// ---- LP recovery --------------------------------------------------------------------

void Multi_Ingame::AskLPRecovery() {
    if (losingLP <= 0) {
        MessageBox(Line(119));
        return;
    }
    if (isStart) {
        MessageBox(Line(120));
        return;
    }
    const int owned = OwnedQty(kLPRecoveryItemId);
    if (owned <= 0) {
        ErrorBox();
        return;
    }
    auto* popup = PopupManager::Instance();
    if (!popup) return;
    isLPRecoveryPopupOn = true;
    popup->RemoveOkActions();
    popup->AddOkAction(*this, [self = SelfRef<Multi_Ingame>()] {
        if (auto* me = self.Get()) me->RunTask(me->LPRecoveryRequest(), "Multi_Ingame.LPRecoveryRequest");
    });
    popup->PopupPanelOn(engine::Format(Line(121) + "<size=35>" + Line(122), owned, LPRecoveryAmount(losingLP)), true);
}

engine::Task<void> Multi_Ingame::LPRecoveryRequest() {
    if (auto* popup = PopupManager::Instance()) popup->RemoveOkActions();
    isLPRecoveryPopupOn = false;
    const int amount = LPRecoveryAmount(losingLP);
    UseLPRecoveryStruct body;
    body.userid = OwnId();
    body.lpAmount = amount;
    auto* web = WebDispatcher::Instance();
    if (!web) co_return;
    auto self = SelfRef<Multi_Ingame>();
    const auto answer = co_await web->PostJson(kLPRecoveryOrder, json::WriteFull(body));
    auto* me = self.Get();
    if (!me) co_return;
    if (answer.status != 200) {
        ErrorBox();
        co_return;
    }
    me->MessageBox(engine::Format(Line(123), amount));
    SetInteractable(me->btn_lpRecovery, false);
    LowerOwnedQty(kLPRecoveryItemId);

    const auto account = co_await Murvale::GetAccountData(me->OwnId());
    me = self.Get();
    if (!me || account.status != 200) co_return;
    MurvaleCommon::AccountInfo info;
    if (auto read = json::ReadSimple(account.body, info); !read.ok) {
        engine::Log::Warning("Multi_Ingame: unreadable account after the LP recovery: " + read.error);
        co_return;
    }
    auto* user = UserData::Instance();
    if (!user) co_return;
    me->losingLP = 0;
    user->info = std::move(info);
    const auto& now = user->info;
    if (auto* upper = me->upperUIManager.Get())
        upper->UserDataSetting(now.Lpoints, now.LevelNo, now.ExpNo, now.GoalExp, now.Lpoints - me->orginLP);
}

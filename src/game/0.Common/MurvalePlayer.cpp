// Murvale's operations on the signed-in player: the account, skin and
// convenience-function loads, the ban, ad-pass, super-host and essential
// part tests, and the goods change.
#include <algorithm>
#include <string>

#include "0.Common/AdManager.h"
#include "0.Common/JsonHelper.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "json/Json.h"

namespace MurvaleCommon {
namespace {

// Looks only at the ConFunction list held by UserData, so the answer is as fresh as the last
// successful LoadConFunctions. No user or an empty list gives false, the same result as an item
// the player does not own.
bool HasConFunction(std::int64_t itemId) {
    auto* user = UserData::Instance();
    if (!user) return false;
    const auto& list = user->ConFunction.result;
    return std::any_of(list.begin(), list.end(), [&](const ConFuncElement& e) { return e.ItemId == itemId; });
}

// The order is taken by value so that the text lives in the coroutine's own frame across the wait;
// a reference to the caller's temporary would dangle. Any status but 200, or a body that does not
// parse, leaves the list already held in place.
engine::Task<void> LoadConFunctions(WebDispatcher* web, std::string order) {
    auto answer = co_await web->Get(order);
    if (answer.status != 200) co_return;
    ConFunctionData data;
    if (auto read = json::ReadFull(JsonHelper::FixJson(answer.body), data); !read.ok) {
        engine::Log::Error("GetUserConFuncList: unreadable answer: " + read.error);
        co_return;
    }
    // Looked up only after the wait, because a pointer taken before it could be stale by the time
    // the answer arrives.
    auto* user = UserData::Instance();
    if (!user) co_return;
    user->ConFunction = std::move(data);
    // IsAdPass reads the list stored just above, so this test has to follow the assignment.
    // Without the pass the banner is left as it is.
    if (Murvale::IsAdPass())
        if (auto* ads = AdManager::Instance()) ads->HideBanner();
}

}  // namespace

engine::Task<net::HttpResult> Murvale::GetAccountData(std::int64_t userId) {
    return WebDispatcher::GetThroughInstance(":7004/user/" + std::to_string(userId));
}

engine::Task<net::HttpResult> Murvale::GetUserSkinData(std::int64_t userId) {
    return WebDispatcher::GetThroughInstance(":7006/user/skin/" + std::to_string(userId));
}

// Starts the load and returns without waiting for it. IsAdPass and IsSuperHost go on answering
// from the old list until the task has stored the new one.
void Murvale::GetUserConFuncList() {
    auto* web = WebDispatcher::Instance();
    if (!web) {
        engine::Log::Error("GetUserConFuncList: no server access");
        return;
    }
    // owned by the kept dispatcher: the answer still counts after a scene change
    web->RunTask(LoadConFunctions(web, ":7006/user/expireditem/" + std::to_string(UserData::OwnId())),
                 "GetUserConFuncList");
}

bool Murvale::IsAdPass() { return HasConFunction(kAdPassItemId); }

bool Murvale::IsSuperHost() { return HasConFunction(kSuperHostItemId); }

std::string Murvale::BanNotice(std::string_view benEndDt) {
    return "해당 계정은\n" + std::string(benEndDt) +
           "까지\n제재 상태입니다.\n제재 사유를 알기 원하시면 공식 카페로 오셔서 문의바랍니다.";
}

// More than a test: for a banned player it also closes the sockets and loads the ban page, so a
// caller that gets true should stop its own work on the scene. A missing user counts as not
// banned, and nothing is closed or loaded.
bool Murvale::IsBan() {
    auto* user = UserData::Instance();
    if (!user) return false;
    const int status = user->info.Status;
    if (status != kBannedUntilStatus && status != kBannedStatus) return false;
    // Only this status has an end date to show; kBannedStatus goes to the ban page without a
    // popup.
    if (status == kBannedUntilStatus) {
        if (auto* popup = PopupManager::Instance())
            popup->PopupPanelOn(BanNotice(user->info.BenEndDt), false);
    }
    // closed before they are dropped, so the server sees the player leave
    if (auto* web = WebDispatcher::Instance()) web->CloseSockets();
    engine::SceneManager::LoadScene(scenes::Multi_BanPage, engine::LoadSceneMode::Single);
    return true;
}

// Gives whether each essential type has a worn part, and the names of the missing ones. With the
// types at positions 0 and 2 missing, the text is "[" followed by ETCText[0], a space, ETCText[2]
// and a space. With nothing missing the text is still "[", so test the bool and not the text for
// emptiness.
std::pair<bool, std::string> Murvale::IsEquipEssentialSkin(const SkinData& skinData) {
    std::string text = "[";
    bool ok = true;
    for (std::size_t k = 0; k < kEssentialSkinTypes.size(); ++k) {
        const int type = kEssentialSkinTypes[k];
        const bool worn = std::any_of(skinData.result.begin(), skinData.result.end(), [&](const auto& part) {
            // The list holds pointers that may be null; such entries are passed over. A part that
            // is owned but has another IsUse value does not count as worn.
            return part && part->Type == type && part->IsUse == 1;
        });
        if (worn) continue;
        ok = false;
        // The name is found by position in kEssentialSkinTypes, not by type number, so both tables
        // must keep the same order.
        text += ETCText[static_cast<int>(k)] + " ";
    }
    return {ok, text};
}

// Both goods changes post to this path. For user 42 and a kind whose value is 1 it is
// ":7004/user/goods/42/1".
std::string Murvale::GoodsOrder(GoodsKind kind) {
    return ":7004/user/goods/" + std::to_string(UserData::OwnId()) + "/" + std::to_string(static_cast<int>(kind));
}

void Murvale::PostGoodsChange(GoodsKind kind, std::string value,
                              std::function<void(long status, const std::string& body)> callback) {
    auto* web = WebDispatcher::Instance();
    if (!web) {
        engine::Log::Error("PostGoodsChange: no server access");
        // Runs before PostGoodsChange returns, so a caller must be ready for its callback at once.
        // An empty callback is allowed on this path.
        if (callback) callback(WebDispatcher::kNoStatus, "");
        return;
    }
    web->Post(GoodsOrder(kind), net::Form().Add("value", std::move(value)), std::move(callback));
}

// The awaited counterpart of PostGoodsChange: same path, but a JSON body, and a missing dispatcher
// comes back as a result with kNoStatus instead of through a callback.
engine::Task<net::HttpResult> Murvale::PostGoodsChangeJson(GoodsKind kind, int value) {
    ItemUseStruct change;
    change.value = value;
    auto* web = WebDispatcher::Instance();
    if (!web) {
        engine::Log::Error("PostGoodsChangeJson: no server access");
        co_return net::HttpResult{WebDispatcher::kNoStatus, ""};
    }
    co_return co_await web->PostJson(GoodsOrder(kind), json::WriteSimple(change));
}

}  // namespace MurvaleCommon

// The match's side of the kick vote (its start, its scene and its result),
// the super host's kick and the super host's notice. A kick-vote start, a
// super kick and a notice change other members' screens, so each is acted on
// only when it comes from the room's current host.
#include <algorithm>
#include <string>

#include "0.Common/Murvale.h"
#include "0.Common/SceneNames.h"
#include "0.Common/SuperHostManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "json/Json.h"

using namespace MurvaleCommon;

namespace {

std::string Line(int index) { return Murvale::GetSafeText(Murvale::IngameSceneText, index); }

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

// A privileged message from anyone but the room's current host is logged and dropped.
bool FromHost(const Multi_Ingame& match, std::int64_t senderId, const char* what) {
    if (match.IsCurrentHost(senderId)) return true;
    engine::Log::Warning("room: " + std::string(what) + " from " + std::to_string(senderId) +
                         ", who is not the host, ignored");
    return false;
}

}  // namespace

// ---- the kick vote ------------------------------------------------------------------

void Multi_Ingame::OpenKickVoteCanvas(std::int64_t kickedUserId, std::int64_t senderId) {
    if (!FromHost(*this, senderId, "kick vote")) return;
    Show(buttonGroupParent, false);
    CallRoomDataOnCallBack(*this, [this, kickedUserId](const std::string& body) {
        RoomDataElement room;
        // without the record no vote here; the result brings the buttons back
        if (!json::ReadFull(body, room)) return;
        currentRoomData = std::move(room);
        const auto& clients = currentRoomData.clients;
        const auto target = std::find_if(clients.begin(), clients.end(),
                                         [&](const Client& c) { return c.userId == kickedUserId; });
        if (target == clients.end()) return;
        const auto* seat = GetSlotDataByUserId(kickedUserId);
        kickUserNick = seat ? seat->nickName : target->userNickname;
        if (!engine::SceneManager::IsLoaded(scenes::Multi_UserKick)) LoadSceneBystring(scenes::Multi_UserKick);
    });
}

void Multi_Ingame::ShowKickVoteResult(const WebSocketBase<KickResultPayload>& kickResult) {
    const auto& result = kickResult.payload;
    if (result.kicked && result.forceOutUserId == OwnId()) {
        LeaveRoom();
        return;
    }
    if (result.kicked) {
        MessageBox(Line(49));
        PlaySFX("button");
        SystemChatRPC(Line(50) + "!");
    } else {
        SystemChatRPC(engine::Format(Line(48), result.agree, result.disagree,
                                     result.clientsLength - result.agree - result.disagree));
    }
    // a member who did not vote still has the question open
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_UserKick);
    CallRoomData();
    ResetAtEnd();
}

// ---- the super host -------------------------------------------------------------------

void Multi_Ingame::ReceiveSuperKick(const std::string& target, std::int64_t senderId) {
    if (target != std::to_string(OwnId())) return;
    if (!FromHost(*this, senderId, "super kick")) return;
    MessageBox(Line(110));
    Invoke("SuperKickLeave", kSuperKickLeaveSeconds, [this] { LeaveRoom(); });
}

void Multi_Ingame::ReceiveSuperHostNotice(const SuperHostPayload& notice, std::int64_t senderId) {
    if (!FromHost(*this, senderId, "notice")) return;
    auto* panel = superHostManager.Get();
    if (!panel) return;
    const std::string text = notice.msg.value_or("");
    // members who already have the button only get the new text
    if (panel->IsButtonShown()) {
        panel->HostNoticeSetting(false, text);
        return;
    }
    panel->HostNoticeButtonSetting(true);
    panel->HostNoticeSetting(notice.isActive, text);
}

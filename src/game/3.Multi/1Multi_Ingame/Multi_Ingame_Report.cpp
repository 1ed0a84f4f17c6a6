/*
 * Runs the overlay that sends a room's chat log to the operators for one ticket. BuildScene lays
 * out the panel and binds its labels and buttons, Awake fills in the fixed texts, and Start finds
 * the match and takes its chat list. The report button leads through ReportUser to the Report
 * task, which checks the tickets, gathers the text, posts it and waits. Only an answer of 200
 * takes the ticket and closes the scene. sending_ is held during that wait, so one request is
 * under way at a time.
 */
#include "3.Multi/1Multi_Ingame/Multi_Ingame_Report.h"

#include <utility>

#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "3.Multi/1Multi_Ingame/ChatPrefab.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "engine/ui/Builders.h"
#include "json/Json.h"

using MurvaleCommon::Murvale;

namespace {

// The operators' channel and kind of a room report.
constexpr int32_t kReportChannel = 2;
constexpr int64_t kRoomReport = 1;

std::string Line(int index) { return Murvale::GetSafeText(Murvale::IngameSceneText, index); }

}  // namespace

void Multi_Ingame_Report::Awake() {
    if (auto* t = txt_title.Get()) t->text = Line(63);
    if (auto* t = txt_report.Get()) t->text = Line(63);
    if (auto* t = txt_cancel.Get()) t->text = Murvale::GetSafeText(Murvale::commonText, 1);
}

void Multi_Ingame_Report::Start() {
    // Has to come before the next statement, which makes this overlay's own scene the active one;
    // after that the name test would fail.
    if (engine::SceneManager::GetActiveScene().name() == scenes::Multi_Ingame)
        if (auto* match = engine::FindObjectOfType<Multi_Ingame>()) ingameManager = match->SelfRef<Multi_Ingame>();
    engine::SceneManager::SetActiveScene(engine::Scene(gameObject().scene()));
    if (auto* match = ingameManager.Get())
        if (auto* chat = match->multiChatManager.Get()) chatParent = chat->chatParent;
    const auto* user = UserData::Instance();
    if (auto* notice = noticeText.Get())
        notice->text = Line(64) + " : " + std::to_string(user ? user->info.Tickets : 0);
}

// Each chat row becomes "name text" on its own line, followed by the facts of the round. Rows
// without a chat component or text are skipped, as are those holding a single space; a row without
// a name label keeps its text.
std::string Multi_Ingame_Report::ChatContentString() const {
    std::string out;
    if (const auto* log = chatParent.Get()) {
        for (std::size_t i = 0; i < log->rowCount(); ++i) {
            const auto* row = log->RowAt(i);
            const auto* line = row ? row->GetComponent<ChatPrefab>() : nullptr;
            const auto* text = line ? line->chatText.Get() : nullptr;
            if (!text || text->text == " ") continue;
            const auto* label = line->idText.Get();
            out += (label ? label->text : std::string()) + " " + text->text + "\n";
        }
    }
    // With the room scene gone, the report consists of the chat alone.
    if (!engine::SceneManager::IsLoaded(scenes::Multi_Ingame)) return out;
    const auto* match = ingameManager.Get();
    // Makes up for a match that Start did not find, or one that has been replaced since.
    if (!match) match = engine::FindObjectOfType<Multi_Ingame>();
    if (!match) return out;
    const auto& round = match->roundData;
    if (!round.presentInfo.presentNm.empty()) out += "\n라운드제시어 : " + round.presentInfo.presentNm + "\n";
    // An id of 0 means the round has no such role, and its line is left out. Id 42 with the name
    // "abc" gives "42 abc" after the label.
    if (round.liarId != 0) out += "라이어 : " + std::to_string(round.liarId) + " " + match->liarNick + "\n";
    if (round.spyId != 0) out += "스파이 ID : " + std::to_string(round.spyId) + "\n";
    out += "방제 : " + match->currentRoomData.name + "\n";
    return out;
}

void Multi_Ingame_Report::ReportUser() {
    // a second press while the first is on its way would spend a second ticket
    if (sending_) return;
    RunTask(Report(), "Multi_Ingame_Report.ReportUser");
}

engine::Task<void> Multi_Ingame_Report::Report() {
    auto* user = UserData::Instance();
    if (!user || user->info.Tickets <= 0) {
        PopupManager::Notify(Murvale::GetSafeText(Murvale::GoodsText, 3) +
                             Murvale::GetSafeText(Murvale::commonErrorText, 5) + "\n" + Line(65));
        co_return;
    }
    auto* web = WebDispatcher::Instance();
    if (!web) co_return;
    ReportC report;
    report.channelid = kReportChannel;
    report.roomid = user->roomID;
    report.userid = user->info.Id;
    report.type = kRoomReport;
    report.comment = ChatContentString();
    // Set only now, since the early returns above would otherwise leave it on and block every
    // later press. Nothing before this point waits, so no other press can slip in between.
    sending_ = true;
    const auto answer = co_await web->PostJson(":7005/roomcomplain", json::WriteSimple(report));
    // Cleared before the status is looked at: after a failure the scene stays open, no ticket is
    // taken and the player can try again.
    sending_ = false;
    if (answer.status != 200) co_return;
    PopupManager::Notify(Line(66));
    // Looked up again because the instance seen before the wait may no longer exist.
    if (auto* u = UserData::Instance()) u->info.Tickets -= 1;
    CloseScene();
}

void Multi_Ingame_Report::CloseScene() { engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_Ingame_Report); }

void Multi_Ingame_Report::BuildScene(engine::SceneData& scene) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* root = MakeOverlay(&scene, scenes::Multi_Ingame_Report, 20);
    auto* c = root->AddComponent<Multi_Ingame_Report>();
    auto* panel = MakePanel(root, "Panel", Place::Centered({900, 640}));
    panel->cornerRadius = theme.panelCornerRadius;
    auto* p = &panel->gameObject();
    MakeLabel(p, MURVALE_FIELD(c, txt_title), theme.title, Place::Top(110, 20));
    MakeLabel(p, MURVALE_FIELD(c, noticeText), theme.body.Aligned(TextAnchor::MiddleCenter),
              Place::Fill(40, 180, 40, 150));
    // Both captions start empty, as Awake writes them through the bound fields. The offsets -210
    // and 210 lie 420 apart, so two buttons 380 wide leave a gap of 40.
    auto* cancel = MakeButton(p, "btn_CloseScene", "", Place::At({0.5f, 0}, {-210, 40}, {380, 110}, {0.5f, 0}));
    NameChild(&cancel->gameObject(), "Text", MURVALE_FIELD(c, txt_cancel));
    OnClick(cancel, c, &Multi_Ingame_Report::CloseScene);
    auto* report = MakeButton(p, "btn_ReportUser", "", Place::At({0.5f, 0}, {210, 40}, {380, 110}, {0.5f, 0}));
    NameChild(&report->gameObject(), "Text", MURVALE_FIELD(c, txt_report));
    OnClick(report, c, &Multi_Ingame_Report::ReportUser);
    // Switched on last, when all the fields and clicks are bound.
    root->SetActive(true);
}

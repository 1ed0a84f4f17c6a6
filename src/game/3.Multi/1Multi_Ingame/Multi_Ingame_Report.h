#pragma once
// The report scene "Multi_Ingame_Report" over a public liar room: shows the
// player's report tickets and, on confirmation, sends the room's chat log
// with the round's keyword, liar, spy and room name to the operators. One
// report costs one ticket.
#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "json/Record.h"

class Multi_Ingame;

class Multi_Ingame_Report : public engine::Component {
public:
    struct ReportC {
        int32_t channelid = 0;
        std::string roomid;
        int64_t userid = 0;
        int64_t type = 0;
        std::string comment;
        MURVALE_JSON_FIELDS(channelid, roomid, userid, type, comment)
    };

    engine::Ref<engine::ui::ListView> chatParent;
    engine::Ref<engine::ui::Text> noticeText;
    engine::Ref<engine::ui::Text> txt_title;
    engine::Ref<engine::ui::Text> txt_cancel;
    engine::Ref<engine::ui::Text> txt_report;
    engine::Ref<Multi_Ingame> ingameManager;

    static void BuildScene(engine::SceneData& scene);

    // The report button.
    void ReportUser();
    void CloseScene();
    // The chat log and the round's facts, one line each.
    std::string ChatContentString() const;

    void Awake() override;
    void Start() override;

private:
    engine::Task<void> Report();
    bool sending_ = false;
};

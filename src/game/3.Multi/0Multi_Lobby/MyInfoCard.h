#pragma once
// The lobby's player card: avatar, title, nickname, LP with the tier badge,
// level and experience, balances, owned item counts and the active
// convenience functions with their due dates. Other scenes find it by type
// and update it through its setters.
#include <memory>
#include <string>
#include <vector>

#include "0.Common/Base_UserSlot.h"
#include "0.Common/Records.h"
#include "Props/Badge.h"
#include "engine/Object.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

// One active convenience function: icon, name and "~" due date.
class ConFuncDueSlot : public engine::Component {
public:
    engine::Ref<engine::ui::Image> img_conFunc;
    engine::Ref<engine::ui::Text> txt_name;
    engine::Ref<engine::ui::Text> txt_dT;

    void Setting(const std::string& name_conFunc, const std::string& dueTime);
};

class MyInfoCard : public engine::Component {
public:
    engine::Ref<Base_UserSlot> userSkinSlot;
    engine::Ref<engine::ui::Text> txt_title, idText, ratingText, rubyText, txt_Coin, txt_ReportTicket, txt_Level,
        txt_Exp;
    engine::Ref<engine::ui::Text> txt_Dye, txt_NickChange, txt_megaphone, txt_lottoPick, txt_coverLetter,
        txt_postageStamp;
    engine::Ref<engine::ui::Text> txt_adTimer;
    engine::Ref<engine::ui::Text> txt_passExp;
    engine::Ref<engine::ui::Image> img_pass;
    engine::Ref<Badge> badge;
    engine::Ref<engine::ui::Image> img_expSlider;
    int megaphoneCount = 0;
    int dyeCount = 0;
    int nickChangerCount = 0;
    int skinPresetSlotCount = 0;
    // The rows of the active convenience functions.
    engine::ui::Template conFuncSlotTemplate;
    engine::Ref<engine::GameObject> conFuncSlotParent;

    // The due date as a row shows it: "yyyy-MM-dd HH:mm:ss" in the date's own offset.
    static std::string DueText(const json::DateTimeOffset& due);

    void UserInfoDataSetting();
    // -1: unchanged; from 100000 on the unique titles.
    void TitleSetting(int titleIdx);
    void InfoIDSetting(const std::string& id);
    void InfoRatingSetting(int lp, int rv, int trv);
    void LevelSetting(int lev, int exp, int goal);
    void RubySetting(int amount);
    void CoinSetting(int amount);
    void TicketSetting(int amount);
    void LottoPickSetting(int amount);
    void CoverLetterSetting(int amount);
    void PostageStampSetting(int amount);
    // -1 means one less than the stored count.
    void DyeSetting(int dye);
    void NickChangeSetting(int nickChange);
    void MegaphoneSetting(int mp);
    // Add to the number shown.
    void RubyPlus(int amount);
    void CoinPlus(int amount);
    void LottoPickPlus(int amount);
    void CoverLetterPlus(int amount);
    void PostageStampPlus(int amount);
    void SkinPresetSlotSetting(int amount) { skinPresetSlotCount = amount; }
    void SkinSetting(const std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>>& t);
    void PassSetting();
    void AdTimerSetting(double min, double sec);

    // Builds the card under `parent`, every object named after its field.
    static MyInfoCard* Make(engine::GameObject* parent, const engine::ui::Place& place);
};

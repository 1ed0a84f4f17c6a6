/*
 * Builds the lobby's player card and writes account data into its labels, badge, bar and list of
 * timed functions. Make creates the objects and stores a ref to each in the card; the setters then
 * write through those refs and skip one that is empty. UserInfoDataSetting fills the main part
 * from UserData in one go, and PassSetting rebuilds the function rows. Some balances live just in
 * their label's text, which the Plus methods read back, while the dye, nickname change and
 * megaphone counts are also kept in fields.
 */
#include "3.Multi/0Multi_Lobby/MyInfoCard.h"

#include <algorithm>
#include <charconv>

#include "0.Common/Catalogues.h"
#include "0.Common/Murvale.h"
#include "0.Common/UserData.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "engine/DateTime.h"
#include "engine/Text.h"

using MurvaleCommon::Murvale;

namespace {

using namespace engine::ui;

// The setters write through here, so a card lacking one of its labels still updates the others.
void Show(const engine::Ref<Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

// The number a label shows; 0 for anything else.
int Shown(const engine::Ref<Text>& text) {
    auto* t = text.Get();
    if (!t) return 0;
    std::string value = engine::Trim(t->text);
    int number = 0;
    // The whole trimmed text has to be a number: "12" gives 12, while "12a" stops before the end
    // and gives 0. An empty label or a number too large for int gives 0 as well.
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    return ec == std::errc() && end == value.data() + value.size() ? number : 0;
}

// Adds to what the label shows: "120" plus 30 becomes "150". A label not yet set counts as 0, so
// the balance's setter should run first.
void Plus(const engine::Ref<Text>& text, int amount) { Show(text, std::to_string(Shown(text) + amount)); }

// A stored count: -1 takes one off, anything else replaces it.
void Count(int& stored, int value, const engine::Ref<Text>& text) {
    // With 3 stored, -1 leaves 2 and 5 makes it 5. Since -1 is the signal for one less, it cannot
    // be stored as a value itself.
    stored = value == -1 ? stored - 1 : value;
    Show(text, std::to_string(stored));
}

}  // namespace

void ConFuncDueSlot::Setting(const std::string& name_conFunc, const std::string& dueTime) {
    if (auto* icon = img_conFunc.Get()) {
        auto* sprites = SpriteManager::instance.Get();
        // Without a SpriteManager the iterator is just an empty value of the right type; the next
        // line tests sprites first, so it is not compared or read. An icon with no matching sprite
        // keeps the one it had.
        auto it = sprites ? sprites->conFunc.find(name_conFunc) : decltype(sprites->conFunc.end()){};
        if (sprites && it != sprites->conFunc.end()) icon->sprite = it->second;
    }
    const auto* name = MurvaleCommon::Item::conFuncNameDic.Find(name_conFunc);
    Show(txt_name, name ? name->itemName : "");
    Show(txt_dT, "~" + dueTime);
}

std::string MyInfoCard::DueText(const json::DateTimeOffset& due) {
    return engine::DateTime::FromUnixMilliseconds(due.unixMillis, due.offsetMinutes).Format("yyyy-MM-dd HH:mm:ss");
}

// Covers what the user record holds. The dye, nickname change, megaphone, lotto pick, cover letter
// and stamp counts, the skin and the ad timer are not touched and need their own setters.
void MyInfoCard::UserInfoDataSetting() {
    auto* user = UserData::Instance();
    if (!user) return;
    const auto& info = user->info;
    TitleSetting(info.Title);
    TicketSetting(info.Tickets);
    Show(idText, info.NickName);
    InfoRatingSetting(info.Lpoints, info.Ranker, info.TopRanker);
    RubySetting(info.Rubies);
    LevelSetting(info.LevelNo, info.ExpNo, info.GoalExp);
    CoinSetting(info.Coins);
    PassSetting();
}

// Two tables share one id range: 99999 and below index TitleText directly, while 100003 reads
// entry 3 of UniqueTitleText.
void MyInfoCard::TitleSetting(int titleIdx) {
    if (titleIdx == -1) return;
    // the title id comes from the server: a row the table lacks shows as ""
    Show(txt_title, titleIdx > 99999 ? Murvale::UniqueTitleText[titleIdx - 100000] : Murvale::TitleText[titleIdx]);
}

void MyInfoCard::InfoIDSetting(const std::string& id) { Show(idText, id); }

void MyInfoCard::InfoRatingSetting(int lp, int rv, int trv) {
    Show(ratingText, std::to_string(lp));
    if (auto* b = badge.Get()) b->Set(lp, rv, trv);
}

void MyInfoCard::LevelSetting(int lev, int exp, int goal) {
    Show(txt_Level, "Lv\n" + std::to_string(lev));
    Show(txt_Exp, "(" + std::to_string(exp) + "/" + std::to_string(goal) + ")");
    // The bar shows the share of the goal reached: 30 of 120 fills 0.25. A goal of 0 empties the
    // bar instead of dividing by zero.
    if (auto* bar = img_expSlider.Get())
        bar->SetFillAmount(goal > 0 ? static_cast<float>(exp) / static_cast<float>(goal) : 0.0f);
}

void MyInfoCard::RubySetting(int amount) { Show(rubyText, std::to_string(amount)); }
void MyInfoCard::CoinSetting(int amount) { Show(txt_Coin, std::to_string(amount)); }
void MyInfoCard::TicketSetting(int amount) { Show(txt_ReportTicket, std::to_string(amount)); }
void MyInfoCard::LottoPickSetting(int amount) { Show(txt_lottoPick, std::to_string(amount)); }
void MyInfoCard::CoverLetterSetting(int amount) { Show(txt_coverLetter, std::to_string(amount)); }
void MyInfoCard::PostageStampSetting(int amount) { Show(txt_postageStamp, std::to_string(amount)); }
// This count and the next two live in fields, so taking one off does not depend on what the label
// shows.
void MyInfoCard::DyeSetting(int dye) { Count(dyeCount, dye, txt_Dye); }
void MyInfoCard::NickChangeSetting(int nickChange) { Count(nickChangerCount, nickChange, txt_NickChange); }
void MyInfoCard::MegaphoneSetting(int mp) { Count(megaphoneCount, mp, txt_megaphone); }
void MyInfoCard::RubyPlus(int amount) { Plus(rubyText, amount); }
void MyInfoCard::CoinPlus(int amount) { Plus(txt_Coin, amount); }
void MyInfoCard::LottoPickPlus(int amount) { Plus(txt_lottoPick, amount); }
void MyInfoCard::CoverLetterPlus(int amount) { Plus(txt_coverLetter, amount); }
void MyInfoCard::PostageStampPlus(int amount) { Plus(txt_postageStamp, amount); }

void MyInfoCard::SkinSetting(const std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>>& t) {
    if (auto* slot = userSkinSlot.Get()) slot->SkinSetting(t, "");
}

// Rebuilds the rows from scratch, so it can be called again after each change. The old rows go
// before the user check: without user data the list ends up empty rather than out of date.
void MyInfoCard::PassSetting() {
    auto* user = UserData::Instance();
    auto* parent = conFuncSlotParent.Get();
    if (parent) DestroyChildren(parent);
    if (!user) return;
    const auto& list = user->ConFunction.result;
    // Both sides of the comparison are milliseconds since the Unix epoch, so the due date's offset
    // plays no part here; it matters just for the text.
    const int64_t now = engine::Clock::UtcNow().UnixMilliseconds();
    auto* sprites = SpriteManager::instance.Get();
    for (const auto& entry : list) {
        // An entry due at this very millisecond still gets its row.
        if (now > entry.DueDt.unixMillis) continue;
        // a function the tables do not know gets no row
        if (!MurvaleCommon::Item::conFuncNameDic.Contains(entry.ItemNm)) continue;
        // The sprite test applies only when a SpriteManager exists; without one the row is still
        // made, just with no icon set.
        if (sprites && !sprites->conFunc.contains(entry.ItemNm)) continue;
        if (!parent || !conFuncSlotTemplate) continue;
        auto* row = Instantiate(conFuncSlotTemplate, parent);
        if (auto* slot = row ? row->GetComponent<ConFuncDueSlot>() : nullptr) slot->Setting(entry.ItemNm, DueText(entry.DueDt));
    }
    if (list.empty()) return;
    // min_element returns end() for an empty list, so the return above has to stay ahead of the
    // uses of earliest. Of equal due dates the first in the list is taken.
    const auto earliest = std::min_element(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.DueDt.unixMillis < b.DueDt.unixMillis;
    });
    if (auto* icon = img_pass.Get()) {
        if (sprites)
            if (auto it = sprites->conFunc.find(earliest->ItemNm); it != sprites->conFunc.end()) icon->sprite = it->second;
        icon->SetEnabled(true);
        icon->gameObject().SetActive(true);
    }
    Show(txt_passExp, "~" + DueText(earliest->DueDt));
}

void MyInfoCard::AdTimerSetting(double min, double sec) {
    Show(txt_adTimer, engine::FormatDouble(min) + " : " + engine::FormatDouble(sec));
}

namespace {

// Creates the text and stores its ref in the given field in one step, so a label cannot be built
// without the setters being able to reach it.
Text* Label(engine::GameObject* parent, const char* name, const Place& place, engine::Ref<Text>& field,
            int size = 0) {
    auto* text = MakeText(parent, name, "", size, place);
    text->richText = false;  // nicknames and numbers shown as they are
    field = RefOf(text);
    return text;
}

engine::GameObject* MakeConFuncRow(engine::GameObject* parent) {
    // sized by the card's grid: two slots a row under the counters
    auto* row = &MakeRect(parent, "ConFuncDueSlot", Place::At({0, 1}, {0, 0}, {330, 40}, {0, 1}))->gameObject();
    // The parts fill the row's 330 width side by side: icon 0 to 38, name 42 to 152, date 154 to
    // 330. Widening one means moving those after it.
    auto* slot = row->AddComponent<ConFuncDueSlot>();
    slot->img_conFunc = RefOf(MakeImage(row, "img_conFunc", nullptr, Place::At({0, 0.5f}, {0, 0}, {38, 38}, {0, 0.5f})));
    Label(row, "txt_name", Place::At({0, 0.5f}, {42, 0}, {110, 40}, {0, 0.5f}), slot->txt_name, 18);
    Label(row, "txt_dT", Place::At({0, 0.5f}, {154, 0}, {176, 40}, {0, 0.5f}), slot->txt_dT, 16);
    return row;
}

}  // namespace

// Makes the objects only; the labels stay empty until the setters run. The card hangs under the
// parent, and the returned pointer is for wiring it up.
MyInfoCard* MyInfoCard::Make(engine::GameObject* parent, const Place& place) {
    const Theme& theme = CurrentTheme();
    auto* panel = MakePanel(parent, "myInfoCard", place);
    auto* root = &panel->gameObject();
    auto* card = root->AddComponent<MyInfoCard>();
    card->userSkinSlot = RefOf(MakeUserSlot(root, "userSkinSlot", Place::At({0, 1}, {20, -20}, {300, 300}, {0, 1})));
    Label(root, "txt_title", Place::At({0, 1}, {340, -20}, {360, 50}, {0, 1}), card->txt_title, theme.small.fontSize);
    Label(root, "idText", Place::At({0, 1}, {340, -75}, {360, 60}, {0, 1}), card->idText, theme.body.fontSize);
    auto* badgeRect = MakeRect(root, "badge", Place::At({0, 1}, {340, -145}, {70, 70}, {0, 1}));
    auto* badge = badgeRect->gameObject().AddComponent<Badge>();
    badge->badgeImg = RefOf(MakeImage(&badgeRect->gameObject(), "badgeImg", nullptr, Place::Fill()));
    badge->centerStarObject = RefOf(MakeImage(&badgeRect->gameObject(), "centerStarObject", nullptr, Place::Fill(20, 20, 20, 20)));
    card->badge = RefOf(badge);
    Label(root, "ratingText", Place::At({0, 1}, {420, -150}, {200, 60}, {0, 1}), card->ratingText);
    Label(root, "txt_Level", Place::At({0, 1}, {720, -20}, {120, 100}, {0, 1}), card->txt_Level, theme.small.fontSize);
    Label(root, "txt_Exp", Place::At({0, 1}, {720, -125}, {200, 40}, {0, 1}), card->txt_Exp, 22);
    auto* bar = MakeImage(root, "img_expSlider", nullptr, Place::At({0, 1}, {720, -170}, {200, 16}, {0, 1}), theme.button);
    // The fill type is what lets SetFillAmount in LevelSetting shorten the bar from one side.
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    card->img_expSlider = RefOf(bar);

    // Pairs an object name with the card field its label goes to, so one loop can build and wire
    // the counters. Inside this function the name hides the Count helper above.
    struct Count {
        const char* name;
        engine::Ref<Text> MyInfoCard::*field;
    };
    const Count counts[] = {{"rubyText", &MyInfoCard::rubyText},
                            {"txt_Coin", &MyInfoCard::txt_Coin},
                            {"txt_ReportTicket", &MyInfoCard::txt_ReportTicket},
                            {"txt_Dye", &MyInfoCard::txt_Dye},
                            {"txt_NickChange", &MyInfoCard::txt_NickChange},
                            {"txt_megaphone", &MyInfoCard::txt_megaphone},
                            {"txt_lottoPick", &MyInfoCard::txt_lottoPick},
                            {"txt_coverLetter", &MyInfoCard::txt_coverLetter},
                            {"txt_postageStamp", &MyInfoCard::txt_postageStamp}};
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        // Five counters a row: the fifth sits at x 860, y -230, and the sixth starts the next row
        // at x 340, y -280.
        const float x = 340.0f + static_cast<float>(i % 5) * 130.0f;
        const float y = -230.0f - static_cast<float>(i / 5) * 50.0f;
        Label(root, counts[i].name, Place::At({0, 1}, {x, y}, {120, 44}, {0, 1}), card->*counts[i].field, 24);
    }
    Label(root, "txt_adTimer", Place::At({1, 1}, {-20, -20}, {160, 44}, {1, 1}), card->txt_adTimer, 24);
    auto* pass = MakeImage(root, "img_pass", nullptr, Place::At({0, 0}, {20, 20}, {56, 56}, {0, 0}));
    // Hidden until PassSetting has a due date to show.
    pass->gameObject().SetActive(false);
    card->img_pass = RefOf(pass);
    // Ends at x 348. On the lobby's 1040 wide card the function rows begin at 1040 - 16 - 670 =
    // 354, so the two just clear each other.
    Label(root, "txt_passExp", Place::At({0, 0}, {84, 20}, {264, 56}, {0, 0}), card->txt_passExp, 22);
    // below the counters, beside the pass line: at most four functions, two a row
    auto* rows = MakeRect(root, "conFuncSlotParent", Place::At({1, 0}, {-16, 10}, {670, 84}, {1, 0}));
    auto* layout = rows->gameObject().AddComponent<GridLayoutGroup>();
    // Two cells and a gap give 330 + 10 + 330 = 670 across and 40 + 4 + 40 = 84 down, exactly the
    // parent's size; change them together.
    layout->cellSize = {330, 40};
    layout->spacing = {10, 4};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 2;
    card->conFuncSlotParent = rows->gameObject().SelfRef();
    // The template is the building function itself, which PassSetting runs through Instantiate
    // once for each row.
    card->conFuncSlotTemplate = MakeConFuncRow;
    return card;
}

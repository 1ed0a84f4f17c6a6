/*
 * Runs the avatar set-up from the first painted palette page to the lobby. Awake writes the
 * captions, Start paints the three pickers and shows the panel, and a click on a colour tints the
 * preview and stores its palette position in that picker. AskComplete lets the player go on only
 * with three valid picks and opens the confirmation, whose OK button starts the purchases. These
 * run one after another, and only when all have succeeded are the parts equipped and the scene
 * left. isBuying_ spans the whole run and blocks a second start as well as cancelling.
 */
#include "3.Multi/Multi_InitSetting/Multi_InitSettingManager.h"

#include <exception>
#include <memory>
#include <utility>

#include "0.Common/Base_UserSlot.h"
#include "0.Common/Catalogues.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "engine/Log.h"
#include "engine/ui/Builders.h"
#include "json/Json.h"

using MurvaleCommon::Murvale;
using MurvaleCommon::SkinColor;

namespace {

// Part type of the eyes, the same 4 that picker3 is built with. It is both the palette key and the
// case DyeSkin treats differently.
constexpr int kEyes = 4;

// Gives null both for an unknown type and for an entry without a palette, so callers have a single
// case to test.
const SkinColor::Palette* PaletteOf(int type) {
    auto it = SkinColor::skinColors.find(type);
    return it == SkinColor::skinColors.end() || !it->second ? nullptr : it->second.get();
}

// A missing palette counts as size 0, which makes every index fail the bounds check in
// AskComplete.
int PaletteSize(int type) {
    const auto* palette = PaletteOf(type);
    return palette ? static_cast<int>(palette->size()) : 0;
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

void SetColor(const engine::Ref<engine::ui::Image>& image, const engine::Color& color) {
    if (auto* i = image.Get()) i->color = color;
}

}  // namespace

// Types count from 1 and images from 0, so type 2 tints images[1]. A type outside the array is
// ignored. For the eyes the check has already shown that index 3 exists.
void ShopSample::DyeSkin(int type, float r, float g, float b, float a) {
    if (type < 1 || type > static_cast<int>(images.size())) return;
    const engine::Color color{r, g, b, a};
    if (type == kEyes) {
        SetColor(pupil, color);
        SetColor(images[3], engine::Color::White());
        return;
    }
    SetColor(images[static_cast<std::size_t>(type - 1)], color);
}

// BuildScene activates the root only after filling the references, so the captions have somewhere
// to go by now.
void Multi_InitSettingManager::Awake() {
    SetText(txt_title, Murvale::InitSettingSceneText[0]);
    SetText(txt_askNotice, Murvale::InitSettingSceneText[1]);
    SetText(picker.label, Murvale::commonText[2]);
    SetText(picker2.label, Murvale::commonText[3]);
    SetText(picker3.label, Murvale::commonText[4]);
    SetText(txt_askTitle, Murvale::commonText[0]);
    SetText(txt_complete, Murvale::commonText[0]);
    SetText(txt_askOk, Murvale::commonText[0]);
    SetText(txt_askCancel, Murvale::commonText[1]);
}

void Multi_InitSettingManager::Start() {
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(scenes::Multi_InitSetting));
    picker.colorCurrentPage = 1;
    RefreshColorPage();
    RefreshColorPage2();
    RefreshColorPage3();
    // The panel is built switched off and appears only now, with its colour buttons already
    // painted.
    if (auto* panel = shopPanel.Get()) panel->SetActive(true);
}

// Brings one picker's buttons in line with its current page. Has to run after every page change,
// since the page limits, the visible buttons and their click handlers are all worked out here.
void Multi_InitSettingManager::Paint(ColorPicker& p) {
    const auto* palette = PaletteOf(p.skinType);
    const int size = palette ? static_cast<int>(palette->size()) : 0;
    // Rounds up: 20 colours give (20 + 8) / 9 = 3 pages. An empty palette gives 0 pages, and on
    // page 1 both page buttons are then disabled.
    p.colorMaxPage = (size + kButtonsPerPage - 1) / kButtonsPerPage;
    if (auto* prev = p.prevButton.Get()) prev->interactable = p.colorCurrentPage > 1;
    if (auto* next = p.nextButton.Get()) next->interactable = p.colorCurrentPage < p.colorMaxPage;
    // Page 3 starts at position 18; with 20 colours its first two buttons show 18 and 19 and the
    // other seven are hidden.
    p.colorMultiple = (p.colorCurrentPage - 1) * kButtonsPerPage;
    for (std::size_t i = 0; i < p.colorButtons.size(); ++i) {
        auto* button = p.colorButtons[i].Get();
        if (!button) continue;
        const int position = p.colorMultiple + static_cast<int>(i);
        const bool shown = position >= 0 && position < size;
        button->gameObject().SetActive(shown);
        // The same buttons serve every page. Without clearing, a click would also run the choices
        // left over from pages painted before.
        button->onClick.RemoveAllListeners();
        if (!shown) continue;
        const engine::Color color = (*palette)[static_cast<std::size_t>(position)];
        if (auto* image = button->GetComponent<engine::ui::Image>()) image->color = color;
        // Colour and position are copied because they are locals of the loop. The picker is
        // captured by reference so the choice lands in the controller's own member.
        button->onClick.AddListener([this, &p, color, position] {
            Choose(p, p.skinType, color.r, color.g, color.b, color.a, position);
        });
    }
}

// Does not limit the page itself; it relies on Paint having disabled the button that would lead
// out of range. Any other num just repaints.
void Multi_InitSettingManager::Move(ColorPicker& p, int num) {
    if (num == -2) --p.colorCurrentPage;
    if (num == -1) ++p.colorCurrentPage;
    Paint(p);
}

// type only decides which part of the preview is tinted, while the index goes into the picker
// passed in. baseColorIdx and its two siblings are references to these chosenIdx fields, so
// AskComplete sees the pick at once.
void Multi_InitSettingManager::Choose(ColorPicker& p, int type, float r, float g, float b, float a, int idx) {
    if (auto* sample = shopSample.Get()) sample->DyeSkin(type, r, g, b, a);
    p.chosenIdx = idx;
}

void Multi_InitSettingManager::AskComplete() {
    auto* popup = PopupManager::Instance();
    if (baseColorIdx == -1 || hairColorIdx == -1 || pupilColorIdx == -1) {
        if (popup) popup->PopupPanelOn(Murvale::InitSettingSceneText[2], false);
        return;
    }
    // the indexes come from the painted buttons; a palette that changed since is refused
    if (baseColorIdx >= PaletteSize(1) || hairColorIdx >= PaletteSize(2) || pupilColorIdx >= PaletteSize(kEyes)) {
        if (popup) popup->PopupPanelOn(Murvale::commonErrorText[0], false);
        return;
    }
    // The palettes can be dereferenced here: a missing one has size 0 and was turned away by the
    // check above.
    SetColor(sampleBase, (*PaletteOf(1))[static_cast<std::size_t>(baseColorIdx)]);
    SetColor(sampleHair, (*PaletteOf(2))[static_cast<std::size_t>(hairColorIdx)]);
    SetColor(samplePupil, (*PaletteOf(kEyes))[static_cast<std::size_t>(pupilColorIdx)]);
    if (auto* ask = askPopup.Get()) ask->SetActive(true);
    if (auto* ok = okButton.Get()) {
        // The popup can be cancelled and opened again, and each opening attaches the handler, so
        // the previous one goes first.
        ok->onClick.RemoveAllListeners();
        ok->onClick.AddListener([this] { BuySkins(); });
    }
}

void Multi_InitSettingManager::CancelAsk() {
    // Keeps the confirmation open while requests are under way.
    if (isBuying_) return;
    if (auto* ask = askPopup.Get()) ask->SetActive(false);
}

void Multi_InitSettingManager::BuySkins() {
    if (isBuying_) return;
    // Set before the task starts, so another click finds the flag even while the first request is
    // still waiting.
    isBuying_ = true;
    if (auto* ok = okButton.Get()) ok->interactable = false;
    RunTask(RunPurchases(), "Multi_InitSettingManager.BuySkins");
}

// The list copies the three picks before the first await, so one run uses the same colours
// throughout. Palette index 0 is sent as colour id 1, which keeps 0 free for the parts without a
// colour.
engine::Task<void> Multi_InitSettingManager::RunPurchases() {
    struct Purchase {
        int skinId;
        int colorId;
    };
    // colour id = palette index + 1; 0 is no colour
    const std::array<Purchase, 6> purchases{{{kStarterSkins[0], baseColorIdx + 1},
                                             {kStarterSkins[1], hairColorIdx + 1},
                                             {kStarterSkins[2], pupilColorIdx + 1},
                                             {kStarterSkins[3], 0},
                                             {kStarterSkins[4], 0},
                                             {kStarterSkins[5], 0}}};
    // Lets the player try again after a refusal or an error.
    auto finish = [this] {
        isBuying_ = false;
        if (auto* ok = okButton.Get()) ok->interactable = true;
    };
    try {
        for (const auto& purchase : purchases) {
            // Waits for each answer before sending the next request, so nothing further is
            // requested after a refusal.
            auto answer = co_await BuySkin(purchase.skinId, purchase.colorId);
            // a part that did not arrive would leave an avatar that cannot enter a room
            if (answer.status != 200) {
                finish();
                if (auto* web = WebDispatcher::Instance()) web->PrintError(answer.status, answer.body);
                co_return;
            }
        }
        // Reached only after all six purchases answered 200. A failed equip request is reported
        // inside and returns normally, so finish below still runs.
        co_await EquipSkins();
    } catch (const engine::TaskCanceled&) {
        // Passed on so that a cancelled task is not logged as an error below; finish is not run in
        // this case.
        throw;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Multi_InitSettingManager.BuySkins: ") + e.what());
    }
    finish();
}

engine::Task<net::HttpResult> Multi_InitSettingManager::BuySkin(int skinId, int colorId) {
    auto* web = WebDispatcher::Instance();
    // The caller gets a result with kNoStatus instead of an exception.
    if (!web) co_return net::HttpResult{WebDispatcher::kNoStatus, ""};
    // Quantity, price and the tutorial flag are sent with the record's defaults: qty 1, rubies 0,
    // istutorial 1.
    BuySkinC body;
    body.userid = UserData::OwnId();
    body.skinid = skinId;
    body.colorid = colorId;
    co_return co_await web->PostJson(":7006/skins/buy", json::WriteSimple(body));
}

engine::Task<void> Multi_InitSettingManager::EquipSkins() {
    auto* web = WebDispatcher::Instance();
    if (!web) co_return;
    // Turns the callback of Post into something to await. The callback shares ownership of the
    // source, so it stays valid until the answer arrives, even if this coroutine is gone by then.
    auto done = std::make_shared<engine::CompletionSource<net::HttpResult>>();
    net::Form form;
    form.Add("userid", std::to_string(UserData::OwnId()));
    web->Post(":7006/user/initskinequip", std::move(form),
              [done](long status, const std::string& body) { done->TrySetResult(net::HttpResult{status, body}); });
    auto answer = co_await done->GetTask();
    // The scene and its confirmation stay open on failure, with the error shown.
    if (answer.status != 200) {
        web->PrintError(answer.status, answer.body);
        co_return;
    }
    if (auto* popup = PopupManager::Instance()) popup->PopupPanelClear();
    UnloadScene();
}

void Multi_InitSettingManager::UnloadScene() {
    engine::SceneManager::UnloadSceneAsync(scenes::Multi_InitSetting);
    engine::SceneManager::LoadScene(scenes::Multi_Lobby, engine::LoadSceneMode::Single);
}

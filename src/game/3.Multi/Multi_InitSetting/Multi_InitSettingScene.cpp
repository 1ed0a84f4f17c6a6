// The "Multi_InitSetting" scene: objects carry the controller's field names;
// buttons without a field are named "btn_" + their operation.
#include <memory>
#include <string>
#include <vector>

#include "0.Common/Base_UserSlot.h"
#include "0.Common/Catalogues.h"
#include "3.Multi/Multi_InitSetting/Multi_InitSettingManager.h"
#include "engine/ui/Builders.h"

namespace {

using namespace engine::ui;
using Manager = Multi_InitSettingManager;

// Makes a button and gives its built-in "Text" child the name of the controller field, then stores
// the reference through label, which must not be null. The caption starts empty because Awake
// fills it in.
Button* LabeledButton(engine::GameObject* parent, const char* name, const char* labelName, const Place& place,
                      engine::Ref<Text>* label) {
    auto* button = MakeButton(parent, name, "", place);
    auto* text = button->gameObject().Find("Text");
    text->SetName(labelName);
    *label = RefOf(text->GetComponent<Text>());
    return button;
}

// One picker row: its label, the page buttons and nine colour buttons.
void BuildPicker(engine::GameObject* parent, const char* name, float top, Manager::ColorPicker& picker, Manager* c,
                 void (Manager::*move)(int)) {
    // The picker is a member of c, so the references stored here are the ones Paint uses later.
    // The row hangs from the parent's top edge, which is why top is negative.
    const Theme& theme = CurrentTheme();
    auto* row = &MakeRect(parent, name, Place::At({0.5f, 1}, {0, top}, {1000, 220}, {0.5f, 1}))->gameObject();
    auto* label = MakeText(row, "label", "", theme.body.fontSize, Place::At({0, 1}, {20, 0}, {600, 70}, {0, 1}));
    picker.label = RefOf(label);
    auto* prev = MakeButton(row, "prevButton", "<", Place::At({0, 0}, {0, 20}, {80, 110}, {0, 0}));
    // move is the paging method of this one picker, ColorListMove2 for picker2 for example, so the
    // three rows can share this code.
    prev->onClick.AddPersistentListener([c, move] { (c->*move)(-2); });
    picker.prevButton = RefOf(prev);
    auto* next = MakeButton(row, "nextButton", ">", Place::At({1, 0}, {0, 20}, {80, 110}, {1, 0}));
    next->onClick.AddPersistentListener([c, move] { (c->*move)(-1); });
    picker.nextButton = RefOf(next);
    for (int i = 0; i < Manager::kButtonsPerPage; ++i) {
        // The nine buttons fit between the page buttons: the first starts at 100, the last at 100
        // + 8 * 92 = 836 and ends at 916, just short of the next button at 920.
        auto* button = MakeButton(row, "colorButtons[" + std::to_string(i) + "]", "",
                                  Place::At({0, 0}, {100.0f + i * 92.0f, 25}, {80, 100}, {0, 0}));
        // The order matters: Paint gives the button at index i the colour i places after the
        // page's first. Click handlers are attached there too, since they change with the page.
        picker.colorButtons.push_back(RefOf(button));
    }
}

}  // namespace

void Multi_InitSettingManager::BuildScene(engine::SceneData& scene) {
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(&scene, "Multi_InitSettingManager");
    auto* root = &canvas->gameObject();
    // Decoration only, so it is kept out of pointer hits.
    MakeImage(root, "Background", nullptr, Place::Fill(), theme.background)->raycastTarget = false;
    // switched off while it is put together, so the controller wakes up whole
    root->SetActive(false);
    auto* c = root->AddComponent<Multi_InitSettingManager>();

    auto* title = MakeText(root, "txt_title", "", theme.title.fontSize, Place::At({0.5f, 1}, {0, -60}, {1000, 100}, {0.5f, 1}));
    title->alignment = TextAnchor::MiddleCenter;
    title->color = theme.textOnButton;
    c->txt_title = RefOf(title);

    auto* shop = MakePanel(root, "shopPanel", Place::At({0.5f, 1}, {0, -190}, {1040, 1660}, {0.5f, 1}));
    auto* shopRoot = &shop->gameObject();
    c->shopPanel = shopRoot->SelfRef();

    // the preview: the six starter parts, tinted as the player picks
    auto* slot = MakeUserSlot(shopRoot, "shopSample", Place::At({0.5f, 1}, {0, -30}, {560, 560}, {0.5f, 1}));
    auto* sample = slot->gameObject().AddComponent<ShopSample>();
    // The sample refers to the same images the slot draws, so a tint shows on the avatar directly.
    sample->images = slot->skinImages;
    sample->pupil = slot->pupil;
    c->shopSample = RefOf(sample);
    std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>> starters;
    // Going through the starter ids on the outside keeps the parts in purchase order whatever the
    // order of the catalogue. Catalogue ids are text, hence the conversion. An id that is not
    // found adds nothing, so the preview then lacks that part.
    for (int id : kStarterSkins)
        for (const auto& part : MurvaleCommon::Skin::skinData.result)
            if (part && part->Id == std::to_string(id)) starters.push_back(part);
    slot->SkinSetting(starters, "");

    // Rows are 220 high and 240 apart, leaving 20 between them. The last ends 1320 below the
    // panel's top, clear of the button that starts at 1660 - 60 - 130 = 1470.
    BuildPicker(shopRoot, "picker", -620, c->picker, c, &Manager::ColorListMove);
    BuildPicker(shopRoot, "picker2", -860, c->picker2, c, &Manager::ColorListMove2);
    BuildPicker(shopRoot, "picker3", -1100, c->picker3, c, &Manager::ColorListMove3);

    auto* complete = LabeledButton(shopRoot, "btn_AskComplete", "txt_complete",
                                   Place::At({0.5f, 0}, {0, 60}, {640, 130}, {0.5f, 0}), &c->txt_complete);
    complete->onClick.AddPersistentListener([c] { c->AskComplete(); });
    // Hidden until Start has painted the pickers.
    shopRoot->SetActive(false);

    // the confirmation with the three chosen colours
    auto* ask = MakePanel(root, "askPopup", Place::Centered({900, 900}));
    auto* askRoot = &ask->gameObject();
    c->askPopup = askRoot->SelfRef();
    auto* askTitle = MakeText(askRoot, "txt_askTitle", "", theme.title.fontSize, Place::At({0.5f, 1}, {0, -30}, {800, 90}, {0.5f, 1}));
    askTitle->alignment = TextAnchor::MiddleCenter;
    c->txt_askTitle = RefOf(askTitle);
    auto* notice = MakeText(askRoot, "txt_askNotice", "", 0, Place::At({0.5f, 1}, {0, -140}, {800, 160}, {0.5f, 1}));
    notice->alignment = TextAnchor::MiddleCenter;
    c->txt_askNotice = RefOf(notice);
    // The three samples get their colours in AskComplete, each time the popup opens. With centres
    // 220 apart and a width of 160, there is a gap of 60 between them.
    c->sampleBase = RefOf(MakeImage(askRoot, "sampleBase", nullptr, Place::At({0.5f, 0.5f}, {-220, 0}, {160, 160})));
    c->sampleHair = RefOf(MakeImage(askRoot, "sampleHair", nullptr, Place::At({0.5f, 0.5f}, {0, 0}, {160, 160})));
    c->samplePupil = RefOf(MakeImage(askRoot, "samplePupil", nullptr, Place::At({0.5f, 0.5f}, {220, 0}, {160, 160})));
    // No click handler is added here, unlike for the cancel button: AskComplete attaches it once
    // the picks have been checked.
    c->okButton = RefOf(LabeledButton(askRoot, "okButton", "txt_askOk", Place::At({0.5f, 0}, {-200, 50}, {360, 120}, {0.5f, 0}),
                                      &c->txt_askOk));
    auto* cancel = LabeledButton(askRoot, "btn_CancelAsk", "txt_askCancel",
                                 Place::At({0.5f, 0}, {200, 50}, {360, 120}, {0.5f, 0}), &c->txt_askCancel);
    cancel->onClick.AddPersistentListener([c] { c->CancelAsk(); });
    // Stays hidden until AskComplete accepts the three picks.
    askRoot->SetActive(false);

    // Must remain the last step: it wakes the controller, whose Awake and Start use the references
    // filled in above.
    root->SetActive(true);
}

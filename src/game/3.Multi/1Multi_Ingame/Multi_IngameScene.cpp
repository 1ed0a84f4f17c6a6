// The "Multi_Ingame" scene over the lobby: the top bar (room id, report,
// options, extra buttons, leave), the upper status panel, and the room panel
// with the seats in two columns, the chat log between them, the narrator
// window, the block puzzle's board, the chat input area and, above the
// seats, the waiting-room and talk buttons; the help popup has a canvas of
// its own above the room. Objects carry the controller's field names.
#include <string>

#include "0.Common/ChannelChatReceiver.h"
#include "0.Common/Murvale.h"
#include "0.Common/SceneNames.h"
#include "0.Common/SuperHostManager.h"
#include "3.Multi/1Multi_Ingame/ConfigPanelManager.h"
#include "3.Multi/1Multi_Ingame/IngameButtons.h"
#include "3.Multi/1Multi_Ingame/IngamePopupManager.h"
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame_UI.h"
#include "3.Multi/1Multi_Ingame/PortraitChatManager.h"
#include "3.Multi/1Multi_Ingame/UpperSideManager.h"
#include "engine/Effects.h"
#include "engine/ui/Builders.h"

namespace {

using namespace engine::ui;
using MurvaleCommon::Murvale;

// Above the room's canvas and the stand-ins of the scenes over it.
constexpr int kHelpPopupSortingOrder = 60;
constexpr float kTopBar = 120;
constexpr float kUpperPanel = 230;
constexpr float kSeatWidth = Multi_Ingame::kChatWindowLeft - 6;
constexpr float kSeatHeight = 340;
// the round's buttons along the chat log's head
constexpr float kHeadButtonHeight = 90;

// A button whose label is bound to a field of the screen builder.
Button* LabelledButton(engine::GameObject* parent, Name name, const Name& label, const Place& place) {
    auto* button = MakeButton(parent, std::move(name), "", place);
    NameChild(&button->gameObject(), "Text", label);
    return button;
}

Template LowerSpaceTemplate() {
    return [](engine::GameObject* parent) -> engine::GameObject* {
        const Theme& theme = CurrentTheme();
        const Place area{{0, 0}, {1, 0}, {0.5f, 0}, {0, 12}, {-2 * Multi_Ingame::kChatWindowLeft, 140}};
        auto* root = &MakeRect(parent, "lowerSpace", area)->gameObject();
        MakeInput(root, "IF_chat", "", Place::Fill(8, 20, 130, 20));
        auto* send = MakeButton(root, "btn_Send", "▶", Place::At({1, 0.5f}, {-8, 0}, {110, theme.inputHeight}, {1, 0.5f}));
        send->gameObject().Find("Text")->GetComponent<Text>()->fontSize = theme.title.fontSize;
        return root;
    };
}

Template ParticleTemplate() {
    return [](engine::GameObject* parent) -> engine::GameObject* {
        auto* rect = MakeRect(parent, "particleMaker", Place::Centered({10, 10}));
        rect->gameObject().AddComponent<engine::ParticleEffect>();
        return &rect->gameObject();
    };
}

}  // namespace

void Multi_Ingame::BuildScene(engine::SceneData& scene) {
    const Theme& theme = CurrentTheme();
    auto* canvas = MakeCanvas(&scene, scenes::Multi_Ingame, {1080, 1920}, 0, 5);
    auto* root = &canvas->gameObject();
    MakeImage(root, "Background", nullptr, Place::Fill(), theme.background)->raycastTarget = false;
    root->SetActive(false);
    auto* c = root->AddComponent<Multi_Ingame>();
    auto* ui = root->AddComponent<Multi_Ingame_UI>();
    ui->manager = c->SelfRef<Multi_Ingame>();
    c->ui = ui->SelfRef<Multi_Ingame_UI>();
    root->AddComponent<ConfuncManager>()->manager = c->SelfRef<Multi_Ingame>();

    // ---- the top bar: the room id and the leave button sit on the root,
    // where the console finds them
    MakeLabel(root, MURVALE_FIELD(ui, txt_roomID), theme.small.Colored(theme.textOnBackground),
              Place::At({0, 1}, {30, -kTopBar / 2}, {340, 60}, {0, 0.5f}));
    OnClick(LabelledButton(root, "btn_LeaveRoom", MURVALE_FIELD(ui, txt_exit),
                           Place::At({1, 1}, {-24, -kTopBar / 2}, {170, 90}, {1, 0.5f})),
            c, &Multi_Ingame::LeaveRoom);
    auto* topButtons = &MakeRow(root, "topButtons", Place::At({1, 1}, {-208, -kTopBar / 2}, {504, 90}, {1, 0.5f}), 14,
                                {}, TextAnchor::MiddleRight)
                            ->gameObject();
    auto* report = MakeButton(topButtons, "btn_report", "!", Place::At({0.5f, 0.5f}, {0, 0}, {90, 90}));
    report->onClick.AddPersistentListener([c] { c->LoadSceneBystring(scenes::Multi_Ingame_Report); });
    c->btn_report = report->gameObject().SelfRef();
    OnClick(MakeButton(topButtons, "btn_etc", "···", Place::At({0.5f, 0.5f}, {0, 0}, {90, 90})), c,
            &Multi_Ingame::OpenETCParent);
    auto* config = MakeButton(topButtons, "btn_config", "⚙", Place::At({0.5f, 0.5f}, {0, 0}, {90, 90}));
    OnClick(LabelledButton(topButtons, MURVALE_FIELD(c, optionBtn), MURVALE_FIELD(ui, txt_option),
                           Place::At({0.5f, 0.5f}, {0, 0}, {170, 90})),
            c, &Multi_Ingame::OpenRoomOptionScene);

    // the extra buttons, opened under the top bar
    auto* etc = MakePanel(root, MURVALE_FIELD(c, etcParent), Place::At({1, 1}, {-24, -kTopBar}, {330, 400}, {1, 1}));
    etc->cornerRadius = theme.panelCornerRadius;
    auto* etcColumn = &etc->gameObject();
    StackColumn(etcColumn, 14, {20, 20, 70, 20});
    const Place etcButton = Place::At({0.5f, 1}, {0, 0}, {290, 90});
    OnClick(MakeButton(etcColumn, "btn_Roulette", Murvale::GetSafeText(Murvale::MultiLobbySceneText, 23), etcButton),
            c, &Multi_Ingame::OpenRouletteScene);
    OnClick(MakeButton(etcColumn, "btn_Mailbox", Murvale::GetSafeText(Murvale::MailboxText, 0), etcButton), c,
            &Multi_Ingame::OpenMailboxScene);
    OnClick(MakeButton(etcColumn, "btn_2020", "2020", etcButton), c, &Multi_Ingame::Open2020Scene);
    auto* etcClose = MakeButton(etcColumn, "btn_CloseEtc", "X", Place::At({1, 1}, {-10, -10}, {56, 56}, {1, 1}));
    KeepOutOfStack(&etcClose->gameObject());
    etcClose->onClick.AddPersistentListener([panel = etcColumn->SelfRef()] {
        if (auto* p = panel.Get()) p->SetActive(false);
    });
    etcColumn->SetActive(false);

    // ---- the upper status panel
    MakeUpperSideManager(root, MURVALE_FIELD(c, upperUIManager),
                         Place::At({0.5f, 1}, {0, -kTopBar}, {1040, kUpperPanel - 10}, {0.5f, 1}));

    // ---- the room panel; its top offset is the stored panel height
    auto* panel = &MakeRect(root, MURVALE_FIELD(c, ingamePanel), Place::Fill(0, 0, 0, kTopBar + kUpperPanel))->gameObject();
    // the settings panel paints it in the chosen background colour
    panel->AddComponent<Image>()->raycastTarget = false;
    const Place column{{0, 0}, {0, 1}, {0, 1}, {4, -8}, {kSeatWidth, -8}};
    MakeColumn(panel, "LeftContainer", column, 10);
    Place rightColumn = column;
    rightColumn.anchorMin = {1, 0};
    rightColumn.anchorMax = {1, 1};
    rightColumn.pivot = {1, 1};
    rightColumn.anchoredPosition = {-4, -8};
    MakeColumn(panel, "RightContainer", rightColumn, 10);

    auto* window = MakeImage(panel, MURVALE_FIELD(c, chatWindow), nullptr,
                             Place::Fill(kChatWindowLeft, kChatWindowBottom, kChatWindowLeft, 0),
                             engine::Color{0, 0, 0, 0.22f});
    window->cornerRadius = theme.panelCornerRadius;
    // behind the seats: their balloons reach over the log and are the vote's buttons
    window->gameObject().SetSiblingIndex(0);
    auto* log = MakeMultiChatManager(&window->gameObject(), "ChatParent", Place::Fill(8, 130, 8, 8));
    c->multiChatManager = log->SelfRef<MultiChatManager>();

    auto* narrator = MakePortraitChatManager(panel, MURVALE_FIELD(c, portraitChatManager),
                                             Place::At({0.5f, 1}, {0, -8}, {1080 - 2 * kChatWindowLeft, 300}, {0.5f, 1}));
    narrator->gameObject().SetActive(false);

    auto* board = MakeRawImage(panel, MURVALE_FIELD(c, minigameBoard), nullptr,
                               Place::Fill(kChatWindowLeft, kChatWindowBottom, kChatWindowLeft, 0));
    c->minigameDisplay = RefOf(board);
    board->gameObject().SetActive(false);

    // in the chat log's empty foot, where the waiting-room buttons stand
    // until a round hides them, and rising with the log while the player
    // types: the log's head is taken by the round's buttons and the
    // balloons under them
    MakeLabel(&window->gameObject(), MURVALE_FIELD(ui, timerText), theme.title.Colored(Rgb(255, 120, 90)),
              Place::At({0.5f, 0}, {0, 25}, {200, 80}, {0.5f, 0}));

    auto* mark = MakeImage(panel, MURVALE_FIELD(c, hostMark), nullptr, Place::At({0, 1}, {8, -8}, {56, 56}, {0, 1}),
                           Rgb(255, 200, 0));
    mark->cornerRadius = 28;
    mark->raycastTarget = false;
    mark->gameObject().SetActive(false);

    // above the seats: the waiting-room buttons over the chat log's foot,
    // the talk's time buttons and the hint button at its head
    auto* dummy = &MakeRect(panel, "ButtonsDummy")->gameObject();
    const Place row{{0, 0}, {1, 0}, {0.5f, 0}, {0, kChatWindowBottom + 10}, {-2 * kChatWindowLeft - 20, 110}};
    auto* buttons = &MakeRow(dummy, MURVALE_FIELD(c, buttonGroupParent), row, 16, {}, TextAnchor::MiddleCenter)->gameObject();
    const Place waitButton = Place::At({0.5f, 0.5f}, {0, 0}, {250, 110});
    auto* ready = MakeButton(buttons, "btn_Ready", "", waitButton);
    NameChild(&ready->gameObject(), "Text", MURVALE_FIELD(c, readyBtnText));
    OnClick(ready, c, &Multi_Ingame::Ready);
    auto* start = LabelledButton(buttons, MURVALE_FIELD(c, btn_Start), MURVALE_FIELD(ui, txt_start), waitButton);
    start->interactable = false;
    OnClick(start, c, &Multi_Ingame::StartGame);
    MultiHostBtn::Attach(&start->gameObject())->OnOff(false);

    const Place small = Place::At({1, 1}, {0, 0}, {kHeadButtonHeight, kHeadButtonHeight}, {1, 1});
    // the round's buttons share the chat log's head: the time buttons at its
    // right, the hint and late-explanation buttons at its left, apart
    auto* talk = &MakeRow(dummy, "talkButtons", Place::At({1, 1}, {-kChatWindowLeft - 12, -12}, {188, kHeadButtonHeight}, {1, 1}), 8,
                          {}, TextAnchor::MiddleRight)
                      ->gameObject();
    auto* minus = MakeButton(talk, "btn_timeMinus", "-", small);
    minus->onClick.AddPersistentListener([self = c->SelfRef<Multi_Ingame>()] {
        if (auto* m = self.Get()) m->RequestExtraTime(false);
    });
    IngameBtn::Attach(minus, true)->OnOff(false, false);
    auto* plus = MakeButton(talk, "btn_timePlus", "+", small);
    plus->onClick.AddPersistentListener([self = c->SelfRef<Multi_Ingame>()] {
        if (auto* m = self.Get()) m->RequestExtraTime(true);
    });
    IngameBtn::Attach(plus, true)->OnOff(false, false);
    auto* roundLeft = &MakeRow(dummy, "roundButtons", Place::At({0, 1}, {kChatWindowLeft + 12, -12}, {340, kHeadButtonHeight}, {0, 1}),
                               8, {}, TextAnchor::MiddleLeft)
                           ->gameObject();
    auto* hint = LabelledButton(roundLeft, "btn_hint", MURVALE_FIELD(ui, txt_hint), Place::At({0.5f, 0.5f}, {0, 0}, {140, kHeadButtonHeight}));
    OnClick(hint, c, &Multi_Ingame::ShowOrHidePlayerArgument);
    IngameBtn::Attach(hint, false);
    hint->gameObject().SetActive(false);
    auto* late = LabelledButton(roundLeft, "btn_lateExplain", MURVALE_FIELD(ui, txt_lateExplain),
                                Place::At({0.5f, 0.5f}, {0, 0}, {192, kHeadButtonHeight}));
    if (auto* label = ui->txt_lateExplain.Get()) {
        label->bestFit = true;  // a longer word than the usual one stays on the button
        label->bestFitMaxSize = theme.buttonLabel.fontSize;
    }
    OnClick(late, c, &Multi_Ingame::SendLateExplain);
    IngameBtn::Attach(late, false);
    late->gameObject().SetActive(false);

    // a lobby channel line shown in the room, over the narrator's place
    auto* channel = MakeImage(panel, "channelChatPanel", nullptr,
                              Place::At({0.5f, 1}, {0, -8}, {1080 - 2 * kChatWindowLeft, 110}, {0.5f, 1}),
                              engine::Color{0, 0, 0, 0.7f});
    channel->cornerRadius = theme.panelCornerRadius;
    channel->raycastTarget = false;
    auto* receiver =
        MakeChannelChatReceiver(&channel->gameObject(), "receiver_chChat", Place::Fill(), 1080 - 2 * kChatWindowLeft);
    c->receiver_chChat = receiver->SelfRef<ChannelChatReceiver>();
    receiver->GO_ChannelChat = channel->gameObject().SelfRef();
    channel->gameObject().SetActive(false);

    // ---- the help popup over everything of the room
    auto* help = MakeIngamePopupManager(&scene, MURVALE_FIELD(c, popupManager), kHelpPopupSortingOrder);
    auto* helpWindow = help->popup_help->Find("Window");
    NameChild(helpWindow, "txt_helpPopupTitle", MURVALE_FIELD(ui, txt_helpPopupTitle));
    NameChild(&help->toggle_noMoreHelp->gameObject(), "Label", MURVALE_FIELD(ui, txt_noMoreHelp));
    NameChild(&help->btn_helpPopupOK->gameObject(), "Text", MURVALE_FIELD(ui, txt_helpPopupOK));

    // ---- the round's panels, then seats, texts and the chat input
    c->BuildRoundWidgets(root, panel);
    // ---- the settings panel, over the room panel and the round's panels
    auto* settings = MakeConfigPanel(root, Place::At({0.5f, 1}, {0, -kTopBar - 10}, {920, 1110}, {0.5f, 1}));
    settings->ingamePanel = panel->GetComponent<RectTransform>()->SelfRef<RectTransform>();
    settings->multiChatManager = c->multiChatManager;
    settings->chatWindow = window->GetComponent<RectTransform>()->SelfRef<RectTransform>();
    c->panel_config = settings->window;
    OnClick(config, settings, &ConfigPanelManager::Open);

    // the round's labels are the screen's static texts too
    auto label = [root](engine::Ref<Text>& field, const char* path) {
        auto* object = root->Find(path);
        if (auto* text = object ? object->GetComponent<Text>() : nullptr) field = RefOf(text);
    };
    label(ui->txt_vote, "voteButton/btn_vote/Text");
    label(ui->txt_abstain, "voteButton/btn_abstain/Text");
    label(ui->txt_openBook, "btn_OpenBook/Text");
    label(ui->txt_openBookTitle, "panel_OpenBook/txt_title");
    label(ui->txt_lastChanceTitle, "lastChancePanel/txt_title");
    label(ui->txt_voteResultTitle, "resultWindow/txt_title");
    label(ui->txt_resultHelpTitle, "popup_gameResult/txt_title");
    const std::string settingsPath = "ConfigPanelManager/panel_config/";
    label(ui->txt_sfxOption, (settingsPath + "Sound/txt_sfxOption").c_str());
    label(ui->txt_chatBallonOption, (settingsPath + "ChatBallon/txt_chatBallonOption").c_str());
    label(ui->txt_lpChangeOption, (settingsPath + "LPChange/txt_lpChangeOption").c_str());
    label(ui->txt_resultLogOption, (settingsPath + "ResultLog/txt_resultLogOption").c_str());
    label(ui->txt_resultHelpOption, (settingsPath + "ResultHelp/txt_resultHelpOption").c_str());
    label(ui->txt_showTierOption, (settingsPath + "ShowTier/txt_showTierOption").c_str());
    label(ui->txt_fontSize, (settingsPath + "FontSize/txt_fontSize").c_str());
    label(ui->txt_bgColor, (settingsPath + "BGColor/txt_bgColor").c_str());
    label(ui->txt_upperPanelHeight, (settingsPath + "UpperPanelHeight/txt_upperPanelHeight").c_str());
    label(ui->txt_chatHeight, (settingsPath + "ChatHeight/txt_chatHeight").c_str());
    ui->userSlotPrefab = IngameUserSlotTemplate("Slot", Place::At({0.5f, 1}, {0, 0}, {kSeatWidth, kSeatHeight}));
    ui->particlePrefab = ParticleTemplate();
    ui->lowerSpacePrefab = LowerSpaceTemplate();
    // the super host's notice: its button on the upper panel's free right end
    // (the top bar is full), its panel over everything
    auto* notice = MakeSuperHostManager(root, root, Place::At({1, 1}, {-30, -kTopBar - 16}, {150, 76}, {1, 1}));
    notice->manager = c->SelfRef<Base_GameManager>();
    c->superHostManager = notice->SelfRef<SuperHostManager>();
    // the open settings panel lies over the notice button, which would hide
    // its close button; the notice's own panel over both
    settings->gameObject().SetAsLastSibling();
    notice->gameObject().SetAsLastSibling();
    ui->InitUITexts();
    ui->SlotSetting();
    ui->MakeNewLowerSpace();
    root->SetActive(true);
}

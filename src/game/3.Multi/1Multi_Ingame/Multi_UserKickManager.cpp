/*
 * Puts the kick question to one room member and passes the answer on to the room. BuildScene lays
 * out the window with its panel hidden, Awake fills the fixed labels, and Start looks up the room
 * and opens the question with the nickname held there. Either button ends in SendKickVote, which
 * answers through the room found in Start and then unloads the scene.
 */
#include "3.Multi/1Multi_Ingame/Multi_UserKickManager.h"

#include "0.Common/Base_GameManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/SceneNames.h"
#include "engine/Text.h"
#include "engine/ui/Builders.h"

using MurvaleCommon::Murvale;

namespace {

std::string Line(int index) { return Murvale::GetSafeText(Murvale::IngameSceneText, index); }

}  // namespace

void Multi_UserKickManager::Awake() {
    if (auto* t = txt_title.Get()) t->text = Line(67);
    if (auto* t = txt_deny.Get()) t->text = Line(69);
    if (auto* t = txt_agree.Get()) t->text = Line(70);
}

void Multi_UserKickManager::Start() {
    engine::SceneManager::SetActiveScene(engine::Scene(gameObject().scene()));
    // With no room found, manager stays empty: the question then shows an empty nickname, and a
    // vote only closes the scene.
    auto* room = engine::FindObjectOfType<Base_GameManager>();
    if (room) manager = room->SelfRef<Base_GameManager>();
    OpenKickVoteWindow(room ? room->kickUserNick : std::string());
}

void Multi_UserKickManager::OpenKickVoteWindow(const std::string& idToKick) {
    // the nickname goes into the game's own markup as plain text
    if (auto* question = kickVoteNoticePanel.Get())
        question->text = engine::Format(Line(68), engine::ui::EscapeRichText(idToKick));
    if (auto* panel = kickVotePanel.Get()) panel->SetActive(true);
}

void Multi_UserKickManager::SendKickVote(bool opinion) {
    // Both buttons are children of this panel, so hiding it first takes them away before the vote
    // goes out.
    if (auto* panel = kickVotePanel.Get()) panel->SetActive(false);
    if (auto* room = manager.Get()) room->SendOpinion(opinion);
    engine::SceneManager::UnloadSceneIfLoaded(scenes::Multi_UserKick);
}

void Multi_UserKickManager::BuildScene(engine::SceneData& scene) {
    using namespace engine::ui;
    const Theme& theme = CurrentTheme();
    auto* root = MakeOverlay(&scene, scenes::Multi_UserKick, 20);
    auto* c = root->AddComponent<Multi_UserKickManager>();
    auto* panel = MakePanel(root, MURVALE_FIELD(c, kickVotePanel), Place::Centered({900, 720}));
    panel->cornerRadius = theme.panelCornerRadius;
    auto* p = &panel->gameObject();
    MakeLabel(p, MURVALE_FIELD(c, txt_title), theme.title, Place::Top(110, 20));
    MakeLabel(p, MURVALE_FIELD(c, kickVoteNoticePanel), theme.body.Aligned(TextAnchor::MiddleCenter),
              Place::Fill(40, 180, 40, 150));
    // The buttons are centred 210 to either side of the middle and are 380 wide, which leaves a
    // gap of 40 between them.
    auto* deny = MakeButton(p, "btn_Deny", "", Place::At({0.5f, 0}, {-210, 40}, {380, 110}, {0.5f, 0}));
    NameChild(&deny->gameObject(), "Text", MURVALE_FIELD(c, txt_deny));
    deny->onClick.AddPersistentListener([c] { c->SendKickVote(false); });
    auto* agree = MakeButton(p, "btn_Agree", "", Place::At({0.5f, 0}, {210, 40}, {380, 110}, {0.5f, 0}));
    NameChild(&agree->gameObject(), "Text", MURVALE_FIELD(c, txt_agree));
    agree->onClick.AddPersistentListener([c] { c->SendKickVote(true); });
    // The panel stays hidden until OpenKickVoteWindow has written the question into it.
    panel->gameObject().SetActive(false);
    root->SetActive(true);
}

#include "0.Common/PopupManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "0.Common/SceneNames.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace {

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::Clear(true);
        engine::SceneManager::Register(scenes::Init, [](engine::SceneData& scene) { PopupManager::Create(&scene); });
        engine::SceneManager::Register("Lobby", [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, "Lobby");
        });
        engine::SceneManager::LoadScene(0);
        engine.Tick(0);
        popup = PopupManager::Instance();
        ASSERT_NE(popup, nullptr);
    }

    // What a confirmation does: its own action on OK, with Cancel.
    void Confirm(const std::string& question, std::vector<std::string>& log, const std::string& action) {
        popup->OkBtn->onClick.RemoveAllListeners();
        popup->OkBtn->onClick.AddListener([&log, action] { log.push_back(action); });
        popup->PopupPanelOn(question, true);
    }

    bool CancelShown() const { return popup->cancelBtn->gameObject().activeSelf(); }

    engine::Engine engine{{.virtualClock = true}};
    PopupManager* popup = nullptr;
};

TEST_F(PopupTest, ShowsTheMessageWithCancelExactlyWhenAsked) {
    EXPECT_FALSE(popup->IsShown());
    for (bool withCancel : {true, false, true}) {
        popup->PopupPanelOn(withCancel ? "sure?" : "done", withCancel);
        EXPECT_TRUE(popup->IsShown());
        EXPECT_EQ(popup->popupText->text, withCancel ? "sure?" : "done");
        EXPECT_EQ(CancelShown(), withCancel);
        // a lone OK sits in the middle of the box; beside Cancel, as far right as Cancel is left
        engine::ui::LayoutRebuilder::RebuildAll();
        const float box = popup->OkBtn->rectTransform()->parentRect()->worldRect().center().x;
        const float ok = popup->OkBtn->rectTransform()->worldRect().center().x;
        const float cancel = popup->cancelBtn->rectTransform()->worldRect().center().x;
        if (withCancel) {
            EXPECT_GT(ok, box);
            EXPECT_NEAR(ok - box, box - cancel, 0.5f);
        } else {
            EXPECT_NEAR(ok, box, 0.5f);
        }
    }
}

TEST_F(PopupTest, OkActionsStayUntilRemovedAndCancelDropsAConfirmationsAction) {
    std::vector<std::string> log;

    // a caller's action stays on OK across messages until someone removes it
    Confirm("buy?", log, "buy");
    popup->OkBtn->Press();
    EXPECT_FALSE(popup->IsShown());
    popup->PopupPanelOn("bought", false);
    popup->OkBtn->Press();
    EXPECT_EQ(log, (std::vector<std::string>{"buy", "buy"}));

    // cleared: the next plain message only closes
    popup->PopupPanelClear();
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(popup->popupText->text, "");
    popup->PopupPanelOn("plain", false);
    popup->OkBtn->Press();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(popup->IsShown());

    // a declined confirmation cannot fire on a later plain message
    Confirm("delete account?", log, "delete");
    popup->cancelBtn->Press();
    EXPECT_FALSE(popup->IsShown());
    popup->PopupPanelOn("network error", false);
    popup->OkBtn->Press();
    EXPECT_EQ(log.size(), 2u);

    // an action that shows the next message keeps it on screen
    popup->OkBtn->onClick.AddListener([this] { popup->PopupPanelOn("next", false); });
    popup->PopupPanelOn("first", false);
    popup->OkBtn->Press();
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->popupText->text, "next");
}

// A scene's controller that asks through the box and owns OK actions.
struct Asker : engine::Component {
    std::vector<std::string> heard;
    engine::Task<void> Ask(PopupManager* popup, std::string question) {
        const bool ok = co_await popup->Confirm(question);
        heard.push_back(question + (ok ? ": ok" : ": no"));
    }
    engine::Task<void> Tell(PopupManager* popup, std::string message) {
        co_await popup->ShowAndWait(message);
        heard.push_back(message + ": closed");
    }
};

TEST_F(PopupTest, AnAwaitedConfirmationAnswersOkOrCancelAndOnlyForItsOwnMessage) {
    auto* asker = engine::GameObject::Create("asker")->AddComponent<Asker>();
    engine.Tick(0);
    int stale = 0;
    popup->OkBtn->onClick.AddListener([&stale] { ++stale; });  // left by an earlier caller

    asker->RunTask(asker->Ask(popup, "buy?"));
    EXPECT_TRUE(popup->IsShown());
    EXPECT_TRUE(CancelShown());
    EXPECT_EQ(popup->popupText->text, "buy?");
    popup->OkBtn->Press();
    EXPECT_FALSE(popup->IsShown());

    asker->RunTask(asker->Ask(popup, "sell?"));
    popup->cancelBtn->Press();
    EXPECT_FALSE(popup->IsShown());

    // another message takes the box before an answer: OK there consents to nothing
    asker->RunTask(asker->Ask(popup, "delete?"));
    popup->PopupPanelOn("network error", false);
    popup->OkBtn->Press();
    asker->RunTask(asker->Ask(popup, "first?"));
    asker->RunTask(asker->Ask(popup, "second?"));
    popup->OkBtn->Press();

    asker->RunTask(asker->Tell(popup, "done"));
    EXPECT_FALSE(CancelShown());
    popup->OkBtn->Press();
    EXPECT_EQ(asker->heard, (std::vector<std::string>{"buy?: ok", "sell?: no", "delete?: no", "first?: no",
                                                      "second?: ok", "done: closed"}));
    EXPECT_EQ(stale, 0) << "a question owns OK";

    // the asking scene goes while its question is open: nothing resumes
    asker->RunTask(asker->Ask(popup, "leave?"));
    engine::GameObject::Destroy(&asker->gameObject());
    engine.Tick(0);
    popup->OkBtn->Press();
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(PopupTest, AnActionWhoseOwnerIsDestroyedIsDroppedAndOkStillCloses) {
    auto* room = engine::GameObject::Create("room")->AddComponent<Asker>();
    auto* lobby = engine::GameObject::Create("lobby")->AddComponent<Asker>();
    engine.Tick(0);
    // each action reads its owner: a call after the owner is freed would show under the sanitizer
    popup->AddOkAction(*room, [room] { room->heard.push_back("room"); });
    popup->AddOkAction(*lobby, [lobby] { lobby->heard.push_back("lobby"); });
    popup->PopupPanelOn("the room closed", false);
    engine::GameObject::Destroy(&room->gameObject());  // destroyed at the end of the frame
    popup->OkBtn->Press();
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(lobby->heard, (std::vector<std::string>{"lobby"}));
    EXPECT_TRUE(room->heard.empty());

    engine.Tick(0);  // the room is freed, and its action taken back
    EXPECT_EQ(popup->OkBtn->onClick.listenerCount(), 1u);
    popup->PopupPanelOn("again", false);
    popup->OkBtn->Press();
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(lobby->heard, (std::vector<std::string>{"lobby", "lobby"}));
}

TEST_F(PopupTest, TheFirstBoxIsKeptAndACopyGivesWay) {
    popup->PopupPanelOn("kept", false);
    engine::SceneManager::LoadScene("Lobby");
    engine.Tick(0);
    EXPECT_EQ(PopupManager::Instance(), popup);
    EXPECT_EQ(popup->popupText->text, "kept");

    engine::SceneManager::LoadScene(0);  // start-up again brings a copy
    engine.Tick(0);
    engine.Tick(0);
    auto boxes = engine::FindObjectsOfType<PopupManager>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], popup);
    // the kept box still works
    popup->OkBtn->Press();
    EXPECT_FALSE(popup->IsShown());
}

}  // namespace

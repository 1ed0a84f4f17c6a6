#pragma once
// The kick vote's scene "Multi_UserKick", loaded over a room when its host
// starts a vote against a member: the question with the member's nickname,
// agree and deny. The liar match and the talk-only room share it.
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"

class Base_GameManager;

class Multi_UserKickManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> kickVotePanel;
    engine::Ref<engine::ui::Text> kickVoteNoticePanel;  // the question
    engine::Ref<engine::ui::Text> txt_title;
    engine::Ref<engine::ui::Text> txt_deny;
    engine::Ref<engine::ui::Text> txt_agree;
    engine::Ref<Base_GameManager> manager;

    static void BuildScene(engine::SceneData& scene);

    // Shows the question about that member.
    void OpenKickVoteWindow(const std::string& idToKick);
    // Sends the vote (agree true, deny false) and closes the scene.
    void SendKickVote(bool opinion);

    void Awake() override;
    void Start() override;
};

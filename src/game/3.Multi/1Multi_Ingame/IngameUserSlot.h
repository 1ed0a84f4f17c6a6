#pragma once
// One seat of a room: the member's avatar with name and tier badge, the
// title, the ready and observer marks, the explanation order, and the chat
// and explanation balloons. A seat loads its member's worn parts and account
// by itself once the room puts a member on it, and follows the room's static
// events while it is enabled.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "0.Common/Base_UserSlot.h"
#include "0.Common/ChatBallonController.h"
#include "engine/Color.h"
#include "engine/Effects.h"
#include "engine/Event.h"
#include "engine/Task.h"
#include "engine/ui/Builders.h"
#include "net/HttpRequest.h"

class IngameUserSlot : public Base_UserSlot {
public:
    // A failed skin or account load is asked again this many times in all,
    // this far apart; then the seat keeps what it shows.
    static constexpr int kLoadAttempts = 3;
    static constexpr double kLoadRetrySeconds = 1;
    // One waiting dot this often while the member explains; the balloon
    // starts over after this many.
    static constexpr double kExplainDotSeconds = 1;
    static constexpr int kExplainDots = 3;
    static constexpr std::string_view kExplainDot = "·";

    engine::Ref<engine::ui::Button> thisButton;  // the explanation balloon's (the vote button)
    // Raised by the match when a round starts.
    static inline engine::Event<> ROUND_START;
    // Raised by the rooms when a round or a kick vote ends.
    static inline engine::Event<> ROUND_END;
    engine::Ref<engine::ParticleEffect> particleMaker;  // the winner effect, set by the match screen
    engine::Ref<engine::GameObject> userObject;         // character and name; hidden while empty
    engine::Ref<engine::GameObject> readyMark;
    engine::Ref<engine::GameObject> observingMark;
    engine::Ref<engine::GameObject> explainBallon;  // made by InitSetting
    engine::Ref<ChatBallonController> chatBallon;   // made by InitSetting
    int slotIndex = 0;
    std::string userTitle;
    std::string nickName;
    std::int64_t userID = 0;
    int orderNumber = 0;  // explanation order in the current round, 0 when none
    engine::Ref<engine::ui::Text> orderText;
    engine::Ref<engine::ui::Text> chatballonText;
    engine::Ref<engine::ui::Text> explainBallonText;
    engine::Color ghostChatBallonColor{183.0f / 255.0f, 183.0f / 255.0f, 183.0f / 255.0f, 1};
    std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>> skinDataForinfoSlot;  // worn parts
    engine::Ref<engine::ui::Image> img_chatBallon;
    bool isObserver = false;
    bool isExplaing = false;

    // The balloon templates InitSetting puts on the seat (the scene's look).
    engine::ui::Template chatBallonTemplate;
    engine::ui::Template explainBallonTemplate;

    // Makes slotObje's chat and explanation balloons under its child "*P":
    // opening to the right for "Left", mirrored for "Right", none otherwise.
    void InitSetting(std::string_view leftOrRight, IngameUserSlot* slotObje);
    // Seats a member: name, observer mark and character shown, then the
    // member's parts and account are loaded.
    virtual void OnJoinedRoomInit(std::int64_t userID, std::string_view nickName, bool _isObserver);
    // Empties the seat; loads still under way are dropped.
    void UserOut();
    // Loads and draws the member's worn parts; supersedes earlier skin loads.
    void LoadSkin(std::int64_t userid);
    // Loads the member's account for title and badge; supersedes earlier
    // account loads. Nothing for an empty seat.
    void GetUserLP();
    // The line in the chat balloon, grey for an observer; shown for three
    // seconds after the last line.
    void ShowChatBallon(std::string_view msg);
    // The member's explanation turn: the balloon shows and fills with
    // waiting dots until ReceiveExplain.
    void StartExplain();
    // Ends the turn: the balloon shows the order number, "." and the text;
    // orderNo -1 (a late explanation) keeps the number and shows "*.".
    void ReceiveExplain(std::string_view explain, int orderNo);

    // ---- handlers of the room events
    void OpenExplainBallon(bool tof, bool _interectable);
    void ReadyStateChange(std::int64_t userId, bool readyState);
    void ShowTierOnOff(bool tof);
    void RoundStart();
    void AfterRound();

    void CalculateEdgeSprite(int lp, int rankerInt, int topRankerInt);

    bool IsEmpty() const { return userID == 0 && nickName.empty(); }

    void OnEnable() override;

private:
    // The body of fetch(userid), tried kLoadAttempts times a pause apart; none
    // when every try failed (logged) or a newer load replaced this one.
    engine::Task<std::optional<std::string>> FetchWithRetry(engine::Task<net::HttpResult> (*fetch)(std::int64_t),
                                                            std::int64_t userid, const std::uint64_t& newest,
                                                            std::uint64_t load, std::string_view what);
    engine::Task<void> SkinLoad(std::int64_t userid, std::uint64_t load);
    engine::Task<void> AccountLoad(std::int64_t userid, std::uint64_t load);
    engine::Task<void> ExplainDots(std::uint64_t turn);
    static std::string TitleOf(int title);

    // Each load carries the number it was started with; an answer is used
    // only while its number is still the newest.
    std::uint64_t skinLoad_ = 0;
    std::uint64_t accountLoad_ = 0;
    // A new turn's dots replace those of an earlier one still waiting.
    std::uint64_t explainTurn_ = 0;
};

// The seat widget: the avatar of Base_UserSlot, the character group
// "userObject" (parts, name plate, badge, "orderText"), "readyMark",
// "observingMark", the balloon holder "*P" and a button on the seat (the
// player information). The balloon templates are the default ones.
IngameUserSlot* MakeIngameUserSlot(engine::GameObject* parent, std::string name,
                                   const engine::ui::Place& place = engine::ui::Place::Fill());
engine::ui::Template IngameUserSlotTemplate(std::string name, engine::ui::Place place = engine::ui::Place::Fill());

// The default balloons: a chat balloon (image, "Text", ChatBallonController)
// and an explanation balloon (image, button, "Text").
engine::ui::Template ChatBallonTemplate();
engine::ui::Template ExplainBallonTemplate();

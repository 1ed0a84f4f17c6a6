#pragma once
// A room's chat log: players' lines with the sender's small character (one
// character for consecutive lines of one sender, a spacer before a new
// sender), centred system lines, and the green lines of the twenty-questions
// game. Past 150 lines the two oldest go.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "0.Common/Records.h"
#include "3.Multi/1Multi_Ingame/ChatPrefab.h"
#include "engine/ui/ListView.h"

class MultiChatManager : public engine::Component {
public:
    using SkinParts = std::span<const std::shared_ptr<MurvaleCommon::SkinDataElement>>;

    static constexpr std::size_t kLineLimit = 150;
    static constexpr std::size_t kDropCount = 2;

    // The log whose rows are the chat lines, oldest first.
    engine::Ref<engine::ui::ListView> chatParent;
    engine::ui::Template _chatPrefab = ChatPrefabTemplate(false);
    engine::ui::Template _observerChatPrefab = ChatPrefabTemplate(true);
    // The sender of the last player line; "" after a system line.
    std::string lastSender;

    // One player line; orderNum -1 adds no spacer before a new sender.
    void Chat(std::string_view msg, bool isObserverChat, SkinParts sd, int orderNum, std::string_view nickName,
              std::int64_t userID);
    // A centred line of the game's own: yellow when isInternalSystem, red otherwise.
    void SystemChat(bool isInternalSystem, std::string_view msg);
    // A centred green line of the twenty-questions game.
    void Q20SystemChat(std::string_view msg);

    // The sender label of a player line: order number, ".", the nickname
    // shown literally, and the user id in an invisible span.
    static std::string SenderLabel(int orderNum, std::string_view nickName, std::int64_t userID);

    // How far one step of ChatParentMove shifts the log.
    static constexpr float kChatParentStep = 500;
    // -1 shifts the log up by a step, 1 down, anything else nothing.
    void ChatParentMove(int ud);
    // What the log scrolls; nullptr while it has none.
    engine::ui::RectTransform* LogContent() const;

private:
    engine::ui::ListView* Log();
    void Line(bool observer, const std::function<void(ChatPrefab&)>& fill);
    void SystemLine(std::string_view msg, engine::Color colour);

    bool templatesSet_ = false;
};

// A chat log under `parent`: the list in log mode and its manager.
MultiChatManager* MakeMultiChatManager(engine::GameObject* parent, engine::ui::Name name,
                                       const engine::ui::Place& place);

/*
 * Turns room messages into rows of one list. Player lines, spacers and system lines all pass
 * through Line, which takes the list from Log, picks the row's template and lets a callback fill
 * the new row. lastSender carries state from one call to the next: Chat compares with it and then
 * sets it, while SystemLine clears it. Nothing is shown until chatParent is set.
 */
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"

#include <optional>
#include <utility>

#include "0.Common/Murvale.h"
#include "Props/Multi_Option.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::TextAnchor;

const char* const kObserverKind = "observer";
constexpr int kSpacerSize = 50;

struct FontSizes {
    int text;
    int name;
};

// Steps 1 to 4 of the stored option; any other value keeps the template's.
std::optional<FontSizes> FontStep() {
    const int step = Multi_Option::chatFontSize();
    if (step < 1 || step > 4) return std::nullopt;
    // Step 1 gives 43 for the text and 37 for the name, step 4 gives 49 and 43; the name stays 6
    // below the text.
    return FontSizes{41 + 2 * step, 35 + 2 * step};
}

void ApplyFontStep(ChatPrefab& line) {
    const auto sizes = FontStep();
    if (!sizes) return;
    if (auto* text = line.chatText.Get()) text->fontSize = sizes->text;
    if (auto* name = line.idText.Get()) name->fontSize = sizes->name;
}

void ShowAvatar(ChatPrefab& line, bool on) {
    if (auto* box = line.avatarBox()) box->SetActive(on);
}

void ShowSender(ChatPrefab& line, std::string label) {
    auto* name = line.idText.Get();
    if (!name) return;
    // The label is tested before it is moved from; after the move its content can't be relied on.
    name->gameObject().SetActive(!label.empty());
    name->text = std::move(label);
}

}  // namespace

// Order number 3, nickname Bo and id 42 give "3.Bo <size=0>[42]</size>". The nickname is escaped
// so that tags typed into it don't act as markup.
std::string MultiChatManager::SenderLabel(int orderNum, std::string_view nickName, std::int64_t userID) {
    // the report reads the id back out of the zero-size span
    return std::to_string(orderNum) + "." + engine::ui::EscapeRichText(nickName) + " <size=0>[" +
           std::to_string(userID) + "]</size>";
}

void MultiChatManager::ChatParentMove(int ud) {
    auto* content = LogContent();
    if (!content || (ud != -1 && ud != 1)) return;
    // The sign is turned round: ud -1 adds 500 to y and 1 takes 500 away.
    content->anchoredPosition.y += ud == -1 ? kChatParentStep : -kChatParentStep;
}

engine::ui::RectTransform* MultiChatManager::LogContent() const {
    auto* log = chatParent.Get();
    return log ? log->content.Get() : nullptr;
}

engine::ui::ListView* MultiChatManager::Log() {
    auto* list = chatParent.Get();
    // The flag is set only once a list is there, so a call made before chatParent is bound leaves
    // the set-up to a later one.
    if (list && !templatesSet_) {
        list->SetTemplate(_chatPrefab);
        list->SetTemplate(_observerChatPrefab, kObserverKind);
        list->SetLineLimit(kLineLimit, kDropCount);
        templatesSet_ = true;
    }
    return list;
}

void MultiChatManager::Line(bool observer, const std::function<void(ChatPrefab&)>& fill) {
    auto* list = Log();
    if (!list) return;
    // The callback holds fill by reference, and the fills passed in capture their callers' locals
    // the same way, so it is valid only while this call runs.
    list->Append(
        [&](engine::GameObject& row) {
            if (auto* line = row.GetComponent<ChatPrefab>()) fill(*line);
        },
        observer ? kObserverKind : "");
}

void MultiChatManager::Chat(std::string_view msg, bool isObserverChat, SkinParts sd, int orderNum,
                            std::string_view nickName, std::int64_t userID) {
    // Read before any row is added and kept for both rows, as lastSender changes only at the end.
    // Senders are compared by nickname, not by id. Bo, Bo, Al gives a spacer and a character for
    // the first Bo, neither for the second, and both again for Al.
    const bool sameSender = nickName == lastSender;
    if (orderNum != -1 && !sameSender) {
        Line(false, [](ChatPrefab& spacer) {
            ShowAvatar(spacer, false);
            ShowSender(spacer, "");
            if (auto* text = spacer.chatText.Get()) {
                // The spacer has a fixed size, one above the 49 of the largest step, and doesn't
                // follow the stored option.
                text->fontSize = kSpacerSize;
                text->text = " ";
            }
        });
    }
    Line(isObserverChat, [&](ChatPrefab& line) {
        MurvaleCommon::Murvale::DrawSkin(line.userSkins, line.hairShadows, line.pupil.Get(), line.hairMask.Get(), sd,
                                         true, false, nullptr);
        // consecutive lines of one sender show one character
        ShowAvatar(line, !sameSender);
        // Only the character is left out for a repeated sender; the label is written on every
        // player line, so each one carries its own user id.
        ShowSender(line, SenderLabel(orderNum, nickName, userID));
        ApplyFontStep(line);
        engine::ui::SetPlayerText(line.chatText.Get(), std::string(msg));
    });
    lastSender = std::string(nickName);
}

void MultiChatManager::SystemLine(std::string_view msg, engine::Color colour) {
    Line(false, [&](ChatPrefab& line) {
        ShowAvatar(line, false);
        ShowSender(line, "");
        // A left padding would push the centred text off the middle of the row.
        if (auto* row = line.layout.Get()) row->padding.left = 0;
        ApplyFontStep(line);
        if (auto* text = line.chatText.Get()) {
            text->color = colour;
            text->alignment = TextAnchor::UpperCenter;
            text->richText = true;  // the game's own words, with their markup
            text->text = std::string(msg);
        }
    });
    // A player who speaks before and after a system line counts as a new sender the second time,
    // with spacer and character.
    lastSender.clear();
}

void MultiChatManager::SystemChat(bool isInternalSystem, std::string_view msg) {
    SystemLine(msg, isInternalSystem ? engine::ui::Rgb(255, 235, 4) : engine::ui::Rgb(255, 0, 0));
}

void MultiChatManager::Q20SystemChat(std::string_view msg) { SystemLine(msg, engine::ui::Rgb(0, 255, 0)); }

MultiChatManager* MakeMultiChatManager(engine::GameObject* parent, engine::ui::Name name,
                                       const engine::ui::Place& place) {
    auto* list = engine::ui::MakeLog(parent, name.str(), place, ChatPrefabTemplate(false), MultiChatManager::kLineLimit,
                                     MultiChatManager::kDropCount, 4);
    auto* manager = list->gameObject().AddComponent<MultiChatManager>();
    // Log finds the list through this reference; until it is set, lines are dropped without an
    // error.
    manager->chatParent = engine::ui::RefOf(list);
    return name.Bind(manager);
}

/*
 * Runs one seat of a room, from the member sitting down to leaving. MakeIngameUserSlot builds the
 * widget with an empty balloon holder, and InitSetting must then fill it before any balloon can
 * show. OnJoinedRoomInit seats a member and starts two loads, one for the worn parts and one for
 * the account behind title and badge. Each load compares its number with a counter on the seat, so
 * answers for a former member are dropped. Static room events reach the seat while it is enabled,
 * and isExplaing with the turn number decides who may write in the explanation balloon.
 */
#include "3.Multi/1Multi_Ingame/IngameUserSlot.h"

#include <utility>

#include "0.Common/Base_GameManager.h"
#include "0.Common/JsonHelper.h"
#include "0.Common/Murvale.h"
#include "3.Multi/0Multi_Lobby/SpriteManager.h"
#include "3.Multi/1Multi_Ingame/Multi_Ingame.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "json/Json.h"

using MurvaleCommon::Murvale;

namespace {

using engine::GameObject;
using engine::ui::Vector2;
using engine::ui::Place;

// These two are positions in skinImages. UserOut brings both back after clearing the images, and
// the background also stays outside the userObject group.
constexpr std::size_t kBackground = 13;
constexpr std::size_t kNamePlate = 14;

// Both balloons: pivot at their lower-left corner, beside the seat's middle.
// They open towards the middle of the screen from both columns, so one is a
// little under half the room between the columns wide: a row's two balloons
// meet without covering each other. The top row's stay below the buttons at
// the head of the chat log.
constexpr Vector2 kBalloonSize{800, 220};
constexpr Vector2 kBalloonPivot{0, 0};
constexpr Vector2 kLeftAnchor{1, 0.5f};
// From the middle of the seat's right edge the corner lies 50 units to the left and 30 down, so
// the balloon starts over its own seat and runs to the right.
constexpr Vector2 kLeftPosition{-50, -30};
constexpr Vector2 kRightAnchor{0, 0.5f};
constexpr Vector2 kRightPosition{50, -30};
// Turns a balloon about its lower-left pivot: one that would run from 50 to 850 across runs from
// 50 back to -750 instead.
constexpr Vector2 kMirror{-1, 1};
// The balloon's text, at its bottom middle.
constexpr Vector2 kBalloonTextPosition{400, 25};
// Centred on 400, the text runs from 20 to 780 of the 800 width, and from 25 to 210 of the 220
// height.
constexpr Vector2 kBalloonTextSize{760, 185};
// A long explanation shrinks to fit its balloon.
constexpr int kBalloonFontSize = 80;
constexpr int kBalloonLeastFontSize = 28;
// Balloons are drawn at this scale of their own units: the holder is that
// much larger than the seat and scaled down onto it, so its edges are the
// seat's and the balloon geometry above stays in balloon units.
constexpr float kBalloonScale = 0.375f;

// MakeIngameUserSlot creates the holder under this name and InitSetting finds it by the same name,
// so both must keep using this constant.
const char* const kBalloonHolder = "*P";
constexpr int kReadyLeastFontSize = 14;

// Gives back a builder that lays the balloon out for a left seat; InitSetting places it again for
// its side. The name is captured as a bare pointer, so it must outlive the template, as the
// literals passed below do.
engine::ui::Template BalloonTemplate(const char* name, engine::Color colour, bool withButton,
                                     bool withCountdown) {
    return [=](GameObject* parent) -> GameObject* {
        auto* image = engine::ui::MakeImage(parent, name, nullptr,
                                            Place::At(kLeftAnchor, kLeftPosition, kBalloonSize, kBalloonPivot), colour);
        image->cornerRadius = 30;
        auto* root = &image->gameObject();
        if (withButton) root->AddComponent<engine::ui::Button>();
        if (withCountdown) root->AddComponent<ChatBallonController>();
        auto* label = engine::ui::MakeLabel(
            root, "Text", engine::ui::CurrentTheme().body.Sized(kBalloonFontSize).Aligned(engine::ui::TextAnchor::MiddleCenter),
            Place::At({0, 0}, kBalloonTextPosition, kBalloonTextSize, {0.5f, 0}));
        label->color = engine::Color::Black();
        label->richText = false;  // players' words, shown as typed
        label->bestFit = true;
        label->bestFitMaxSize = kBalloonFontSize;
        label->bestFitMinSize = kBalloonLeastFontSize;
        return root;
    };
}

void Show(const engine::Ref<GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

void SetLabel(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (auto* l = label.Get()) l->text = std::move(text);
}

// An image without a sprite can still draw its plain colour, as the balloons do, so it is switched
// off as well as emptied.
void ClearImage(engine::ui::Image* image) {
    if (!image) return;
    image->sprite = nullptr;
    image->color = engine::Color::White();
    image->SetEnabled(false);
}

}  // namespace

engine::ui::Template ChatBallonTemplate() { return BalloonTemplate("chatBallon", engine::Color::White(), false, true); }

// It has a button, which InitSetting keeps as thisButton, and no countdown, so it stays up until
// the seat hides it.
engine::ui::Template ExplainBallonTemplate() {
    return BalloonTemplate("explainBallon", engine::ui::Rgb(255, 248, 214), true, false);
}

// ---- balloons ---------------------------------------------------------------------

void IngameUserSlot::InitSetting(std::string_view leftOrRight, IngameUserSlot* slotObje) {
    const bool left = leftOrRight == "Left";
    // Any other word leaves the seat without new balloons; the balloon methods check their
    // references and do nothing for a seat that has none.
    if (!left && leftOrRight != "Right") return;
    if (!slotObje) return;
    GameObject* holder = slotObje->gameObject().Find(kBalloonHolder);
    if (!holder) {
        engine::Log::Error(engine::Format("IngameUserSlot: seat '{0}' has no balloon holder '{1}'",
                                          slotObje->gameObject().name(), kBalloonHolder));
        return;
    }
    // Puts a balloon on its side of the seat and hands back its text, even when there is no rect
    // to place, so the caller can still keep the reference.
    auto place = [&](GameObject* balloon) {
        auto* rect = engine::ui::RectOf(balloon);
        auto* text = balloon->GetComponentInChildren<engine::ui::Text>(true);
        if (!rect) return text;
        rect->pivot = kBalloonPivot;
        rect->SetAnchors(left ? kLeftAnchor : kRightAnchor, left ? kLeftAnchor : kRightAnchor);
        rect->anchoredPosition = left ? kLeftPosition : kRightPosition;
        if (!left) {
            rect->localScale = kMirror;
            // the words read the right way round inside the mirrored balloon
            if (auto* textRect = text ? text->rectTransform() : nullptr) {
                textRect->localScale = kMirror;
                // The text's pivot is its bottom middle, at 400 of the 800 width, so turning it
                // about that point leaves its box where it was.
                textRect->anchoredPosition = kBalloonTextPosition;
            }
        }
        return text;
    };

    // The templates are read from this seat, while the holder and the references set below belong
    // to slotObje, which may be another seat.
    GameObject* chat = engine::ui::Instantiate(chatBallonTemplate ? chatBallonTemplate : ChatBallonTemplate(), holder);
    GameObject* explain =
        engine::ui::Instantiate(explainBallonTemplate ? explainBallonTemplate : ExplainBallonTemplate(), holder);
    if (!chat || !explain) {
        engine::Log::Error("IngameUserSlot: a balloon template made nothing");
        return;
    }
    auto* chatText = place(chat);
    slotObje->chatBallon = engine::ui::RefOf(chat->GetComponent<ChatBallonController>());
    slotObje->chatballonText = engine::ui::RefOf(chatText);
    slotObje->img_chatBallon = engine::ui::RefOf(chat->GetComponent<engine::ui::Image>());
    chat->SetActive(false);

    auto* explainText = place(explain);
    slotObje->explainBallon = explain->SelfRef();
    slotObje->explainBallonText = engine::ui::RefOf(explainText);
    explain->SetActive(false);  // shown by the round
    slotObje->thisButton = engine::ui::RefOf(explain->GetComponent<engine::ui::Button>());
}

void IngameUserSlot::ShowChatBallon(std::string_view msg) {
    auto* balloon = chatBallon.Get();
    if (!balloon) return;
    engine::ui::SetPlayerText(chatballonText.Get(), std::string(msg));
    // The colour is chosen again for each line, because a member can stop being an observer
    // between two lines.
    if (auto* image = img_chatBallon.Get()) image->color = isObserver ? ghostChatBallonColor : engine::Color::White();
    balloon->gameObject().SetActive(true);
    balloon->ResetTimer();
}

// ---- explanations -------------------------------------------------------------

void IngameUserSlot::StartExplain() {
    // Set before the task starts, since ExplainDots returns at once while this is false.
    isExplaing = true;
    Show(explainBallon, true);
    // The raised number ends an earlier ExplainDots at its next check, so two tasks never add dots
    // side by side.
    RunTask(ExplainDots(++explainTurn_), "IngameUserSlot.StartExplain");
}

// An empty balloon gets one, two, then three dots a second apart, is emptied a second after the
// third, and starts over. The task ends when the explanation arrives, the member leaves or a newer
// turn begins.
engine::Task<void> IngameUserSlot::ExplainDots(std::uint64_t turn) {
    for (int dots = 1;; ++dots) {
        if (!isExplaing || turn != explainTurn_) co_return;
        if (auto* text = explainBallonText.Get()) text->text += kExplainDot;
        co_await engine::Delay(kExplainDotSeconds);
        // Checked again after the wait: ReceiveExplain may have written the member's words
        // meanwhile, and emptying the balloon would erase them.
        if (dots % kExplainDots == 0 && isExplaing && turn == explainTurn_) SetLabel(explainBallonText, "");
    }
}

void IngameUserSlot::ReceiveExplain(std::string_view explain, int orderNo) {
    // Stops the waiting dots, which would otherwise be added to the explanation.
    isExplaing = false;
    std::string text;
    // With orderNumber at 2, -1 gives "2*." before the text and keeps the 2, while an orderNo of 3
    // gives "3." and is stored.
    if (orderNo == -1) {
        text = std::to_string(orderNumber) + "*.";
    } else {
        orderNumber = orderNo;
        text = std::to_string(orderNumber) + ".";
    }
    text += explain;
    SetLabel(explainBallonText, std::move(text));
    SetLabel(orderText, std::to_string(orderNumber));
}

// ---- members ----------------------------------------------------------------------

void IngameUserSlot::OnJoinedRoomInit(std::int64_t userID_, std::string_view nickName_, bool _isObserver) {
    nickName = std::string(nickName_);
    userID = userID_;
    isObserver = _isObserver;
    engine::ui::SetPlayerText(idText.Get(), nickName);
    Show(observingMark, isObserver);
    Show(userObject, true);
    // The name and id must be set before this point: the skin load draws with nickName, and
    // GetUserLP reads userID and gives up when it is 0.
    LoadSkin(userID);
    GetUserLP();
}

void IngameUserSlot::UserOut() {
    // answers still on their way belong to the member who left
    ++skinLoad_;
    ++accountLoad_;
    orderNumber = 0;
    SetLabel(idText, "");
    nickName.clear();
    userTitle.clear();
    userID = 0;
    Show(userObject, false);
    isObserver = false;
    Show(observingMark, false);
    Show(readyMark, false);
    SetLabel(explainBallonText, "");
    // Ends a running ExplainDots at its next check, before it can put a dot into the emptied
    // balloon.
    isExplaing = false;
    Show(explainBallon, false);
    // Back to 1 point with both ranker values at 0, so the next member does not start with this
    // one's badge.
    if (auto* b = badge.Get()) b->Set(1, 0, 0);
    SetLabel(orderText, "");
    skinDataForinfoSlot.clear();

    for (const auto& image : skinImages) ClearImage(image.Get());
    for (const auto& image : hairShadows) ClearImage(image.Get());
    for (const auto& animator : skinAnimators)
        if (auto* a = animator.Get()) a->SetEnabled(false);
    if (auto* p = pupil.Get()) p->SetEnabled(false);
    if (auto* m = hairMask.Get()) m->SetEnabled(false);

    // The loop above also switched off the background and the name plate, but an empty seat keeps
    // both enabled. Without a sprite store the background stays plain white.
    if (auto* background = skinImages[kBackground].Get()) {
        if (const auto* store = SpriteManager::instance.Get()) {
            background->sprite = store->baseBG;
            background->color = store->bgColor;
        }
        background->SetEnabled(true);
    }
    if (auto* plate = skinImages[kNamePlate].Get()) {
        plate->sprite = nullptr;
        plate->SetEnabled(true);
    }
    if (auto* name = idText.Get()) name->color = engine::Color::Black();
}

// ---- loads ------------------------------------------------------------------------

void IngameUserSlot::LoadSkin(std::int64_t userid) {
    RunTask(SkinLoad(userid, ++skinLoad_), "IngameUserSlot.LoadSkin");
}

// `newest` refers to the seat's live counter while `load` is the number this load was given, so
// comparing them after each wait tells whether a newer load or UserOut has overtaken it.
engine::Task<std::optional<std::string>> IngameUserSlot::FetchWithRetry(
    engine::Task<net::HttpResult> (*fetch)(std::int64_t), std::int64_t userid, const std::uint64_t& newest,
    std::uint64_t load, std::string_view what) {
    for (int attempt = 1;; ++attempt) {
        const auto answer = co_await fetch(userid);
        // Tested before the status, so an overtaken load is neither used, retried nor logged as a
        // failure.
        if (load != newest) co_return std::nullopt;
        if (answer.status == 200) co_return answer.body;
        // With three attempts the order is try, pause, try, pause, try, then the warning; there is
        // no pause after the last one.
        if (attempt >= kLoadAttempts) {
            engine::Log::Warning(engine::Format("IngameUserSlot: the {0} of user {1} did not load ({2} tries, last {3})",
                                                what, userid, attempt, answer.status));
            co_return std::nullopt;
        }
        co_await engine::Delay(kLoadRetrySeconds);
        // Spares a request when the load was overtaken during the pause.
        if (load != newest) co_return std::nullopt;
    }
}

engine::Task<void> IngameUserSlot::SkinLoad(std::int64_t userid, std::uint64_t load) {
    const auto body = co_await FetchWithRetry(&Murvale::GetUserSkinData, userid, skinLoad_, load, "parts");
    if (!body) co_return;
    MurvaleCommon::SkinData parts;
    // An unreadable body is logged and not asked for again; the parts already drawn stay as they
    // are.
    if (auto read = json::ReadFull(MurvaleCommon::JsonHelper::FixJson(*body), parts); !read.ok) {
        engine::Log::Warning(engine::Format("IngameUserSlot: unreadable parts of user {0}: {1}", userid, read.error));
        co_return;
    }
    skinDataForinfoSlot = parts.Worn();
    SkinSetting(skinDataForinfoSlot, nickName);
    isLoadSkinData = true;
}

void IngameUserSlot::GetUserLP() {
    // AfterRound calls this on empty seats too, where there is no account to ask for.
    if (userID == 0) return;
    RunTask(AccountLoad(userID, ++accountLoad_), "IngameUserSlot.GetUserLP");
}

std::string IngameUserSlot::TitleOf(int title) {
    // Ids from here on belong to the unique titles: 100007 reads row 7 of UniqueTitleText, while 7
    // reads row 7 of TitleText.
    constexpr int kUniqueTitles = 100000;
    if (title == -1) return "";
    // a title id from the server may name a row the table lacks: ""
    if (title >= kUniqueTitles) return Murvale::GetSafeText(Murvale::UniqueTitleText, title - kUniqueTitles);
    return Murvale::GetSafeText(Murvale::TitleText, title);
}

engine::Task<void> IngameUserSlot::AccountLoad(std::int64_t userid, std::uint64_t load) {
    const auto body = co_await FetchWithRetry(&Murvale::GetAccountData, userid, accountLoad_, load, "account");
    if (!body) co_return;
    MurvaleCommon::AccountInfo account;
    if (auto read = json::ReadSimple(*body, account); !read.ok) {
        engine::Log::Warning(engine::Format("IngameUserSlot: unreadable account of user {0}: {1}", userid, read.error));
        co_return;
    }
    userTitle = TitleOf(account.Title);
    CalculateEdgeSprite(account.Lpoints, account.Ranker, account.TopRanker);
}

void IngameUserSlot::CalculateEdgeSprite(int lp, int rankerInt, int topRankerInt) {
    if (auto* b = badge.Get()) b->Set(lp, rankerInt, topRankerInt);
}

// ---- room events ------------------------------------------------------------------

void IngameUserSlot::OpenExplainBallon(bool tof, bool _interectable) {
    const auto* name = idText.Get();
    // An empty label marks a seat nobody sits on. The test applies to hiding as well, so an event
    // with tof false leaves the balloon of a member who is explaining in place.
    if (!name || name->text.empty() || isObserver || isExplaing) return;
    if (auto* button = thisButton.Get()) button->interactable = _interectable;
    Show(explainBallon, tof);
}

void IngameUserSlot::ReadyStateChange(std::int64_t userId, bool readyState) {
    // The id -1 addresses every seat at once, for example to clear all the ready marks.
    if (userId == -1 || userId == userID) Show(readyMark, readyState);
}

void IngameUserSlot::ShowTierOnOff(bool tof) {
    if (auto* b = badge.Get()) b->gameObject().SetActive(tof);
}

void IngameUserSlot::RoundStart() {
    SetLabel(orderText, "");
    // last round's words would read as this round's
    SetLabel(explainBallonText, "");
    // Does the same as the end of a round: observer state lifted, explanation balloon hidden,
    // account loaded again.
    AfterRound();
    Show(readyMark, false);
}

void IngameUserSlot::AfterRound() {
    // Someone who joined as an observer stays one until the next round starts or ends.
    isObserver = false;
    Show(observingMark, false);
    Show(explainBallon, false);
    GetUserLP();
}

// Subscriptions end on disable and are made anew here, so a seat switched off and on again does
// not hear an event twice. The events are static and reach each enabled seat; the handlers sort
// out whom they concern.
void IngameUserSlot::OnEnable() {
    // each ends when the seat is disabled or destroyed
    constexpr auto until = engine::Until::Disabled;
    Multi_Ingame::SHOW_OR_HIDE_HINT.Subscribe(
        *this, [this](bool tof, bool interactable) { OpenExplainBallon(tof, interactable); }, until);
    Multi_Ingame::SLOT_READY.Subscribe(
        *this, [this](std::int64_t userId, bool ready) { ReadyStateChange(userId, ready); }, until);
    Base_GameManager::SLOT_TIER_ONOFF.Subscribe(*this, [this](bool tof) { ShowTierOnOff(tof); }, until);
    ROUND_START.Subscribe(*this, [this] { RoundStart(); }, until);
    ROUND_END.Subscribe(*this, [this] { AfterRound(); }, until);
}

// ---- the widget -------------------------------------------------------------------

IngameUserSlot* MakeIngameUserSlot(GameObject* parent, std::string name, const Place& place) {
    auto* rootRect = engine::ui::MakeRect(parent, std::move(name), place);
    GameObject* root = &rootRect->gameObject();
    // switched off while it is put together, so the seat wakes up whole
    root->SetActive(false);
    auto* slot = root->AddComponent<IngameUserSlot>();
    // Must come before the regrouping below, which moves the parts made here and reads the
    // background image from skinImages.
    Base_UserSlot::BuildParts(*slot);

    // the seat itself is the button (the member's information)
    auto* hit = root->AddComponent<engine::ui::Image>();
    // The clear image covers the seat, so taps anywhere on it can reach the button.
    hit->color = engine::ui::kClear;
    root->AddComponent<engine::ui::Button>();

    // everything but the background goes with the member
    auto* group = &engine::ui::MakeRect(root, "userObject")->gameObject();
    // Collected first, because SetParent changes the root's list of children, which must not
    // happen while it is being walked.
    std::vector<GameObject*> moving;
    for (const auto& child : root->children())
        if (child.get() != group && child.get() != &slot->skinImages[kBackground]->gameObject())
            moving.push_back(child.get());
    for (auto* child : moving) child->SetParent(group);
    slot->userObject = group->SelfRef();

    const auto& theme = engine::ui::CurrentTheme();
    auto* order = engine::ui::MakeLabel(group, MURVALE_FIELD(slot, orderText),
                                        theme.title.Colored(engine::Color::White()), Place{{0.7f, 0.8f}, {1, 1}});
    // Lets taps through to the seat's button; the two marks below do the same.
    order->raycastTarget = false;

    auto* observer = engine::ui::MakeImage(group, MURVALE_FIELD(slot, observingMark), nullptr,
                                           Place{{0, 0.2f}, {1, 1}}, engine::Color{0, 0, 0, 0.35f});
    observer->raycastTarget = false;
    observer->gameObject().SetActive(false);

    auto* ready = engine::ui::MakeImage(group, MURVALE_FIELD(slot, readyMark), nullptr,
                                        Place{{0.1f, 0.25f}, {0.9f, 0.42f}}, engine::ui::Rgb(68, 165, 157));
    ready->raycastTarget = false;
    ready->cornerRadius = 12;
    // a longer word than the usual one shrinks to stay on the mark
    auto* readyText = engine::ui::MakeLabel(&ready->gameObject(), "Text", theme.buttonLabel, Place::Fill(6, 2, 6, 2),
                                            Murvale::GetSafeText(Murvale::IngameSceneText, 2));
    readyText->bestFit = true;
    readyText->bestFitMaxSize = theme.buttonLabel.fontSize;
    readyText->bestFitMinSize = kReadyLeastFontSize;
    ready->gameObject().SetActive(false);

    // 0.5 / 0.375 is about 1.333, so the anchors run from about -0.833 to 1.833. That is 2.667
    // seats wide, and scaled by 0.375 it is one seat again.
    const float reach = 0.5f / kBalloonScale;
    // The holder hangs on the seat and not on the member group, so hiding userObject does not hide
    // the balloons; UserOut hides the explanation balloon separately.
    auto* holder = engine::ui::MakeRect(root, kBalloonHolder, Place{{0.5f - reach, 0.5f - reach}, {0.5f + reach, 0.5f + reach}});
    holder->localScale = {kBalloonScale, kBalloonScale};

    group->SetActive(false);  // an empty seat
    root->SetActive(true);
    return slot;
}

// Name and place are copied into the builder, so it can be run later and more than once. The seats
// it makes have no balloons until InitSetting is called.
engine::ui::Template IngameUserSlotTemplate(std::string name, Place place) {
    return [name = std::move(name), place](GameObject* parent) -> GameObject* {
        return &MakeIngameUserSlot(parent, name, place)->gameObject();
    };
}

/*
 * Runs the narrator window, in which one speaker's message is typed out, held and followed by a
 * callback. The public calls choose the speaker and pack the message into a Speech; Start counts
 * it and runs Narrate, which waits, types and holds. The round's result has its own coroutine,
 * because it is typed in two stages with a pause between. The tasks take their token from cts, so
 * StopWorkAndClose ends them all at once and then installs a fresh source for later messages.
 * MakePortraitChatManager builds the window and wires the references used here.
 */
#include "3.Multi/1Multi_Ingame/PortraitChatManager.h"

#include <utility>

#include "0.Common/Base_UserSlot.h"
#include "3.Multi/0Multi_Lobby/SoundManager.h"
#include "engine/Text.h"
#include "engine/ui/Typewriter.h"

namespace {

using engine::GameObject;
using engine::ui::Place;

constexpr int kLeastFontSize = 18;

void Show(const engine::Ref<GameObject>& object, bool on) {
    if (auto* o = object.Get()) o->SetActive(on);
}

void TypingSound(bool on) {
    auto* sound = SoundManager::instance.Get();
    if (!sound) return;
    if (on)
        sound->PlayPortraitSFX();
    else
        sound->StopPortraitSFX();
}

}  // namespace

// ---- operations -------------------------------------------------------------------

void PortraitChatManager::SpeakAsPortrait(std::string_view nick) {
    Show(portrait, true);
    Show(skinsParent, false);
    engine::ui::SetPlayerText(idText.Get(), std::string(nick));
}

void PortraitChatManager::ChatStart(std::string_view nick, std::string_view contents, int seconds,
                                    Action resultCallback) {
    SpeakAsPortrait(nick);
    // The fields follow Speech's order: text, markup on, no late start, hold time, callback, and
    // no step before typing because the speaker is already set.
    Start({std::string(contents), true, 0, seconds, std::move(resultCallback), {}});
}

void PortraitChatManager::ShowUserExplain(SkinParts sd, std::string_view nick, std::string_view contents, int sec,
                                          Action resultCallback) {
    // The portrait and the character share one spot in the window, so one is hidden whenever the
    // other is shown.
    Show(portrait, false);
    MurvaleCommon::Murvale::DrawSkin(userSkins, hairShadows, pupil.Get(), hairMask.Get(), sd, true, false,
                                     idText.Get());
    Show(skinsParent, true);
    engine::ui::SetPlayerText(idText.Get(), std::string(nick));
    // a player's words are shown as he wrote them
    Start({std::string(contents), false, 0, sec, std::move(resultCallback), {}});
}

void PortraitChatManager::LateChatStart(std::string_view nick, std::string_view contents, int lateSeconds,
                                        int seconds, Action resultCallback) {
    // The switch to the portrait is put off until the wait is over, so the previous speaker stays
    // in view meanwhile. The closure owns a copy of the nickname, since the caller's view may be
    // gone by then, and goes through a reference in case the component no longer exists.
    auto self = SelfRef<PortraitChatManager>();
    Start({std::string(contents), true, static_cast<double>(lateSeconds), seconds, std::move(resultCallback),
           [self, name = std::string(nick)] {
               if (auto* me = self.Get()) me->SpeakAsPortrait(name);
           }});
}

std::string PortraitChatManager::GenerateLiarChatMessage(std::string_view selectedWord, std::string_view jesio) {
    using MurvaleCommon::Murvale;
    // The comparison is exact, so a difference in case or spacing counts as a wrong pick. Both
    // arguments must be escaped or both raw: if only one were escaped, equal words containing
    // markup characters would no longer match.
    return engine::Format(Murvale::IngameSceneText[38], jesio, selectedWord) +
           (selectedWord == jesio ? Murvale::IngameSceneText[39] : Murvale::IngameSceneText[40]);
}

void PortraitChatManager::ShowSelectedWordChat(std::string_view selectedWord, std::string_view jesio, int sec,
                                               Action resultCallback) {
    // the words are typed with markup on; whatever the liar sent shows as sent
    const std::string pick = engine::ui::EscapeRichText(selectedWord);
    const std::string word = engine::ui::EscapeRichText(jesio);
    std::string text = pick.empty() ? engine::Format(MurvaleCommon::Murvale::IngameSceneText[37], word)
                                    : GenerateLiarChatMessage(pick, word);
    // No speaker is set here, so the name and picture already in the window remain.
    Start({std::move(text), true, 0, sec, std::move(resultCallback), {}});
}

void PortraitChatManager::ResultChatStart(bool liarArrested, bool spyArrested, std::string_view spyNick,
                                          std::string_view liarNick, int mode, Action resultCallback) {
    using MurvaleCommon::Murvale;
    const auto& t = Murvale::IngameSceneText;
    // the narration keeps its markup; the nicknames in it show as written
    const std::string spy = engine::ui::EscapeRichText(spyNick);
    const std::string liar = engine::ui::EscapeRichText(liarNick);
    std::string lead, rest;
    // The spy's capture is tested first and wins when both flags are set. With only the liar
    // caught in mode 2, the typed part is row 75, row 76 with the spy's name, row 77 with the
    // liar's name, then row 105; in other modes row 76 is left out.
    if (spyArrested) {
        lead = t[72];
        rest = t[74] + "\n" + engine::Format(t[76], spy) + engine::Format(t[77], liar) + t[104];
    } else if (liarArrested) {
        lead = t[72];
        rest = t[75];
        if (mode == 2) rest += engine::Format(t[76], spy);
        rest += engine::Format(t[77], liar) + t[105];
    } else {
        lead = t[73];
        if (mode == 1 || mode == 3)
            rest = engine::Format(t[79], liar);
        else if (mode == 2)
            rest = t[78] + engine::Format(t[76], spy) + engine::Format(t[77], liar);
    }
    engine::ui::SetPlayerText(idText.Get(), t[20]);
    // This path doesn't go through Start, so it has to count itself for StartedCount to notice it.
    ++started_;
    RunTask(ResultNarration(std::move(lead), std::move(rest), std::move(resultCallback), cts.Token()),
            "PortraitChatManager.ResultChatStart");
}

engine::Task<void> PortraitChatManager::ResultNarration(std::string lead, std::string rest, Action callback,
                                                        engine::CancellationToken token) {
    try {
        co_await TypeMessage(MurvaleCommon::Murvale::IngameSceneText[71], true, token);
        co_await engine::Delay(kResultPauseSeconds, token);
        // The lead appears in one piece after the pause, while the rest is typed behind it.
        // TypeMore is used for that because TypeMessage would clear the opening line.
        if (auto* text = contentsText.Get()) text->text += lead;
        co_await TypeMore(std::move(rest), token);
        co_await engine::Delay(kResultHoldSeconds, token);
    } catch (const engine::TaskCanceled&) {
        co_return;
    }
    // The callback runs outside the try block, so a cancellation exception thrown by it isn't
    // mistaken for a stop of this narration.
    if (callback) callback();
}

void PortraitChatManager::StopWorkAndClose() {
    cts.Cancel();
    // A cancelled source stays cancelled, so without a new one every later message would be
    // stopped by its own token. Tasks already running keep the old token and still see the stop.
    cts = engine::CancellationSource();
    if (auto* text = contentsText.Get()) text->richText = false;
    Show(portraitChatWindow, false);
    if (auto* mask = hairMask.Get()) mask->SetEnabled(false);
}

// ---- typing -----------------------------------------------------------------------

void PortraitChatManager::Start(Speech speech) {
    // The count rises before the task is launched, so a caller reading StartedCount right after
    // its own call gets the number that includes it.
    ++started_;
    RunTask(Narrate(std::move(speech), cts.Token()), "PortraitChatManager.Narrate");
}

// The speech and token are taken by value because the coroutine outlives the call that started it.
// With lateSeconds 2 and holdSeconds 3, it waits 2 seconds, sets the speaker, types, waits 3 more
// seconds and then calls back.
engine::Task<void> PortraitChatManager::Narrate(Speech speech, engine::CancellationToken token) {
    // a stop ends the operation where it is, without its callback
    try {
        if (speech.lateSeconds > 0) co_await engine::Delay(speech.lateSeconds, token);
        if (speech.beforeTyping) speech.beforeTyping();
        co_await TypeMessage(std::move(speech.contents), speech.richText, token);
        co_await engine::Delay(speech.holdSeconds, token);
    } catch (const engine::TaskCanceled&) {
        co_return;
    }
    if (speech.callback) speech.callback();
}

engine::Task<void> PortraitChatManager::TypeMessage(std::string contents, bool richText,
                                                 engine::CancellationToken token) {
    // The window is shown and the old text cleared only when typing begins, so a late message
    // leaves the window as it was during its wait. Markup is set afresh for each message, since a
    // player's words and the narrator's lines need opposite settings.
    Show(portraitChatWindow, true);
    auto* text = contentsText.Get();
    if (text) {
        text->text.clear();
        text->richText = richText;
    }
    co_await TypeMore(std::move(contents), token);
}

engine::Task<void> PortraitChatManager::TypeMore(std::string contents, engine::CancellationToken token) {
    TypingSound(true);
    // appended, so an operation started over a running one types into the
    // same text
    engine::ui::TypewriterOptions options;
    options.step = kTypingStepSeconds;
    options.cancel = token;
    co_await engine::ui::TypeInto(contentsText, std::move(contents), options);
    TypingSound(false);
}

// ---- the window -------------------------------------------------------------------

PortraitChatManager* MakePortraitChatManager(GameObject* parent, engine::ui::Name name, const Place& place) {
    const auto& theme = engine::ui::CurrentTheme();
    auto* window = engine::ui::MakePanel(parent, name.str(), place);
    window->color = engine::Color{0.08f, 0.1f, 0.16f, 0.88f};
    GameObject* root = &window->gameObject();
    auto* manager = root->AddComponent<PortraitChatManager>();
    manager->portraitChatWindow = root->SelfRef();

    // This place serves both the portrait and the character: 180 wide, 20 from the left edge, and
    // 40 shorter than the window.
    const Place face{{0, 0}, {0, 1}, {0, 0.5f}, {20, 0}, {180, -40}};
    auto* portrait = engine::ui::MakeImage(root, MURVALE_FIELD(manager, portrait), nullptr, face,
                                           engine::ui::Rgb(255, 214, 102));
    // Half the width of 180, which rounds the ends fully.
    portrait->cornerRadius = 90;
    portrait->raycastTarget = false;

    // A complete seat is built only for its character images. The manager takes over the
    // references that DrawSkin needs, and the badge is switched off.
    auto* speaker = MakeUserSlot(root, "skinsParent", face);
    if (auto* badge = speaker->badge.Get()) badge->gameObject().SetActive(false);
    manager->skinsParent = speaker->gameObject().SelfRef();
    manager->userSkins = speaker->skinImages;
    manager->hairShadows = speaker->hairShadows;
    manager->pupil = speaker->pupil;
    manager->hairMask = speaker->hairMask;
    speaker->gameObject().SetActive(false);

    auto* nick = engine::ui::MakeLabel(root, MURVALE_FIELD(manager, idText),
                                       theme.body.Colored(engine::ui::Rgb(255, 214, 102)),
                                       Place{{0, 1}, {1, 1}, {0.5f, 1}, {110, -14}, {-260, 50}});
    nick->richText = false;
    // The left inset of 230 keeps the message clear of the face, which ends at 20 + 180 = 200.
    auto* contents = engine::ui::MakeLabel(root, MURVALE_FIELD(manager, contentsText),
                                           theme.body.Colored(engine::Color::White()).Aligned(engine::ui::TextAnchor::UpperLeft),
                                           Place::Fill(230, 16, 24, 72));
    contents->richText = false;
    // the result's several lines shrink to stay inside the window
    contents->bestFit = true;
    // Short messages keep the theme's normal size; longer ones shrink, but not below
    // kLeastFontSize.
    contents->bestFitMaxSize = theme.body.fontSize;
    contents->bestFitMinSize = kLeastFontSize;

    // The window starts hidden and is shown by the first TypeMessage.
    root->SetActive(false);
    return name.Bind(manager);
}

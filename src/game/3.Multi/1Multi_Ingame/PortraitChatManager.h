#pragma once
// The narrator window above the seats: a narrator (the fixed portrait, or
// the character of the player who speaks) types one message at a time, holds
// it and then hands control back through a callback. Every typed message is
// cancelled by StopWorkAndClose.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "0.Common/Murvale.h"
#include "engine/Task.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class PortraitChatManager : public engine::Component {
public:
    using Action = std::function<void()>;
    using SkinParts = std::span<const std::shared_ptr<MurvaleCommon::SkinDataElement>>;

    // The wait after each typed character.
    static constexpr double kTypingStepSeconds = 0.01;

    engine::Ref<engine::GameObject> portrait;     // the narrator's fixed picture
    engine::Ref<engine::GameObject> skinsParent;  // the speaking player's character, instead of the portrait
    std::array<engine::Ref<engine::ui::Image>, MurvaleCommon::Murvale::SkinCount> userSkins;
    std::array<engine::Ref<engine::ui::Image>, 2> hairShadows;
    engine::Ref<engine::ui::Image> pupil;
    engine::Ref<engine::ui::Mask> hairMask;
    engine::Ref<engine::ui::Text> idText;        // the speaker's name
    engine::Ref<engine::ui::Text> contentsText;  // the typed message
    engine::Ref<engine::GameObject> portraitChatWindow;
    // The current cancellation; a new one replaces it after every stop.
    engine::CancellationSource cts;

    // The portrait speaks: `contents` typed with its markup, held `seconds`,
    // then the callback (may be empty).
    void ChatStart(std::string_view nick, std::string_view contents, int seconds, Action resultCallback);
    // A player speaks: his worn parts drawn as the speaker, his words typed
    // as he wrote them (no markup).
    void ShowUserExplain(SkinParts sd, std::string_view nick, std::string_view contents, int sec,
                         Action resultCallback);
    // ChatStart after `lateSeconds` (that wait is cancelled by a stop too).
    void LateChatStart(std::string_view nick, std::string_view contents, int lateSeconds, int seconds,
                       Action resultCallback);
    // The liar's last guess, in the current speaker's name: an empty pick
    // tells the keyword; otherwise GenerateLiarChatMessage.
    void ShowSelectedWordChat(std::string_view selectedWord, std::string_view jesio, int sec, Action resultCallback);
    // Keyword and pick, then whether the pick was right.
    static std::string GenerateLiarChatMessage(std::string_view selectedWord, std::string_view jesio);
    // The round's result in the narrator's name: the opening line, a pause,
    // then who was caught (the spy's case first) or that nobody was, a
    // hold, then the callback.
    void ResultChatStart(bool liarArrested, bool spyArrested, std::string_view spyNick, std::string_view liarNick,
                         int mode, Action resultCallback);
    // The pause after the opening line and the hold after the result.
    static constexpr double kResultPauseSeconds = 2;
    static constexpr double kResultHoldSeconds = 3;
    // Cancels the typing or hold under way (its callback never runs), takes a
    // new cancellation, turns rich text off, hides the window and the hair mask.
    void StopWorkAndClose();
    // How many operations have started so far: a caller that closes the
    // window after its own line can tell whether a newer one has the window.
    std::uint64_t StartedCount() const { return started_; }

private:
    struct Speech {
        std::string contents;
        bool richText = true;
        double lateSeconds = 0;
        int holdSeconds = 0;
        Action callback;
        std::function<void()> beforeTyping;  // who speaks, set when the typing starts
    };
    void Start(Speech speech);
    engine::Task<void> Narrate(Speech speech, engine::CancellationToken token);
    engine::Task<void> TypeMessage(std::string contents, bool richText, engine::CancellationToken token);
    engine::Task<void> TypeMore(std::string contents, engine::CancellationToken token);
    engine::Task<void> ResultNarration(std::string lead, std::string rest, Action callback,
                                       engine::CancellationToken token);
    void SpeakAsPortrait(std::string_view nick);
    std::uint64_t started_ = 0;
};

// The narrator window under `parent`: the window with the portrait, the
// speaker's character, the name and the message, hidden.
PortraitChatManager* MakePortraitChatManager(engine::GameObject* parent, engine::ui::Name name,
                                             const engine::ui::Place& place);

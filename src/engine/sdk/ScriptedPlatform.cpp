/*
 * Stands in for the real platform in tests: it records calls as text and answers them from scripts
 * kept by call name. A call with a callback is recorded first, then its ScriptedAnswer is looked
 * up and handed to DeliverLater with the scripted frames and seconds. Names without a script get a
 * default ScriptedAnswer. Simulated ads come back through the Ads director, so their loads, shows
 * and destroys land in the same call list. Direct getters such as GetCountryCode answer from
 * fields of the platform instead of scripts.
 */
#include "engine/sdk/ScriptedPlatform.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "engine/sdk/Simulated.h"

namespace engine::sdk {
using detail::Quoted;

namespace {

const char* YesNo(bool value) { return value ? "true" : "false"; }

std::string KindArg(AdKind kind) { return AdKindName(kind); }

}  // namespace

// The first argument gets no separator: the name ShowNewsPopup with news and true gives
// "ShowNewsPopup(news, true)", and no arguments give "Setup()".
std::string PlatformCall::ToString() const {
    std::string text = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i];
    return text + ")";
}

struct ScriptedPlatform::Impl {
    struct Ads final : detail::AdDirector {
        // Set right after the Impl is made. The Impl lives on the heap behind a unique_ptr, so
        // this address holds until the destructor.
        Impl* impl = nullptr;

        // The kind is an argument and not part of the name, so one script for "LoadAd" or "ShowAd"
        // covers banners, interstitials and rewarded videos alike.
        detail::AdAnswer OnLoad(AdKind kind, std::string_view, std::string_view placement) override {
            return impl->AnswerAd("LoadAd", {KindArg(kind), Quoted(placement)});
        }
        detail::AdAnswer OnShow(AdKind kind, std::string_view, std::string_view placement) override {
            return impl->AnswerAd("ShowAd", {KindArg(kind), Quoted(placement)});
        }
        void OnDestroy(AdKind kind, std::string_view) override { impl->Record("DestroyAd", {KindArg(kind)}); }
        // Screen changes are neither recorded nor passed on; the ad's own handlers are where a
        // test can watch them.
        void Shown(AdKind) override {}
        void Closed(AdKind) override {}
    };

    // The transparent std::less<> lets find take a string_view without building a string. Keys are
    // plain text, so a script under a misspelt name is simply not found by any call.
    std::map<std::string, ScriptedAnswer, std::less<>> scripts;
    std::vector<PlatformCall> calls;
    std::shared_ptr<Ads> ads = std::make_shared<Ads>();
    Lifetime lifetime;  // last: pending callbacks stop before anything else goes

    void Record(std::string name, std::vector<std::string> args = {}) {
        calls.push_back({std::move(name), std::move(args)});
    }

    // Makes a default entry if there is none and returns a reference, so that a caller can change
    // one field and leave the others.
    ScriptedAnswer& Script(std::string_view call) {
        auto it = scripts.find(call);
        if (it == scripts.end()) it = scripts.emplace(std::string(call), ScriptedAnswer{}).first;
        return it->second;
    }

    // Returns a copy and adds nothing to the map. The callers below move the result out of that
    // copy, and the script stays whole for the next call of the same name.
    ScriptedAnswer Find(std::string_view call) const {
        auto it = scripts.find(call);
        return it == scripts.end() ? ScriptedAnswer{} : it->second;
    }

    detail::AdAnswer AnswerAd(const char* name, std::vector<std::string> args) {
        // The name is the key for both the record and the script, so the text in Calls is also the
        // name to script.
        Record(name, std::move(args));
        auto answer = Find(name);
        return {std::move(answer.result), {answer.frames, answer.seconds}, answer.closedEarly};
    }

    // Logs the call and answers it as scripted.
    void Answer(const char* name, std::vector<std::string> args, ResultCallback callback) {
        Record(name, std::move(args));
        // Looked up when the call is made: changing or clearing the script afterwards doesn't
        // touch an answer already on its way.
        auto answer = Find(name);
        detail::DeliverLater(lifetime, {answer.frames, answer.seconds},
                             [result = std::move(answer.result), callback] {
                                 if (callback) callback(result);
                             });
    }

    // Unlike LocalPlatform it keeps no pending flag, so two sign-ins in a row both get their
    // scripted answer. InProgress has to be scripted.
    void SignIn(const char* name, SignInCallback callback, ScriptedPlatform* owner) {
        Record(name);
        auto answer = Find(name);
        detail::DeliverLater(lifetime, {answer.frames, answer.seconds},
                             [owner, result = std::move(answer.result), callback] {
                                 // success means result code 0, as for any sign-in
                                 const bool ok = result.success && result.resultCode == results::Success.value;
                                 // owner->player is read when the answer is delivered, so a test
                                 // can still set it after the call. A result marked as success but
                                 // with code -1200006 leaves signedIn as it was and hands over an
                                 // empty player.
                                 if (ok) owner->signedIn = true;
                                 if (callback) callback(result, ok ? owner->player : PlayerInfo{});
                             });
    }
};

ScriptedPlatform::ScriptedPlatform() : impl_(std::make_unique<Impl>()) { impl_->ads->impl = impl_.get(); }

// The same order as in LocalPlatform: stop the callbacks that hold a raw owner pointer, then let
// go of the director.
ScriptedPlatform::~ScriptedPlatform() {
    impl_->lifetime.EndLifetime();
    impl_->ads.reset();
}

// Replaces the whole answer, delays included. The setters below change only their own part.
void ScriptedPlatform::Script(std::string_view call, ScriptedAnswer answer) { impl_->Script(call) = std::move(answer); }

// Keeps a delay set earlier: after DelayFrames("Setup", 5) a Fail("Setup", ...) still has frames
// at 5. The result message stays empty.
void ScriptedPlatform::Fail(std::string_view call, Code error, Code result, std::string errorMessage) {
    impl_->Script(call).result = Result::Failure(error, result, std::move(errorMessage));
}

void ScriptedPlatform::AnswerInProgress(std::string_view call) {
    Fail(call, errors::InProgress, results::Failed, "a sign-in is under way");
}

void ScriptedPlatform::DelayFrames(std::string_view call, int frames) { impl_->Script(call).frames = frames; }

void ScriptedPlatform::DelaySeconds(std::string_view call, double seconds) { impl_->Script(call).seconds = seconds; }

ScriptedAnswer ScriptedPlatform::AnswerOf(std::string_view call) const { return impl_->Find(call); }

// Forgets the scripts only. Recorded calls, the public fields and answers already on their way
// remain.
void ScriptedPlatform::ResetScripts() { impl_->scripts.clear(); }

// A live reference: later calls add to it and ClearCalls empties it. Copy it to compare before and
// after, since growth may also invalidate references to its elements.
const std::vector<PlatformCall>& ScriptedPlatform::Calls() const { return impl_->calls; }

std::vector<std::string> ScriptedPlatform::CallNames() const {
    std::vector<std::string> names;
    for (const auto& c : impl_->calls) names.push_back(c.name);
    return names;
}

int ScriptedPlatform::CountCalls(std::string_view name) const {
    // Compares the whole name, case included, and ignores the arguments.
    return static_cast<int>(
        std::count_if(impl_->calls.begin(), impl_->calls.end(), [&](const PlatformCall& c) { return c.name == name; }));
}

void ScriptedPlatform::ClearCalls() { impl_->calls.clear(); }

void ScriptedPlatform::InitializeBridge() { impl_->Record("InitializeBridge"); }

void ScriptedPlatform::SetCertificationKey(std::string_view key) {
    // Secrets are redacted before they are recorded, because recorded calls can end up in test
    // output.
    impl_->Record("SetCertificationKey", {RedactSecret(key)});
}

void ScriptedPlatform::SetGameLanguage(std::string_view language) {
    impl_->Record("SetGameLanguage", {Quoted(language)});
}

void ScriptedPlatform::SetServerId(std::string_view serverId) { impl_->Record("SetServerId", {Quoted(serverId)}); }

void ScriptedPlatform::Setup(ResultCallback onSetup) { impl_->Answer("Setup", {}, std::move(onSetup)); }

void ScriptedPlatform::CheckMaintenance(bool isShow, ResultCallback onChecked) {
    impl_->Answer("CheckMaintenance", {YesNo(isShow)}, std::move(onChecked));
}

// Queries are recorded too, so asking for the country counts as a call.
std::string ScriptedPlatform::GetCountryCode() {
    impl_->Record("GetCountryCode");
    return countryCode;
}

void ScriptedPlatform::UpdateGameLanguage(std::string_view language) {
    impl_->Record("UpdateGameLanguage", {Quoted(language)});
}

void ScriptedPlatform::SignInAutomatically(SignInCallback onSignedIn) {
    impl_->SignIn("SignInAutomatically", std::move(onSignedIn), this);
}

bool ScriptedPlatform::CanSignInAutomatically() {
    impl_->Record("CanSignInAutomatically");
    // Set by the test alone; it follows neither signedIn nor the script for SignInAutomatically.
    return canSignInAutomatically;
}

void ScriptedPlatform::ShowSignInWindow(SignInCallback onSignedIn) {
    impl_->SignIn("ShowSignInWindow", std::move(onSignedIn), this);
}

void ScriptedPlatform::SignOut(ResultCallback onSignedOut) {
    // Cleared at once and whatever the script says, so a sign-out scripted to fail still leaves
    // nobody signed in.
    signedIn = false;
    impl_->Answer("SignOut", {}, std::move(onSignedOut));
}

std::optional<PlayerInfo> ScriptedPlatform::GetPlayerInfo() {
    impl_->Record("GetPlayerInfo");
    if (!signedIn) return std::nullopt;
    return player;
}

void ScriptedPlatform::ShowNewsPopup(PromotionType, bool isForced, ResultCallback onClosed) {
    // PromotionType has a single value, so its name is written as a fixed word.
    impl_->Answer("ShowNewsPopup", {"news", YesNo(isForced)}, std::move(onClosed));
}

void ScriptedPlatform::RefreshPromotions(ResultCallback onRefreshed) {
    impl_->Answer("RefreshPromotions", {}, std::move(onRefreshed));
}

void ScriptedPlatform::ShowCustomContent(CustomContentType, std::string_view contentId, ResultCallback onClosed) {
    impl_->Answer("ShowCustomContent", {"view", Quoted(contentId)}, std::move(onClosed));
}

void ScriptedPlatform::ShowTerms(ResultCallback onClosed) { impl_->Answer("ShowTerms", {}, std::move(onClosed)); }

void ScriptedPlatform::ConfirmAdult(ResultCallback onChecked) {
    impl_->Answer("ConfirmAdult", {}, std::move(onChecked));
}

void ScriptedPlatform::ShowSoftKeyboard() { impl_->Record("ShowSoftKeyboard"); }

void ScriptedPlatform::InitializeAds(std::string_view appId, bool showConsentDialog,
                                     std::function<void(bool consent)> onConsent) {
    impl_->Record("InitializeAds", {RedactSecret(appId), YesNo(showConsentDialog)});
    if (!showConsentDialog || !onConsent) return;
    // The answer comes from adConsentGiven as it is now; a script for "InitializeAds" has no
    // effect.
    detail::DeliverLater(impl_->lifetime, {}, [onConsent, consent = adConsentGiven] { onConsent(consent); });
}

void ScriptedPlatform::SetAdConsent(std::string_view appId, bool consent) {
    impl_->Record("SetAdConsent", {RedactSecret(appId), YesNo(consent)});
}

std::shared_ptr<Ad> ScriptedPlatform::CreateBanner(std::string_view unitId, AdSize size, AdPosition position,
                                                   AdHandlers handlers) {
    // Creating an ad is recorded but takes no script. Failures are scripted on "LoadAd" and
    // "ShowAd", which the ad asks for through the director.
    impl_->Record("CreateBanner", {RedactSecret(unitId), std::to_string(size.width) + "x" + std::to_string(size.height),
                                   position == AdPosition::Top ? "top" : "bottom"});
    return detail::MakeSimulatedAd(impl_->ads, AdKind::Banner, std::string(unitId), std::move(handlers));
}

std::shared_ptr<Ad> ScriptedPlatform::CreateInterstitial(std::string_view unitId, AdHandlers handlers) {
    impl_->Record("CreateInterstitial", {RedactSecret(unitId)});
    return detail::MakeSimulatedAd(impl_->ads, AdKind::Interstitial, std::string(unitId), std::move(handlers));
}

std::shared_ptr<Ad> ScriptedPlatform::CreateRewardedVideo(std::string_view unitId, AdHandlers handlers) {
    // Recorded under its own name, while its later loads and shows appear as "LoadAd" and "ShowAd"
    // with the kind as first argument.
    impl_->Record("CreateRewardedVideo", {RedactSecret(unitId)});
    return detail::MakeSimulatedAd(impl_->ads, AdKind::RewardedVideo, std::string(unitId), std::move(handlers));
}

}  // namespace engine::sdk

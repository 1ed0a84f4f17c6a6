/*
 * Runs the platform interface on a desktop without any outside service. LocalPlatform forwards to
 * its Impl, which holds the settings, the sign-in state and the director that simulated ads report
 * to. Methods that take a callback decide their answer from the settings or that state and hand it
 * to DeliverLater, tied to the Impl's Lifetime, so the caller hears back on a later frame. The
 * player id and the automatic sign-in flag are read from the player file in the constructor and
 * written again at sign-in and sign-out. InitializeBridge and SetCertificationKey have to come
 * before Setup, which checks both.
 */
#include "engine/sdk/LocalPlatform.h"

#include <openssl/rand.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/sdk/Simulated.h"

namespace engine::sdk {
namespace fs = std::filesystem;
using detail::DeliverLater;
using detail::Quoted;

namespace {

// An empty part is refused, and so is '=' padding, since only letters, digits, '-' and '_' pass.
// The cast to unsigned char is needed because isalnum is undefined for negative char values.
bool IsBase64UrlPart(std::string_view part) {
    if (part.empty()) return false;
    for (char c : part)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

// A signed token of three base64url parts, as the platform issues them.
bool WellFormedKey(std::string_view key) {
    // For "a.b.c" the dots are at 1 and 3, giving "a", "b" and "c". In "a..c" the middle part is
    // empty and fails. A fourth part fails too: with "a.b.c.d" the last piece is "c.d", and a dot
    // is no base64url character. Only the shape is checked here, not the signature.
    const auto first = key.find('.');
    if (first == std::string_view::npos) return false;
    const auto second = key.find('.', first + 1);
    if (second == std::string_view::npos) return false;
    return IsBase64UrlPart(key.substr(0, first)) && IsBase64UrlPart(key.substr(first + 1, second - first - 1)) &&
           IsBase64UrlPart(key.substr(second + 1));
}

// Sixteen decimal digits, exact in any JSON reader.
std::int64_t NewPlayerId() {
    std::uint64_t bits = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&bits), sizeof bits) != 1)
        bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The result runs from 1'000'000'000'000'000 to 8'999'999'999'999'999, which is below 2^53, so
    // a reader that keeps numbers as doubles loses nothing. Bits of 8'000'000'000'000'005 give
    // 1'000'000'000'000'005. It can't be 0, which stands for no player.
    constexpr std::uint64_t low = 1'000'000'000'000'000, span = 8'000'000'000'000'000;
    return static_cast<std::int64_t>(low + bits % span);
}

// Wall-clock time, not the engine clock, because it goes into the sign-in token.
std::int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The prefix put on this platform's log lines. Secrets have to go through RedactSecret before they
// get here.
std::string Logged(std::string_view line) { return "platform: " + std::string(line); }

}  // namespace

struct LocalPlatform::Impl {
    // The ads' side; ads hold it weakly so they go quiet with the platform.
    struct Ads final : detail::AdDirector {
        // A plain back pointer, set by the constructor of LocalPlatform. It stays valid because
        // the platform can be neither copied nor moved and drops this director in its destructor.
        LocalPlatform* owner = nullptr;

        // The unit id is left unnamed on purpose in these overrides: ids must not reach a log, so
        // only the kind and the placement are written.
        detail::AdAnswer OnLoad(AdKind kind, std::string_view, std::string_view placement) override {
            const auto& s = owner->impl_->settings;
            Log::Debug(Logged(std::string("loading ") + AdKindName(kind) + " " + Quoted(placement)));
            if (!s.adsLoad) return {Result::Failure(errors::NoFill, results::Failed, "no ad to show"), {}};
            return {};
        }
        detail::AdAnswer OnShow(AdKind kind, std::string_view, std::string_view placement) override {
            Log::Info(Logged(std::string("showing ") + AdKindName(kind) + " " + Quoted(placement)));
            // No frames to wait, then adSeconds on screen: 3.0 with the default settings.
            return {Result::Ok(), {0, owner->impl_->settings.adSeconds}};
        }
        void OnDestroy(AdKind kind, std::string_view) override {
            Log::Debug(Logged(std::string("destroyed ") + AdKindName(kind)));
        }
        void Shown(AdKind kind) override { owner->adShown.Invoke(kind); }
        void Closed(AdKind kind) override {
            Log::Info(Logged(std::string(AdKindName(kind)) + " closed"));
            owner->adClosed.Invoke(kind);
        }
    };

    LocalPlatformSettings settings;
    bool bridgeReady = false;
    // The key as the game passed it, kept unchecked until Setup. settings.certificationKey is the
    // one it is compared with.
    std::string certificationKey;
    std::string gameLanguage;
    std::string serverId;
    // True from the accepted sign-in request until its delayed answer starts to run. It is what
    // turns a second request away.
    bool signInPending = false;
    bool signedIn = false;
    bool autoSignIn = false;  // kept in the player file: an earlier sign-in not signed out since
    // 0 means no id yet. A value above 0 can be there while nobody is signed in, either read from
    // the file or left after a sign-out.
    std::int64_t playerId = 0;
    std::string signinToken;
    std::shared_ptr<Ads> ads = std::make_shared<Ads>();
    Lifetime lifetime;  // last: pending callbacks stop before anything else goes

    fs::path PlayerFile() const { return fs::path(settings.dataFolder) / PlayerFileName; }

    // Reads key=value lines. Without a data folder or a file the defaults stay, meaning no id and
    // no automatic sign-in, and no warning is logged.
    void LoadPlayerFile() {
        if (settings.dataFolder.empty()) return;
        std::ifstream in(PlayerFile());
        if (!in) return;
        std::string line;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            // Lines without '=' are skipped, and so are unknown keys further down.
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            if (key == "playerId") {
                // stoll throws on text that is no number and on one too large for the type. Both
                // become 0 and are handled by the check after the loop.
                try {
                    playerId = std::stoll(value);
                } catch (const std::exception&) {
                    playerId = 0;
                }
            } else if (key == "autoSignIn") {
                autoSignIn = value == "1";
            }
        }
        // Both values are reset together, since automatic sign-in makes no sense without a player.
        // A file with playerId=-5 and autoSignIn=1 ends as 0 and false.
        if (playerId <= 0) {
            Log::Warning(Logged("the player file holds no player id; a new one is made at sign-in"));
            playerId = 0;
            autoSignIn = false;
        }
    }

    // Written whole to a side file and moved over, so a crash leaves the old one.
    bool SavePlayerFile() {
        // Reports success, so that a platform kept only in memory can still sign players in.
        if (settings.dataFolder.empty()) return true;
        std::error_code ec;
        // The error code isn't looked at here: if the folder can't be made, the stream below fails
        // to open and the flush check reports it.
        fs::create_directories(settings.dataFolder, ec);
        const fs::path file = PlayerFile(), side = file.string() + ".new";
        {
            // The inner block closes the stream before the rename, which some systems refuse for a
            // file that is still open.
            std::ofstream out(side, std::ios::trunc);
            out << "playerId=" << playerId << "\nautoSignIn=" << (autoSignIn ? 1 : 0) << "\n";
            if (!out.flush()) {
                Log::Warning(Logged("cannot write " + side.string()));
                return false;
            }
        }
        // The side file lies in the same folder, so this is a rename within one file system and
        // replaces the old file in one step.
        fs::rename(side, file, ec);
        if (ec) Log::Warning(Logged("cannot write " + file.string() + ": " + ec.message()));
        return !ec;
    }

    // Shared by the automatic and the window sign-in; how only changes the log line. The work is
    // done inside the delayed callback, so signedIn and the token change on the later frame, not
    // during this call.
    void SignIn(const char* how, SignInCallback callback) {
        // The second caller gets its own InProgress answer. The first sign-in goes on undisturbed.
        if (signInPending) {
            DeliverLater(lifetime, {}, [callback] {
                if (callback)
                    callback(Result::Failure(errors::InProgress, results::Failed, "a sign-in is under way"), {});
            });
            return;
        }
        signInPending = true;
        Log::Info(Logged(std::string(how) + " sign-in"));
        DeliverLater(lifetime, {}, [this, callback] {
            // Cleared before the callback runs, so the callback may itself start another sign-in.
            signInPending = false;
            Result result;
            PlayerInfo player;
            const bool fresh = playerId == 0;
            if (fresh) playerId = NewPlayerId();
            const bool wasAuto = autoSignIn;
            autoSignIn = true;
            // A failed save matters only if the file lacks something new. A known player whose
            // flag was already on has both values on disk, so the sign-in goes ahead. A new id, or
            // a flag that was off after a sign-out, makes it fail, and both fields go back to what
            // they were.
            if (!SavePlayerFile() && (fresh || !wasAuto)) {
                // an id that is not kept would change at the next start
                if (fresh) playerId = 0;
                autoSignIn = wasAuto;
                result = Result::Failure(errors::StorageFailed, results::Failed, "cannot keep the player id");
            } else {
                signedIn = true;
                // A new token for each successful sign-in, stamped with the current time. It
                // replaces the previous one and is not written to the player file.
                signinToken = MakeSigninToken(playerId, UnixSeconds(), settings.signinSecret);
                player = {playerId, signinToken};
                Log::Info(Logged("signed in as player " + std::to_string(playerId)));
            }
            // On failure player is still default constructed, with id 0 and an empty token.
            if (callback) callback(result, player);
        });
    }

    // A page of the promotion service: a line and the event, then the answer.
    void ShowPage(ContentKind kind, std::string id, const std::string& line, Result result, ResultCallback callback,
                  LocalPlatform* owner) {
        Log::Info(Logged(line));
        // The id is moved into the callback as an owned string, because a string_view from the
        // caller might be gone by the later frame.
        DeliverLater(lifetime, {}, [owner, kind, id = std::move(id), result = std::move(result), callback] {
            // Listeners hear of the page before the requester gets its answer. A failed result
            // raises no event, so no panel is drawn for it. The answer follows at once and does
            // not wait for a window to close.
            if (result.success) owner->contentShown.Invoke(kind, id);
            if (callback) callback(result);
        });
    }

    void DeliverNotSignedIn(SignInCallback callback) {
        DeliverLater(lifetime, {}, [callback] {
            if (callback)
                callback(Result::Failure(errors::NotSignedIn, results::Failed, "nobody signed in on this profile"), {});
        });
    }

    void Answer(Result result, ResultCallback callback) {
        DeliverLater(lifetime, {}, [result = std::move(result), callback] {
            if (callback) callback(result);
        });
    }
};

// The settings have to be in place before LoadPlayerFile, which takes the folder from them.
LocalPlatform::LocalPlatform(LocalPlatformSettings settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
    impl_->ads->owner = this;
    impl_->LoadPlayerFile();
}

// Pending callbacks hold raw pointers to the Impl or the platform, so they are stopped first,
// while both are still whole. The director goes next, before the events it raises are destroyed as
// members.
LocalPlatform::~LocalPlatform() {
    impl_->lifetime.EndLifetime();
    impl_->ads.reset();
}

const LocalPlatformSettings& LocalPlatform::Settings() const { return impl_->settings; }

void LocalPlatform::InitializeBridge() { impl_->bridgeReady = true; }

void LocalPlatform::SetCertificationKey(std::string_view key) { impl_->certificationKey = key; }

void LocalPlatform::SetGameLanguage(std::string_view language) { impl_->gameLanguage = language; }

void LocalPlatform::SetServerId(std::string_view serverId) { impl_->serverId = serverId; }

void LocalPlatform::Setup(ResultCallback onSetup) {
    auto& i = *impl_;
    Result result;
    // The first failing check decides the answer. The last one is skipped when the settings hold
    // no key, and then any well-formed key is accepted.
    if (!i.bridgeReady)
        result = Result::Failure(errors::NotInitialized, results::Failed, "the bridge is not initialised");
    else if (!WellFormedKey(i.certificationKey))
        result = Result::Failure(errors::InvalidCertificationKey, results::Failed,
                                 "the certification key is not a token of three base64url parts");
    else if (!i.settings.certificationKey.empty() && i.certificationKey != i.settings.certificationKey)
        result = Result::Failure(errors::InvalidCertificationKey, results::Failed,
                                 "the certification key is not this app's");
    if (result.success)
        Log::Info(Logged("set up (server " + Quoted(i.serverId) + ", language " + Quoted(i.gameLanguage) +
                         ", certification key " + RedactSecret(i.certificationKey) + ")"));
    else
        Log::Warning(Logged("set-up failed: " + result.errorName + " (certification key " +
                            RedactSecret(i.certificationKey) + ")"));
    // This comes after the logging because the result is moved away here.
    i.Answer(std::move(result), std::move(onSetup));
}

// There is no maintenance on a desktop run: isShow changes only the log line.
void LocalPlatform::CheckMaintenance(bool isShow, ResultCallback onChecked) {
    Log::Info(Logged(std::string("maintenance check") + (isShow ? " (notice on)" : "") + ": none"));
    impl_->Answer(Result::Ok(), std::move(onChecked));
}

std::string LocalPlatform::GetCountryCode() { return impl_->settings.deviceCountry; }

void LocalPlatform::UpdateGameLanguage(std::string_view language) {
    impl_->gameLanguage = language;
    Log::Info(Logged("game language " + Quoted(language)));
}

void LocalPlatform::SignInAutomatically(SignInCallback onSignedIn) {
    // A pending sign-in is let through so that SignIn can answer InProgress. Otherwise an
    // automatic request made during a new profile's first window sign-in would be told
    // NotSignedIn.
    if (!impl_->signInPending && !CanSignInAutomatically()) {
        Log::Info(Logged("automatic sign-in refused: nobody signed in on this profile"));
        impl_->DeliverNotSignedIn(std::move(onSignedIn));
        return;
    }
    impl_->SignIn("automatic", std::move(onSignedIn));
}

bool LocalPlatform::CanSignInAutomatically() { return impl_->autoSignIn && impl_->playerId != 0; }

void LocalPlatform::ShowSignInWindow(SignInCallback onSignedIn) { impl_->SignIn("window", std::move(onSignedIn)); }

// The state is cleared at once and only the answer is delayed. The player id stays, so the next
// window sign-in brings back the same player. The file is written only if the flag was on.
void LocalPlatform::SignOut(ResultCallback onSignedOut) {
    auto& i = *impl_;
    i.signedIn = false;
    i.signinToken.clear();
    if (i.autoSignIn) {
        i.autoSignIn = false;
        i.SavePlayerFile();
    }
    Log::Info(Logged("signed out"));
    i.Answer(Result::Ok(), std::move(onSignedOut));
}

std::optional<PlayerInfo> LocalPlatform::GetPlayerInfo() {
    // Tests signedIn and not the id, since an id loaded from the file doesn't mean that anyone has
    // signed in during this run.
    if (!impl_->signedIn) return std::nullopt;
    return PlayerInfo{impl_->playerId, impl_->signinToken};
}

void LocalPlatform::ShowNewsPopup(PromotionType, bool isForced, ResultCallback onClosed) {
    impl_->ShowPage(ContentKind::News, "", std::string("news popup") + (isForced ? " (forced)" : ""), Result::Ok(),
                    std::move(onClosed), this);
}

void LocalPlatform::RefreshPromotions(ResultCallback onRefreshed) {
    Log::Info(Logged("promotions refreshed"));
    impl_->Answer(Result::Ok(), std::move(onRefreshed));
}

void LocalPlatform::ShowCustomContent(CustomContentType, std::string_view contentId, ResultCallback onClosed) {
    impl_->ShowPage(ContentKind::Page, std::string(contentId), "content page " + Quoted(contentId), Result::Ok(),
                    std::move(onClosed), this);
}

void LocalPlatform::ShowTerms(ResultCallback onClosed) {
    Result result = impl_->settings.termsViewSucceeds
                        ? Result::Ok()
                        : Result::Failure(errors::Declined, results::Failed, "the terms view is not available");
    impl_->ShowPage(ContentKind::Terms, "", "terms view", std::move(result), std::move(onClosed), this);
}

void LocalPlatform::ConfirmAdult(ResultCallback onChecked) {
    const bool passes = impl_->settings.adultCheckPasses;
    Log::Info(Logged(std::string("adult check: ") + (passes ? "confirmed" : "declined")));
    impl_->Answer(passes ? Result::Ok() : Result::Failure(errors::Declined, results::Failed, "not confirmed as adult"),
                  std::move(onChecked));
}

void LocalPlatform::ShowSoftKeyboard() {}

void LocalPlatform::InitializeAds(std::string_view appId, bool showConsentDialog,
                                  std::function<void(bool consent)> onConsent) {
    Log::Info(Logged("ad kit initialised (app id " + RedactSecret(appId) + ", consent dialog " +
                     (showConsentDialog ? "on" : "off") + ")"));
    // Without a dialog there is no answer to give, so onConsent is not called.
    if (!showConsentDialog || !onConsent) return;
    // The consent is copied now, so the callback doesn't depend on the settings later.
    DeliverLater(impl_->lifetime, {}, [onConsent, consent = impl_->settings.adConsentGiven] { onConsent(consent); });
}

// Only logged; the choice is not stored and does not change how ads behave here.
void LocalPlatform::SetAdConsent(std::string_view appId, bool consent) {
    Log::Info(Logged("ad consent " + std::string(consent ? "given" : "withheld") + " (app id " +
                     RedactSecret(appId) + ")"));
}

std::shared_ptr<Ad> LocalPlatform::CreateBanner(std::string_view unitId, AdSize size, AdPosition position,
                                                AdHandlers handlers) {
    // Size and position go no further than this line. The simulated ad is not told of them.
    Log::Debug(Logged("banner " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                      (position == AdPosition::Top ? " at the top" : " at the bottom")));
    return detail::MakeSimulatedAd(impl_->ads, AdKind::Banner, std::string(unitId), std::move(handlers));
}

std::shared_ptr<Ad> LocalPlatform::CreateInterstitial(std::string_view unitId, AdHandlers handlers) {
    return detail::MakeSimulatedAd(impl_->ads, AdKind::Interstitial, std::string(unitId), std::move(handlers));
}

std::shared_ptr<Ad> LocalPlatform::CreateRewardedVideo(std::string_view unitId, AdHandlers handlers) {
    return detail::MakeSimulatedAd(impl_->ads, AdKind::RewardedVideo, std::string(unitId), std::move(handlers));
}

}  // namespace engine::sdk

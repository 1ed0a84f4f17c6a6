/*
 * Signs the player in on the platform and then on the game server, loads the account and opens the
 * way to multiplayer. Automatic and window sign-in both lead to ServerSignIn, which stores the
 * session token and awaits AccountLoad. An account with a deletion date gets the deletion notice,
 * one without a nickname the Register scene, and the others go on to CheckVersion, which enables
 * the multiplayer button. MultiSelect then chooses between lobby, skin check, advertisement and
 * waiting bar. Advertisement events only set isEarned, which Update picks up. The sign-in button
 * is locked until SignInEnded.
 */
#include "1.Menu/SignInManager.h"

#include <arpa/inet.h>

#include <exception>
#include <utility>

#include "0.Common/AdManager.h"
#include "0.Common/CommonPlatformFunction.h"
#include "0.Common/GameSettings.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneRefs.h"
#include "0.Common/SceneNames.h"
#include "0.Common/UserData.h"
#include "0.Common/WebDispatcher.h"
#include "engine/Application.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "json/Json.h"
#include "net/Http.h"

using MurvaleCommon::Murvale;
using MurvaleCommon::SetActive;
using MurvaleCommon::SetText;
namespace sdk = engine::sdk;

// These texts are fixed in the code, unlike those taken from Murvale::SignInSceneText by index.
const std::string_view SignInManager::kInProgressText =
    "처리 중입니다.\n잠시만 기다려주세요.\n너무 오래(1분 이상) 변화가 없으면 앱을 재실행해주세요.";
const std::string_view SignInManager::kUnexpectedErrorText =
    "An error has occurred. Restart game.\n에러가 발생했습니다. 재시작해주시길 바랍니다.";
const std::string_view SignInManager::kWrongPassPhraseText = "틀렸습니다.\nWrong answer";
const std::string_view SignInManager::kRegionChangedText = "변경에 성공했습니다.\n앱을 껐다가 재실행해주세요.";
// {0} is the attempt about to start and {1} the number of attempts: with three in all, the first
// failure shows (2/3).
const std::string_view SignInManager::kRetryingText = "서버에 다시 연결하는 중입니다… ({0}/{1})";
// This text and the next are reasons: ServerSignIn puts them in brackets into its last message and
// into the log.
const std::string_view SignInManager::kNoAnswerText = "서버 응답 없음";
const std::string_view SignInManager::kUnreadableAnswerText = "읽을 수 없는 응답";

namespace {

// Compared with WebDispatcher::urlIndex in MultiSelect, where this server skips both the
// advertisement and the waiting bar.
constexpr int kGlobalServerIndex = 2;
constexpr int kTapsToRegionSwitch = 10;

// The sign-in answer the scene goes on with: a positive user id (an id of
// the wrong kind reads as 0) and no session token or a well-formed one.
bool IsSignInAnswer(const std::string& body, SignInManager::TempID& id) {
    if (!json::ReadSimple(body, id).ok) return false;
    if (id.id > 0 && (id.token.empty() || WebDispatcher::IsSessionToken(id.token))) return true;
    // A positive id at this point means that the token was the part refused. A body that cannot be
    // read has already returned above without a log line.
    engine::Log::Error(id.id > 0 ? "SignInManager: the sign-in answer's session token is not a bearer token"
                                 : "SignInManager: the sign-in answer holds no positive user id");
    return false;
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------

void SignInManager::Awake() {
    // Speed of the waiting bar in units per second. The bar needs 10 units, so it takes about 6.7
    // seconds at 1.5 and 5 seconds at 2.0.
    randomValue = engine::Random::Range(1.5f, 2.0f);
    SetText(versionText, "v" + engine::Application::version);
    SetText(txt_notice, Murvale::SignInSceneText[4]);
    SetText(txt_SignIn, Murvale::SignInSceneText[5]);
    SetText(txt_Guest, Murvale::SignInSceneText[6]);
    SetText(txt_Multi, Murvale::SignInSceneText[7]);
    SetText(txt_Single, Murvale::SignInSceneText[8]);
}

void SignInManager::OnEnable() {
    // each ends when this scene is switched off
    using engine::Until;
    AdManager::INTERSTITIAL_CLOSED.Subscribe(*this, [this] { AfterAD(); }, Until::Disabled);
    AdManager::REWARD_FINISH.Subscribe(*this, [this] { AfterAD(); }, Until::Disabled);
    engine::ui::EventSystem::backKey.Subscribe(*this, [this] { QuitApp(); }, Until::Disabled);
}

// The message box belongs to PopupManager, so a message from this scene would otherwise stay up
// after the scene is gone.
void SignInManager::OnDestroy() { CloseOwnBox(); }

// The address lookup is not awaited, so a sign-in can begin before it answers. Automatic sign-in
// runs only when an earlier server sign-in succeeded and stored the value 1.
void SignInManager::Start() {
    RunTask(LookUpAddress(), "SignInManager.LookUpAddress");
    if (engine::PlayerPrefs::GetInt(kAutoSigninKey, 0) == 1) StartAutoLogin();
    InvokeRepeating("CheckInterstitial", 1.0, 1.0, [this] { CheckInterstitial(); });
    if (auto* web = WebDispatcher::Instance(); web && web->isForeign) {
        if (auto* title = img_title.Get()) {
            title->sprite = title_e;
            title->rectTransform()->localScale.x = 1.15f;
        }
        SetActive(btn_forum, false);
    }
}

void SignInManager::Update() {
    if (auto* bar = progressBar.Get()) bar->SetFillAmount(time10 / 10.0f);
    // The bar moves only after a tap in MultiSelect has set isWannaMulti. Once it passes 10 it
    // stops, and isWait10Sec lets the next tap through without an advertisement.
    if (isWannaMulti) {
        time10 += static_cast<float>(engine::Time::deltaTime) * randomValue;
        if (time10 > 10) {
            isWannaMulti = false;
            isWait10Sec = true;
        }
    }
    // The flag is cleared before acting on it, so one finished advertisement starts at most one
    // check, even when both events set it before this frame.
    if (isEarned) {
        isEarned = false;
        // an advertisement seen here leads on only where the gate would
        if (IsMultiplayerAllowed()) RunSkinCheck();
    }
}

// A loaded interstitial ends the wait early by filling the bar; the next tap on multiplayer can
// then show it.
void SignInManager::CheckInterstitial() {
    if (time10 < 10 && IsInterstitialLoaded()) time10 = 10;
}

// ---- the public address --------------------------------------------------------

std::optional<std::string> SignInManager::PlausibleAddress(std::string_view body) {
    const std::string text = engine::Trim(body);
    if (text.empty() || text.size() > 45) return std::nullopt;
    // inet_pton writes 4 bytes for AF_INET and 16 for AF_INET6, so this buffer holds either. Only
    // the return value is used: 1 means that the text is a valid address of that family.
    unsigned char buffer[16];
    if (inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1) return text;
    return std::nullopt;
}

// Failure is silent: ip keeps its value and sign-in goes on without the address. On success the
// country code is appended directly, with no separator.
engine::Task<void> SignInManager::LookUpAddress() {
    auto answer = co_await net::Get(MurvaleCommon::GameSettings::Get().AddressLookupUrl());
    if (answer.status != 200) co_return;
    if (auto address = PlausibleAddress(answer.body)) ip = *address + sdk::Sdk().GetCountryCode();
}

// ---- platform sign-in ------------------------------------------------------------

void SignInManager::SetSignInUsable(bool usable) {
    if (auto* button = signInBtn.Get()) button->interactable = usable;
}

void SignInManager::SignInEnded() {
    signingIn_ = false;
    SetSignInUsable(true);
}

// isAutoLogin stops a second automatic sign-in. It is cleared again when the platform refuses or
// the server attempts run out, so that the button can start another.
void SignInManager::StartAutoLogin() {
    if (isAutoLogin) return;
    isAutoLogin = true;
    signingIn_ = true;
    SetSignInUsable(false);
    // The platform may answer after this component is gone, so the callback holds a reference that
    // it tests instead of a bare this.
    auto self = SelfRef<SignInManager>();
    sdk::Sdk().SignInAutomatically([self](const sdk::Result& result, const sdk::PlayerInfo& player) {
        if (auto* me = self.Get()) me->OnAutoSignIn(result, player);
    });
}

// Success needs both the flag and the result code. A player id of 0 means that no player is named;
// the "already signed in" case then asks the platform for its player before giving up.
void SignInManager::OnAutoSignIn(const sdk::Result& result, const sdk::PlayerInfo& player) {
    if (result.success && result.resultCode == sdk::results::Success.value) {
        RunTask(ServerSignIn(player), "SignInManager.ServerSignIn");
        return;
    }
    if (result.resultCode == sdk::results::AlreadySignedIn.value) {
        // the platform has a player already: go on with it when it names one
        auto signedIn = player.playerId != 0 ? std::optional<sdk::PlayerInfo>(player) : sdk::Sdk().GetPlayerInfo();
        if (signedIn && signedIn->playerId != 0) {
            RunTask(ServerSignIn(*signedIn), "SignInManager.ServerSignIn");
            return;
        }
    }
    SignInEnded();
    isAutoLogin = false;  // the sign-in button may start a new one
    if (result.resultCode == sdk::results::AlreadySignedIn.value) {
        Show(Murvale::SignInSceneText[15]);
        return;
    }
    Show(Murvale::SignInSceneText[0] + "\nAutoSign\n" + result.errorName + "\n" + result.resultName);
}

// Where the platform can sign in by itself, no window opens and the automatic path is taken.
// signingIn_ drops taps while a sign-in of either kind is running.
void SignInManager::OpenPlatformSignIn() {
    if (signingIn_) return;
    if (sdk::Sdk().CanSignInAutomatically()) {
        Show(Murvale::SignInSceneText[15]);
        StartAutoLogin();
        return;
    }
    signingIn_ = true;
    SetSignInUsable(false);
    auto self = SelfRef<SignInManager>();
    sdk::Sdk().ShowSignInWindow([self](const sdk::Result& result, const sdk::PlayerInfo& player) {
        if (auto* me = self.Get()) me->OnWindowSignIn(result, player);
    });
}

void SignInManager::OnWindowSignIn(const sdk::Result& result, const sdk::PlayerInfo& player) {
    if (result.success) {
        RunTask(ServerSignIn(player), "SignInManager.ServerSignIn");
        return;
    }
    SignInEnded();
    // A sign-in already under way on the platform's side gets a text asking for patience instead
    // of the failure message with its error names.
    if (result.errorName == sdk::errors::InProgress.name) {
        Show(std::string(kInProgressText));
        return;
    }
    Show(Murvale::SignInSceneText[0] + "\nShowSign\n" + result.errorName + "\n" + result.resultName);
}

void SignInManager::LogoutPlatform() { sdk::Sdk().SignOut({}); }

// ---- server sign-in and the account --------------------------------------------------

engine::Task<void> SignInManager::ServerSignIn(sdk::PlayerInfo player) {
    // The player is a by-value parameter because the platform's reference may be gone once the
    // coroutine waits. The body is built once, so retries send the same address even if the lookup
    // answers in between.
    SignInC body;
    body.platformid = std::to_string(player.playerId);
    body.lanip = ip;  // "" while the address lookup has not answered
    body.token = player.signinToken;
    const std::string json = json::WriteSimple(body);
    std::string why = std::string(kNoAnswerText);
    for (int attempt = 1;; ++attempt) {
        auto* web = WebDispatcher::Instance();
        if (!web) {
            engine::Log::Error("SignInManager: no server access");
            break;
        }
        auto answer = co_await web->PostJson(":7003/signin", json);
        // A fresh id for each attempt, so nothing read from a refused answer carries over to the
        // next one.
        TempID id;
        // Fetched again because the dispatcher may have gone away during the wait.
        web = WebDispatcher::Instance();
        const bool read = answer.status == 200 && IsSignInAnswer(answer.body, id);
        if (web && read) {
            engine::PlayerPrefs::SetInt(kAutoSigninKey, 1);
            // a server that hands out no session token sees no header
            web->SetSessionToken(id.token);
            CloseOwnBox();  // "signing in" and "trying again" are over
            co_await AccountLoad(id.id);
            co_return;
        }
        // Overwritten on each failed attempt, so the final message names the last failure. Status
        // 0 stands for no answer at all.
        why = answer.status == 0     ? std::string(kNoAnswerText)
              : answer.status == 200 ? std::string(kUnreadableAnswerText)
                                     : "HTTP " + std::to_string(answer.status);
        // Tested before the notice and the delay, so the last failure is reported at once. The
        // notice names the coming attempt, hence attempt + 1.
        if (attempt >= kSignInAttempts) break;
        Show(engine::Format(kRetryingText, attempt + 1, kSignInAttempts));
        co_await engine::Delay(kSignInRetrySeconds);
    }
    engine::Log::Warning("SignInManager: the server sign-in failed " + std::to_string(kSignInAttempts) +
                         " times (" + why + ")");
    isAutoLogin = false;
    SignInEnded();
    Show(Murvale::SignInSceneText[0] + "\n(" + why + ")");
}

void SignInManager::LoadAccount(int64_t userId) { RunTask(AccountLoad(userId), "SignInManager.AccountLoad"); }

// Reached after a server sign-in, after a registration and after a cancelled deletion. The sign-in
// button is released as soon as the answer is there, whatever it holds.
engine::Task<void> SignInManager::AccountLoad(int64_t userId) {
    auto answer = co_await Murvale::GetAccountData(userId);
    SignInEnded();
    auto* user = UserData::Instance();
    if (answer.status != 200 || !user) co_return;
    MurvaleCommon::AccountInfo info;
    if (auto read = json::ReadSimple(answer.body, info); !read.ok) {
        engine::Log::Error("SignInManager: unreadable account: " + read.error);
        co_return;
    }
    // Checked before anything is stored, so an answer for another user leaves the account in
    // UserData untouched.
    if (info.Id != userId) {
        engine::Log::Error("SignInManager: the account answer is not the account of user " + std::to_string(userId));
        co_return;
    }
    user->info = std::move(info);
    const auto& account = user->info;
    // Tested before the nickname: an account waiting for deletion gets the notice even when it has
    // no nickname, and its version check does not start.
    if (!account.DeleteDt.empty()) {
        SetActive(afterSignin, true);
        ShowDeletionNotice(account.DeleteDt);
        co_return;
    }
    if (account.NickName.empty()) {
        // The account can be loaded again while the Register scene is open; the test keeps a
        // second copy from being stacked on it.
        if (!engine::SceneManager::IsLoaded(scenes::Register))
            engine::SceneManager::LoadScene(scenes::Register, engine::LoadSceneMode::Additive);
        co_return;
    }
    SetActive(afterSignin, true);
    Murvale::GetUserConFuncList();
    // An exception from the news popup is only logged, so the welcome text and the version check
    // still follow.
    try {
        sdk::Sdk().ShowNewsPopup(promotionType, isForced, {});
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SignInManager: news popup: ") + e.what());
    }
    // Escaped so that markup typed into a nickname is shown as plain characters and does not
    // format the label.
    SetText(welcomeText, engine::Format(Murvale::SignInSceneText[9], engine::ui::EscapeRichText(account.NickName)));
    RunTask(CheckVersion(), "SignInManager.CheckVersion");
}

// ---- version check -----------------------------------------------------------------

std::optional<std::vector<std::int64_t>> SignInManager::ParseVersion(std::string_view text) {
    // Accepts digits separated by dots, after removing outer space, a UTF-8 byte order mark and
    // one pair of double quotes, in that order. "1.10" gives {1, 10}; an empty text, "1..2", "1."
    // and "v1" give nothing.
    std::string s = engine::Trim(text);
    if (s.starts_with("\xEF\xBB\xBF")) s = engine::Trim(std::string_view(s).substr(3));
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = engine::Trim(std::string_view(s).substr(1, s.size() - 2));
    std::vector<std::int64_t> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = s.find('.', start);
        const std::string_view part = std::string_view(s).substr(start, dot == std::string::npos ? dot : dot - start);
        // Eighteen digits at most keep the sum below within 64 bits, whose largest signed value
        // has nineteen.
        if (part.empty() || part.size() > 18) return std::nullopt;
        std::int64_t value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        parts.push_back(value);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Compares number by number, with missing parts read as 0: {1, 2} equals {1, 2, 0}, and {1, 10} is
// above {1, 9}, which a text comparison would reverse.
int SignInManager::CompareVersions(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::int64_t x = i < a.size() ? a[i] : 0;
        const std::int64_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

engine::Task<void> SignInManager::CheckVersion() {
    auto answer = co_await net::Get(MurvaleCommon::GameSettings::Get().VersionTableUrl());
    const auto remote = answer.status == 200 ? ParseVersion(answer.body) : std::nullopt;
    const auto local = ParseVersion(engine::Application::version);
    if (!remote || !local) {
        co_await ShowAndWait(Murvale::SignInSceneText[0] + "\nVersionCheck");
        co_return;
    }
    // A remote version of 0, or 0.0, is a special value: it shows its own text and leaves
    // multiplayer closed, whatever the local version is.
    if (CompareVersions(*remote, {0}) == 0) {
        SetText(versionCheckText, Murvale::SignInSceneText[2]);
        co_return;
    }
    // Only a higher remote version stops here; an app equal to or newer than the table passes.
    if (CompareVersions(*remote, *local) > 0) {
        co_await ShowAndWait(Murvale::SignInSceneText[3]);
        co_return;
    }
    // Asked again because the account may have changed during the request.
    if (IsDeletionPending()) co_return;
    versionPassed_ = true;
    if (auto* button = multiBtn.Get()) button->interactable = true;
}

// ---- account deletion ----------------------------------------------------------------

void SignInManager::ShowDeletionNotice(const std::string& deleteDt) {
    SetText(welcomeText, Murvale::SignInSceneText[10]);
    // Stays 0 when the date cannot be read. Otherwise the fraction is cut off, so 90.7 minutes
    // left are shown as 90.
    long long minutes = 0;
    if (auto due = engine::DateTime::ParseIso8601(deleteDt, 0))
        minutes = static_cast<long long>((*due - engine::Clock::UtcNow()).TotalMinutes());
    else
        engine::Log::Warning("SignInManager: unreadable deletion date");
    SetText(txt_deleteNotice, engine::Format(Murvale::SignInSceneText[12], minutes));
    SetText(txt_CancelDelete, Murvale::SignInSceneText[14]);
    SetActive(deletePanel, true);
}

void SignInManager::RequestCancelDelete() { RunTask(CancelDelete(UserData::OwnId()), "SignInManager.CancelDelete"); }

engine::Task<void> SignInManager::CancelDelete(int64_t userId) {
    auto* web = WebDispatcher::Instance();
    if (!web) co_return;
    auto answer = co_await web->PostJson(":7004/userdeletecancel", json::WriteSimple(TempUserID{userId}));
    if (answer.status != 200) {
        Show(Murvale::commonErrorText[0]);
        co_return;
    }
    Show(Murvale::SignInSceneText[13]);
    SetActive(deletePanel, false);
    // the account without its deletion date opens the way to multiplayer
    co_await AccountLoad(userId);
}

void SignInManager::DeletePassData() {
    auto* web = WebDispatcher::Instance();
    if (!web) return;
    RunTask(engine::Discard(web->PostJson(":7004/deluserpass", json::WriteSimple(TempUserID{UserData::OwnId()}))),
            "SignInManager.DeletePassData");
}

bool SignInManager::IsDeletionPending() const {
    auto* user = UserData::Instance();
    return user && !user->info.DeleteDt.empty();
}

// Update asks this because an advertisement can also be started by LoadRewardAD, without going
// through MultiSelect. The deletion is read from the current account on each call, so a reloaded
// account counts at once.
bool SignInManager::IsMultiplayerAllowed() const { return versionPassed_ && !IsDeletionPending(); }

// ---- the multiplayer gate ---------------------------------------------------------------

bool SignInManager::IsInterstitialLoaded() const {
    auto* ads = AdManager::Instance();
    return ads && ads->adInterstitial && ads->adInterstitial->IsLoaded();
}

// The order of the tests sets the priority: a pending deletion stops everyone, an ad pass goes
// straight to the lobby, the global server goes to the skin check, and only then do the
// interstitial and the waiting bar matter.
void SignInManager::MultiSelect() {
    try {
        // a tap that reaches the button while the interstitial is up changes nothing
        if (auto* ads = AdManager::Instance(); ads && ads->IsInterstitialShowing()) return;
        if (IsDeletionPending()) {
            Show(Murvale::SignInSceneText[11]);
            return;
        }
        if (Murvale::IsAdPass()) {
            engine::SceneManager::LoadScene(scenes::Multi_Lobby);
            return;
        }
        if (auto* web = WebDispatcher::Instance(); web && web->urlIndex == kGlobalServerIndex) {
            RunSkinCheck();
            return;
        }
        if (IsInterstitialLoaded()) {
            // Instance() needs no test here, since IsInterstitialLoaded has just returned true and
            // does so only with an AdManager.
            AdManager::Instance()->ShowInterstitial();
            return;
        }
        if (isWait10Sec) {
            // Drops an advertisement result still waiting for Update, which would otherwise ask
            // for the same check.
            isEarned = false;
            RunSkinCheck();
            return;
        }
        if (isWannaMulti && time10 > 1) {
            // The percentage is kept a little under the real one: time10 at 6 gives 60 less 1 to
            // 5, so 55 to 59. Above 1 unit the result stays positive.
            const float shown = time10 * 10 - engine::Random::Range(1.0f, 5.0f);
            Show(Murvale::SignInSceneText[1] + "\n" + engine::FormatFixed(shown, 1) + "%");
        } else {
            Show(Murvale::SingleSceneText[0]);
        }
        // The first tap that gets this far starts the bar; later taps only report its progress.
        isWannaMulti = true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SignInManager.MultiSelect: ") + e.what());
        Show(std::string(kUnexpectedErrorText));
    }
}

void SignInManager::AfterAD() { isEarned = true; }

void SignInManager::RunSkinCheck() {
    if (skinCheckRunning_) return;
    skinCheckRunning_ = true;
    RunTask(SkinCheck(), "SignInManager.SkinCheck");
}

engine::Task<void> SignInManager::SkinCheck() {
    auto answer = co_await Murvale::GetUserSkinData(UserData::OwnId());
    // Cleared before the status is looked at, so a failed check can be repeated by another tap.
    skinCheckRunning_ = false;
    if (answer.status != 200) {
        Show("Skin\n" + Murvale::commonErrorText[1]);
        co_return;
    }
    // An empty JSON list means that the player has no skin data yet and goes to the initial
    // setting first; another body leads to the lobby.
    engine::SceneManager::LoadScene(engine::Trim(answer.body) == "[]" ? scenes::Multi_InitSetting : scenes::Multi_Lobby);
}

// ---- the other buttons -------------------------------------------------------------------

void SignInManager::SingleSelect() { engine::SceneManager::LoadScene(scenes::Single); }

void SignInManager::LoadRewardAD() {
    if (auto* ads = AdManager::Instance()) ads->ShowRewarded(false);
}

void SignInManager::UpdatePromotion() {
    auto self = SelfRef<SignInManager>();
    // The result is ignored: the popup opens whether or not the refresh succeeded.
    sdk::Sdk().RefreshPromotions([self](const sdk::Result&) {
        if (auto* me = self.Get()) sdk::Sdk().ShowNewsPopup(me->promotionType, me->isForced, {});
    });
}

void SignInManager::OpenForum() { MurvaleCommon::CommonPlatformFunction::OpenForum(); }

void SignInManager::ReadyToEE() {
    auto* web = WebDispatcher::Instance();
    if (!web || !web->isForeign) return;
    // Taps one to nine return here and the tenth opens the panel. The count then restarts, so
    // opening it again takes ten more.
    if (++eeCount < kTapsToRegionSwitch) return;
    eeCount = 0;
    SetActive(go_serverChange, true);
}

void SignInManager::ChangeServerToKR() {
    const auto* input = if_serverChange.Get();
    const std::string typed = input ? input->text() : std::string();
    if (typed != MurvaleCommon::GameSettings::Get().regionSwitchPassPhrase) {
        Show(std::string(kWrongPassPhraseText));
        return;
    }
    // Only the stored region changes; the running game keeps its server, which is why the text
    // asks for a restart.
    engine::PlayerPrefs::SetString(kRegionKey, "KR");
    Show(std::string(kRegionChangedText));
}

void SignInManager::QuitApp() { engine::Application::Quit(); }

// ---- helpers ---------------------------------------------------------------------------

void SignInManager::Show(const std::string& message) {
    if (auto* popup = PopupManager::Instance()) {
        popup->PopupPanelOn(message, false);
        shownText_ = message;
    } else {
        engine::Log::Error("SignInManager: no message box");
    }
}

engine::Task<void> SignInManager::ShowAndWait(std::string message) {
    auto* popup = PopupManager::Instance();
    if (!popup) {
        engine::Log::Error("SignInManager: no message box");
        co_return;
    }
    // Set before waiting, so the box can still be recognised and closed if the scene is destroyed
    // while it is up.
    shownText_ = message;
    co_await popup->ShowAndWait(message);
}

// The box is shared, so it is closed only while it still shows the text this scene put there; a
// message from elsewhere stays up.
void SignInManager::CloseOwnBox() {
    auto* popup = PopupManager::Instance();
    if (popup && popup->IsShown() && popup->popupText && popup->popupText->text == shownText_) popup->PopupPanelClear();
    shownText_.clear();
}

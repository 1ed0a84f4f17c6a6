/*
 * Builds each request from url, an order and the session headers, and sends it through net::Send.
 * SetURL has to run before the first request, since it fills both addresses. Get and PostJson hand
 * the result back as a task, while Post runs as a routine and reports through a callback. Awake
 * registers the dispatcher that the static calls reach, and a 401 given to PrintError leads back
 * to the first scene, where the sockets can be dropped with CloseSockets.
 */
#include "0.Common/WebDispatcher.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "0.Common/Common.h"
#include "0.Common/PopupManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "net/WebSocket.h"

const std::string_view WebDispatcher::kExpiredLoginText =
    "연결이 만료됐습니다.\n로그인부터 다시 해주셔야 정상적으로\n게임이 진행됩니다.\n첫 화면으로 돌아갑니다.";
const std::string_view WebDispatcher::kGenericErrorText =
    "에러가 발생했습니다.\n캡쳐해서 개발자에게 제보해주시면\n개선하도록 하겠습니다.\n";

namespace {

constexpr const char* kJsonContentType = "application/json";

// Both parameters are taken by value because the coroutine goes on after PostJson has returned.
// The result passes through unchanged, so the caller still has to check the status.
engine::Task<net::HttpResult> LogFailure(engine::Task<net::HttpResult> request, std::string order) {
    auto result = co_await std::move(request);
    if (result.status != 200) {
        const std::string what = result.status == WebDispatcher::kNoStatus
                                     ? std::string("no HTTP answer")
                                     : "HTTP " + std::to_string(result.status);
        engine::Log::Error("PostJson " + engine::RedactUrl(order) + ": " + what);
    }
    co_return result;
}

// The coroutine owns the request and the callback until the answer comes. An empty callback is
// allowed and drops the result.
engine::Task<void> PostRoutine(net::HttpRequest request, WebDispatcher::FormCallback callback) {
    auto result = co_await net::Send(std::move(request));
    if (callback) callback(result.status, result.body);
}

}  // namespace

WebDispatcher* WebDispatcher::Instance() { return engine::KeptOrFound(instance_); }

void WebDispatcher::Awake() {
    engine::Application::targetFrameRate = 60;
    if (auto* kept = instance_.Get(); kept && kept != this) {
        // the start-up scene loaded again: the first dispatcher stays
        engine::GameObject::Destroy(&gameObject());
        // Leaves before instance_ is touched, so static calls go on reaching the kept dispatcher
        // with its addresses, sockets and token.
        return;
    }
    instance_ = SelfRef<WebDispatcher>();
    engine::GameObject::DontDestroyOnLoad(&gameObject());
}

net::HttpRequest WebDispatcher::Request(std::string method, std::string_view order) const {
    net::HttpRequest request;
    request.method = std::move(method);
    // Plain joining: an order may start with a port, as ":7005/language" does, so url has to end
    // right after the host.
    request.url = url + std::string(order);
    request.headers = SessionHeaders();
    return request;
}

engine::Task<net::HttpResult> WebDispatcher::Get(std::string_view order) const {
    return net::Send(Request("GET", order));
}

engine::Task<net::HttpResult> WebDispatcher::GetThroughInstance(std::string order) {
    auto* web = Instance();
    if (!web) {
        engine::Log::Error("WebDispatcher: no server access for " + engine::RedactUrl(order));
        co_return net::HttpResult{kNoStatus, ""};
    }
    // Get takes a view; `order` lives in this coroutine's frame until the answer is back.
    co_return co_await web->Get(order);
}

engine::Task<net::HttpResult> WebDispatcher::PostJson(std::string_view order, std::string json) const {
    auto request = Request("POST", order);
    request.body = std::move(json);
    request.contentType = kJsonContentType;
    // The order is copied into a string, as the caller's view may be gone by the time a failure is
    // logged.
    return LogFailure(net::Send(std::move(request)), std::string(order));
}

void WebDispatcher::Post(std::string_view order, net::Form form, FormCallback callback) {
    auto request = Request("POST", order);
    request.body = form.Encode();
    request.contentType = net::kFormContentType;
    StartRoutine(PostRoutine(std::move(request), std::move(callback)), "WebDispatcher.Post");
}

std::string WebDispatcher::ErrorText(long errorCode, std::string_view errorMessage) {
    // For 401 the server's own message is not shown. Any other code, say 500, puts "500" on a line
    // of its own, followed by the shortened message.
    if (errorCode == 401) return std::string(kExpiredLoginText);
    return std::string(kGenericErrorText) + std::to_string(errorCode) + "\n" +
           engine::Utf16Cut(errorMessage, kErrorMessageLimit);
}

void WebDispatcher::PrintError(long errorCode, std::string_view errorMessage) {
    // the message box's OK actions are left as the caller set them
    if (auto* popup = PopupManager::Instance())
        popup->PopupPanelOn(ErrorText(errorCode, errorMessage), false);
    else
        engine::Log::Error("PrintError " + std::to_string(errorCode) + ": no message box");
    // Runs whether or not a message box was there, and does not wait for its OK.
    if (errorCode == 401) Invoke("GoToSignInScene", MurvaleCommon::Common::sec1, [this] { GoToSignInScene(); });
}

void WebDispatcher::SetURL(std::string value, bool isTest) {
    url = std::move(value);
    const auto slashes = url.find("//");
    const std::string host = slashes == std::string::npos ? url : url.substr(slashes + 2);
    socketURL = (isTest ? "ws://" : "wss://") + host;
}

void WebDispatcher::GoToSignInScene() { engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single); }

void WebDispatcher::CloseSockets() {
    for (auto* socket : {&lobbyWebSocket, &ingameWebSocket}) {
        if (auto& s = *socket) {
            // Detached before closing, so that the close itself cannot call a handler. Another
            // owner of the shared pointer may keep the socket object alive after the reset.
            s->DetachHandlers();
            s->Close();
        }
        socket->reset();
    }
}

bool WebDispatcher::IsSessionToken(std::string_view token) {
    if (token.empty() || token.size() > kSessionTokenLimit) return false;
    // Finds where the closing "=" signs begin: in "ab==" it is 1, so the first two characters are
    // checked. "a=b" fails because "=" is not among the allowed characters, and "==" alone is
    // refused on the next line.
    const std::size_t padding = token.find_last_not_of('=');
    if (padding == std::string_view::npos) return false;
    return std::all_of(token.begin(), token.begin() + static_cast<std::ptrdiff_t>(padding) + 1, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' ||
               c == '+' || c == '/';
    });
}

bool WebDispatcher::SetSessionToken(std::string token) {
    // An empty token is accepted and removes the current one. A refused token also removes the
    // current one, so later requests do not go on under the earlier login.
    if (!token.empty() && !IsSessionToken(token)) {
        engine::Log::Error("WebDispatcher: refused a session token that is not a bearer token");
        sessionToken_.clear();
        return false;
    }
    sessionToken_ = std::move(token);
    return true;
}

net::Headers WebDispatcher::SessionHeaders() const {
    // Without a token the header is left out altogether instead of being sent as a bare "Bearer ".
    if (sessionToken_.empty()) return {};
    return {{"Authorization", "Bearer " + sessionToken_}};
}

void WebDispatcher::ConnectSocket(net::WebSocket& socket, const std::string& address) const {
    socket.Connect(address, SessionHeaders());
}

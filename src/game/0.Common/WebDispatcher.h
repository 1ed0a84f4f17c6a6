#pragma once
// The game's one way to the game server: the base and socket addresses of
// the server chosen at start-up, the server index, the lobby and room
// sockets, and the three kinds of request. Kept for the whole run.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Task.h"
#include "net/Http.h"

namespace net {
class WebSocket;
}

class WebDispatcher : public engine::Component {
public:
    // The status of a request that got no HTTP answer.
    static constexpr long kNoStatus = 0;
    // The text after the status in the generic failure message is cut to
    // this many characters (UTF-16 units), so a whole error page does not
    // fill the message box.
    static constexpr int kErrorMessageLimit = 300;

    using FormCallback = std::function<void(long status, const std::string& body)>;

    // Scheme and host, no trailing slash; request address = url + order.
    std::string url;
    // "ws://" or "wss://" + the host of url.
    std::string socketURL;
    bool isForeign = false;
    // -1 until the region is chosen; 0 development, 1 Korean, 2 global.
    int urlIndex = -1;
    // Held only; the lobby and room creation open and close them.
    std::shared_ptr<net::WebSocket> lobbyWebSocket;
    std::shared_ptr<net::WebSocket> ingameWebSocket;

    // The kept dispatcher; when none is kept, the first in the loaded scenes.
    static WebDispatcher* Instance();

    // GET url + order. (status, body) for any answer; (kNoStatus, "") when
    // no HTTP answer came. Never throws for a failed request.
    engine::Task<net::HttpResult> Get(std::string_view order) const;
    // Get through Instance(); without a dispatcher the error log says so and
    // the answer is (kNoStatus, "").
    static engine::Task<net::HttpResult> GetThroughInstance(std::string order);
    // POST url + order with `json` as an application/json body. A failure is
    // written to the error log and handed back as it stands.
    engine::Task<net::HttpResult> PostJson(std::string_view order, std::string json) const;
    // POST url + order with the URL-encoded form, as a frame routine of this
    // component; `callback(status, body)` runs once when it is done.
    void Post(std::string_view order, net::Form form, FormCallback callback);

    // The shared failure message: 401 tells the login expired and restarts
    // from the start-up scene one second later; any other code shows the
    // generic error text with the code and the message.
    void PrintError(long errorCode, std::string_view errorMessage);
    // url = value; socketURL from it, "ws://" when isTest, else "wss://".
    void SetURL(std::string value, bool isTest);
    // Loads the scene of build index 0 as the single scene.
    void GoToSignInScene();
    // Closes the lobby and room sockets that are still open and drops both;
    // their handlers are detached first, so nothing reaches a scene that is
    // going away.
    void CloseSockets();

    // A session token sent as "Authorization: Bearer <token>" with every
    // request of this class and every socket opened through ConnectSocket;
    // "" sends none. Never written to the log. A token that is not one
    // (IsSessionToken) is refused: false, and none is sent.
    bool SetSessionToken(std::string token);
    // The characters of a bearer token (letters, digits, "-._~+/", then any
    // "=") and at most kSessionTokenLimit of them: nothing that could change
    // the header it goes into.
    static bool IsSessionToken(std::string_view token);
    static constexpr std::size_t kSessionTokenLimit = 4096;
    bool HasSessionToken() const { return !sessionToken_.empty(); }
    // The headers that go with each request and socket upgrade (empty
    // without a token).
    net::Headers SessionHeaders() const;
    // Opens `socket` at `address` with the session headers.
    void ConnectSocket(net::WebSocket& socket, const std::string& address) const;

    // The text PrintError shows for a code and message.
    static std::string ErrorText(long errorCode, std::string_view errorMessage);
    static const std::string_view kExpiredLoginText;
    static const std::string_view kGenericErrorText;

    void Awake() override;

private:
    net::HttpRequest Request(std::string method, std::string_view order) const;

    static inline engine::Ref<WebDispatcher> instance_;
    std::string sessionToken_;
};

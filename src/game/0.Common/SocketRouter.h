#pragma once
// Socket texts routed by their code. A controller fills a router with
// code -> (payload record, reader, handler); each text is peeked for its
// code and read again whole as that code's envelope, then handed on.
// Sub-codes route the same way: Sub("CHAT") is a router keyed by the
// payload's code2.
//
// A text with an unknown code, or one that does not read as its code's
// envelope, is dropped with one log line that shows at most a short prefix
// of it. The router belongs to its owner: once the owner is destroyed
// nothing is routed and an attached socket's texts are ignored.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "0.Common/Payloads.h"
#include "engine/Object.h"

namespace net {
class WebSocket;
}

namespace MurvaleCommon {

class SocketRouter {
public:
    // `name` starts its log lines ("lobby", "room").
    SocketRouter(engine::Component& owner, std::string name);
    // attached sockets refer to this one router
    SocketRouter(const SocketRouter&) = delete;
    SocketRouter& operator=(const SocketRouter&) = delete;

    // Messages of `code` read whole as WebSocketBase<T> with `reader`.
    template <class T, class Handler>
    SocketRouter& On(std::string code, json::Mode reader, Handler handler) {
        routes_[std::move(code)] = [reader, handler = std::move(handler)](std::string_view text) mutable {
            auto envelope = ReadEnvelope<T>(text, reader);
            if (!envelope) return Outcome::Malformed;
            handler(std::move(*envelope));
            return Outcome::Handled;
        };
        return *this;
    }
    // Messages of `code` whose payload is not read: the handler gets the head.
    SocketRouter& On(std::string code, std::function<void(const WebSocketHead&)> handler);
    // Every code not listed, read as WebSocketBase<T>.
    template <class T, class Handler>
    SocketRouter& OnOther(json::Mode reader, Handler handler) {
        On<T>(std::string(kOther), reader, std::move(handler));
        return *this;
    }
    // The router of the sub-codes (payload.code2) of `code`, made on first use.
    SocketRouter& Sub(const std::string& code);

    // Routes one text; false when it was dropped.
    bool Route(std::string_view text);
    // The socket's texts go through this router while it and its owner live.
    void Attach(net::WebSocket& socket);

    // How a dropped text shows in the log: at most this many bytes of it.
    static constexpr std::size_t kLoggedPrefix = 24;

private:
    static constexpr std::string_view kOther = "\x01other";
    SocketRouter(engine::Component& owner, std::string name, bool bySubCode);
    enum class Outcome { Handled, Malformed, Dropped /* and logged by a sub-router */ };
    using RouteFn = std::function<Outcome(std::string_view text)>;
    void Drop(std::string_view why, std::string_view text) const;

    engine::Ref<engine::Component> owner_;
    std::string name_;
    bool bySubCode_ = false;
    std::map<std::string, RouteFn, std::less<>> routes_;
    std::map<std::string, std::unique_ptr<SocketRouter>, std::less<>> subs_;
    // what an attached socket holds: empty once the router is gone
    std::shared_ptr<SocketRouter*> self_ = std::make_shared<SocketRouter*>(this);
};

}  // namespace MurvaleCommon

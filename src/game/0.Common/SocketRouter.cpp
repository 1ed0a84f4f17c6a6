/*
 * Dispatches incoming socket texts to handlers by the code in their envelope, or by sub-code
 * inside a nested router. On and Sub fill the route table, Attach feeds a socket's messages into
 * Route, and Route returns true only when a route handled the text. Texts without a usable route
 * are logged and dropped; once the owner is gone they are ignored silently.
 */
#include "0.Common/SocketRouter.h"

#include "engine/Log.h"
#include "net/WebSocket.h"

namespace MurvaleCommon {

namespace {

// The start of a text for a log line: whole code points, control characters
// shown as '?', so a hostile text cannot break the log's lines.
std::string Prefix(std::string_view text, std::size_t limit) {
    // A cut inside a character steps back to its first byte: with limit 4 and two three-byte
    // characters, end goes from 4 to 3 and one whole character stays.
    std::size_t end = std::min(text.size(), limit);
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    std::string out;
    for (char c : text.substr(0, end)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    if (end < text.size()) out += "...";
    return out;
}

}  // namespace

SocketRouter::SocketRouter(engine::Component& owner, std::string name) : SocketRouter(owner, std::move(name), false) {}

SocketRouter::SocketRouter(engine::Component& owner, std::string name, bool bySubCode)
    : owner_(owner.SelfRef<engine::Component>()), name_(std::move(name)), bySubCode_(bySubCode) {}

// A later call for the same code replaces its route; an empty handler still counts as handled.
SocketRouter& SocketRouter::On(std::string code, std::function<void(const WebSocketHead&)> handler) {
    routes_[std::move(code)] = [handler = std::move(handler)](std::string_view text) {
        auto head = PeekHead(text);
        if (!head) return Outcome::Malformed;
        if (handler) handler(*head);
        return Outcome::Handled;
    };
    return *this;
}

SocketRouter& SocketRouter::Sub(const std::string& code) {
    // Asking again for a code returns the same nested router, so its routes add up.
    auto& sub = subs_[code];
    if (!sub) {
        auto* owner = owner_.Get();
        // a router is only made by a live owner, and so are its subs
        sub.reset(new SocketRouter(*owner, name_ + " " + code, true));
    }
    routes_.erase(code);
    SocketRouter* nested = sub.get();
    // The nested router logs its own drops, so Dropped, unlike Malformed, adds no second warning
    // in the parent.
    routes_[code] = [nested](std::string_view text) { return nested->Route(text) ? Outcome::Handled : Outcome::Dropped; };
    return *sub;
}

bool SocketRouter::Route(std::string_view text) {
    auto* owner = owner_.Get();
    if (!owner || engine::IsMarkedForDestruction(*owner)) return false;  // its handlers would call into a dead controller
    std::string key;
    if (bySubCode_) {
        auto code2 = PeekCode2(text);
        if (!code2) {
            Drop("no sub-code", text);
            return false;
        }
        key = std::move(*code2);
    } else {
        auto head = PeekHead(text);
        if (!head) {
            Drop("not an envelope", text);
            return false;
        }
        key = std::move(head->code);
    }
    auto it = routes_.find(key);
    // An unknown sub-code falls back to the nested router's own kOther, not the parent's.
    if (it == routes_.end()) it = routes_.find(kOther);
    if (it == routes_.end()) {
        Drop("unknown code", text);
        return false;
    }
    // a handler may replace routes: run a copy
    auto route = it->second;
    const Outcome outcome = route(text);
    if (outcome == Outcome::Malformed) Drop("does not read as its code's envelope", text);
    return outcome == Outcome::Handled;
}

void SocketRouter::Attach(net::WebSocket& socket) {
    // The socket may outlive the router: the weak handle no longer locks once self_ is released,
    // so late messages are ignored.
    std::weak_ptr<SocketRouter*> weak = self_;
    socket.OnMessage = [weak](const std::string& text) {
        if (auto self = weak.lock()) (*self)->Route(text);
    };
}

void SocketRouter::Drop(std::string_view why, std::string_view text) const {
    engine::Log::Warning(name_ + ": dropped a message (" + std::string(why) + "): " + Prefix(text, kLoggedPrefix));
}

}  // namespace MurvaleCommon

#pragma once
// A WebSocket client whose callbacks run on the frame loop, in arrival order.
//
// Per connection (one Connect) the callbacks are: OnOpen once it is open;
// OnMessage for every text received; OnError when it fails (a refused
// upgrade gives the HTTP status of the refusal, anything else 0); and OnClose
// exactly once at the end: the peer's close code and reason after a clean
// close, 1006 after a dropped connection or a failed connect (which reports
// OnError first), 1006 too when Close() ends a connect still under way.
// After Close() only OnClose arrives. Destroying the object, or calling
// Connect again, closes the current connection and drops its callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/Net.h"

namespace net {

enum class SocketState { Closed, Connecting, Open, Closing };

namespace detail {
struct SocketLink;
struct SocketControl;
struct SocketEvent;
}  // namespace detail

class WebSocket {
public:
    WebSocket();
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // ws:// or wss://; the headers go with the upgrade request, after the
    // default headers. URLs are written to the log redacted.
    void Connect(const std::string& url, const Headers& headers = {});
    // Queues a text message; false (and nothing sent) unless open.
    bool Send(const std::string& text);
    // Starts the closing handshake (or ends a connect under way).
    void Close(int code = 1000, const std::string& reason = "");

    SocketState State() const { return state_; }
    bool IsOpen() const { return state_ == SocketState::Open; }
    const std::string& Url() const { return url_; }

    // Empties the four callbacks; the connection stays as it is.
    void DetachHandlers();

    std::function<void()> OnOpen;
    std::function<void(const std::string& text)> OnMessage;
    std::function<void(const std::string& message, long httpStatus)> OnError;
    std::function<void(int code, const std::string& reason)> OnClose;

private:
    friend struct detail::SocketLink;
    void Deliver(std::uint64_t connection, const detail::SocketEvent& event);

    std::shared_ptr<detail::SocketLink> link_;        // the network side sees it weakly
    std::shared_ptr<detail::SocketControl> control_;  // the current connection's network half
    std::uint64_t connection_ = 0;
    SocketState state_ = SocketState::Closed;
    std::string url_;
};

}  // namespace net

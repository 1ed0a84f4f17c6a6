#pragma once
// A WebSocket over AnyStream, as a client or as a server, so that Beast's
// WebSocket code is instantiated once, in AnyWebSocket.cpp, for the net
// layer's sockets and the loopback server's alike. Handlers run on the
// stream's executor; one read and one write may be under way at a time.
#include <boost/asio/any_completion_handler.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/detail/AnyStream.h"

namespace net::detail {

class AnyWebSocket {
public:
    using DoneHandler = AnyStream::DoneHandler;
    using ReadHandler = boost::asio::any_completion_handler<void(boost::system::error_code, std::string)>;
    using Fields = std::vector<std::pair<std::string, std::string>>;

    explicit AnyWebSocket(AnyStream stream);
    ~AnyWebSocket();
    AnyWebSocket(const AnyWebSocket&) = delete;
    AnyWebSocket& operator=(const AnyWebSocket&) = delete;

    AnyStream& next_layer();

    // The largest message a read takes.
    void SetReadLimit(std::size_t bytes);
    // Header fields set on the upgrade request (client) or its answer (server).
    void SetFields(Fields fields);

    // The client's upgrade; `Status()` is then the answer's HTTP status.
    void AsyncHandshake(const std::string& host, const std::string& target, DoneHandler done);
    int Status() const;
    // The server's answer to an upgrade request already read.
    void AsyncAccept(const boost::beast::http::request<boost::beast::http::string_body>& request, DoneHandler done);

    // One whole message.
    void AsyncRead(ReadHandler done);
    // One text message; `text` must stay until done runs.
    void AsyncWrite(std::string_view text, DoneHandler done);
    // The closing handshake with this code and reason (cut to what a frame holds).
    void AsyncClose(int code, std::string_view reason, DoneHandler done);

    // The peer's close frame: its code (0 when it carried none) and reason.
    int CloseCode() const;
    std::string CloseText() const;

    // The error codes a socket's end is told by.
    static bool IsClosed(const boost::system::error_code& ec);
    static bool IsUpgradeDeclined(const boost::system::error_code& ec);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net::detail

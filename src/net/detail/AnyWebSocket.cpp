// The one place where Beast's WebSocket stream is instantiated.
#include "net/detail/AnyWebSocket.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>

namespace net::detail {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

namespace {

// A handler of Beast's own for `done`, whose type-erased executor Beast's
// operations cannot post to.
auto Finish(AnyWebSocket::DoneHandler done) {
    // The handler is move-only and calling it as an rvalue uses it up, so the lambda is mutable
    // and may run only once.
    return [done = std::move(done)](boost::system::error_code ec) mutable { std::move(done)(ec); };
}

}  // namespace

// Lives on the heap so that the pending operations can refer to the buffer and the response at a
// fixed address. An operation under way needs this object alive.
struct AnyWebSocket::Impl {
    explicit Impl(AnyStream stream) : ws(std::move(stream)) {}
    websocket::stream<AnyStream> ws;
    beast::flat_buffer buffer;
    websocket::response_type response;
};

AnyWebSocket::AnyWebSocket(AnyStream stream) : impl_(std::make_unique<Impl>(std::move(stream))) {}
AnyWebSocket::~AnyWebSocket() = default;

AnyStream& AnyWebSocket::next_layer() { return impl_->ws.next_layer(); }

void AnyWebSocket::SetReadLimit(std::size_t bytes) { impl_->ws.read_message_max(bytes); }

// The decorator runs while the upgrade message is being built, so call this before AsyncHandshake
// or AsyncAccept. A name listed twice keeps its last value, since set replaces the field.
void AnyWebSocket::SetFields(Fields fields) {
    // one decorator for both roles: the upgrade request or its answer
    impl_->ws.set_option(websocket::stream_base::decorator([fields = std::move(fields)](auto& message) {
        for (const auto& [name, value] : fields) message.set(name, value);
    }));
}

void AnyWebSocket::AsyncHandshake(const std::string& host, const std::string& target, DoneHandler done) {
    impl_->ws.async_handshake(impl_->response, host, target, Finish(std::move(done)));
}

// The handshake fills the response even when the server declines, so a refusal such as 403 can be
// read here after IsUpgradeDeclined. Before an answer has arrived the number means nothing.
int AnyWebSocket::Status() const { return static_cast<int>(impl_->response.result_int()); }

void AnyWebSocket::AsyncAccept(const beast::http::request<beast::http::string_body>& request, DoneHandler done) {
    impl_->ws.async_accept(request, Finish(std::move(done)));
}

void AnyWebSocket::AsyncRead(ReadHandler done) {
    impl_->ws.async_read(impl_->buffer, [impl = impl_.get(), done = std::move(done)](
                                            boost::system::error_code ec, std::size_t) mutable {
        std::string text;
        if (!ec) text = beast::buffers_to_string(impl->buffer.data());
        // Beast appends to the buffer, so it is emptied after a failure too, and before the
        // handler runs, which may start the next read at once.
        impl->buffer.consume(impl->buffer.size());
        std::move(done)(ec, std::move(text));
    });
}

void AnyWebSocket::AsyncWrite(std::string_view text, DoneHandler done) {
    impl_->ws.text(true);
    impl_->ws.async_write(boost::asio::buffer(text.data(), text.size()),
                          [done = std::move(done)](boost::system::error_code ec, std::size_t) mutable {
                              std::move(done)(ec);
                          });
}

void AnyWebSocket::AsyncClose(int code, std::string_view reason, DoneHandler done) {
    websocket::close_reason frame;
    frame.code = static_cast<std::uint16_t>(code);
    // A control frame holds 125 bytes, two of them the code, so a 200-byte reason keeps its first
    // 123. Assigning more would throw.
    frame.reason.assign(reason.data(), std::min(reason.size(), frame.reason.max_size()));
    impl_->ws.async_close(frame, Finish(std::move(done)));
}

// Filled in when a read meets the peer's close frame, so ask once that read has ended with
// IsClosed.
int AnyWebSocket::CloseCode() const { return impl_->ws.reason().code; }

std::string AnyWebSocket::CloseText() const { return std::string(impl_->ws.reason().reason.c_str()); }

bool AnyWebSocket::IsClosed(const boost::system::error_code& ec) { return ec == websocket::error::closed; }

bool AnyWebSocket::IsUpgradeDeclined(const boost::system::error_code& ec) {
    return ec == websocket::error::upgrade_declined;
}

}  // namespace net::detail

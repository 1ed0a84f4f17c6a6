// The two kinds of connection behind AnyStream: the only place where Asio's
// TLS stream and Beast's teardown for both kinds are instantiated.
#include "net/detail/AnyStream.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

namespace net::detail {
namespace {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using IoHandler = AnyStream::IoHandler;
using DoneHandler = AnyStream::DoneHandler;
using Socket = AnyStream::Socket;

// Plain TCP: reads and writes go to the socket as they are, and the handshake has nothing to do.
class PlainImpl final : public AnyStream::Impl {
public:
    explicit PlainImpl(Socket socket) : socket_(std::move(socket)) {}
    Socket& Lowest() override { return socket_; }
    void* TlsHandle() override { return nullptr; }
    void ReadSome(asio::mutable_buffer buffer, IoHandler handler) override {
        socket_.async_read_some(buffer, std::move(handler));
    }
    void WriteSome(std::vector<asio::const_buffer> buffers, IoHandler handler) override {
        socket_.async_write_some(buffers, std::move(handler));
    }
    void Handshake(AnyStream::HandshakeType, DoneHandler handler) override {
        // Posted, not called directly, so the handler does not run before Handshake returns, just
        // as with the TLS kind.
        asio::post(socket_.get_executor(),
                   [handler = std::move(handler)]() mutable { std::move(handler)(boost::system::error_code{}); });
    }
    void Teardown(boost::beast::role_type role, DoneHandler handler) override {
        using boost::beast::websocket::async_teardown;
        // Binding names the socket's executor for the handler, so the completion runs there.
        async_teardown(role, socket_, asio::bind_executor(socket_.get_executor(), std::move(handler)));
    }

private:
    Socket socket_;
};

// TLS over a socket that stream_ owns. Lowest reaches past TLS to the TCP socket, which Session
// needs for connecting and closing.
class TlsImpl final : public AnyStream::Impl {
public:
    TlsImpl(Socket socket, ssl::context& context) : stream_(std::move(socket), context) {}
    Socket& Lowest() override { return stream_.next_layer(); }
    // The OpenSSL handle, for settings that Asio's stream does not wrap; it stays owned by
    // stream_.
    void* TlsHandle() override { return stream_.native_handle(); }
    void ReadSome(asio::mutable_buffer buffer, IoHandler handler) override {
        stream_.async_read_some(buffer, std::move(handler));
    }
    // TLS writes its first buffer per call anyway
    void WriteSome(std::vector<asio::const_buffer> buffers, IoHandler handler) override {
        asio::const_buffer first;
        for (const auto& b : buffers)
            if (b.size() != 0) {
                // With buffers of 0, 10 and 500 bytes the 10 are offered; the handler gets the
                // count taken, at most 10, and the caller has to write the rest in further calls.
                // Empty ones are skipped because a zero-length write would make no progress while
                // data remains.
                first = b;
                break;
            }
        stream_.async_write_some(first, std::move(handler));
    }
    void Handshake(AnyStream::HandshakeType type, DoneHandler handler) override {
        stream_.async_handshake(type, std::move(handler));
    }
    void Teardown(boost::beast::role_type role, DoneHandler handler) override {
        using boost::beast::websocket::async_teardown;
        async_teardown(role, stream_, asio::bind_executor(stream_.get_executor(), std::move(handler)));
    }

private:
    ssl::stream<Socket> stream_;
};

}  // namespace

AnyStream AnyStream::Plain(Socket socket) { return AnyStream(std::make_unique<PlainImpl>(std::move(socket))); }

// The caller keeps the context alive for the stream; Session does so through tls_.
AnyStream AnyStream::Tls(Socket socket, ssl::context& context) {
    return AnyStream(std::make_unique<TlsImpl>(std::move(socket), context));
}

}  // namespace net::detail

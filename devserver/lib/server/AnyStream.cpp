// The two kinds of connection behind AnyStream: the only place where Asio's
// TLS stream and Beast's teardown for both kinds are instantiated.
#include "server/AnyStream.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

namespace devserver::server {
namespace {

// Hands each call to the TCP socket it owns. The object sits on the heap, so pending operations
// keep a valid socket address while the AnyStream around it is moved.
class PlainImpl final : public AnyStream::Impl {
public:
    explicit PlainImpl(tcp::socket socket) : socket_(std::move(socket)) {}
    asio::any_io_executor Executor() override { return socket_.get_executor(); }
    void ReadSome(asio::mutable_buffer buffer, IoHandler handler) override {
        socket_.async_read_some(buffer, std::move(handler));
    }
    // One call can gather from several buffers and may still write only part of them. The
    // operation copies the list but not the bytes, which must stay valid until the handler runs.
    void WriteSome(std::vector<asio::const_buffer> buffers, IoHandler handler) override {
        socket_.async_write_some(buffers, std::move(handler));
    }
    void Handshake(DoneHandler handler) override {
        // Posted so that the handler never runs inside the caller's own call, as with a real
        // asynchronous handshake.
        asio::post(socket_.get_executor(),
                   [handler = std::move(handler)]() mutable { std::move(handler)(boost::system::error_code{}); });
    }
    void Teardown(boost::beast::role_type role, DoneHandler handler) override {
        using boost::beast::websocket::async_teardown;
        async_teardown(role, socket_, asio::bind_executor(socket_.get_executor(), std::move(handler)));
    }
    void Close() override {
        boost::system::error_code ignored;
        // Errors are dropped because the peer may already be gone. Closing ends pending
        // operations, whose handlers then get an error.
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

private:
    tcp::socket socket_;
};

class TlsImpl final : public AnyStream::Impl {
public:
    TlsImpl(tcp::socket socket, ssl::context& context) : stream_(std::move(socket), context) {}
    asio::any_io_executor Executor() override { return stream_.get_executor(); }
    void ReadSome(asio::mutable_buffer buffer, IoHandler handler) override {
        stream_.async_read_some(buffer, std::move(handler));
    }
    // TLS writes its first buffer per call anyway
    void WriteSome(std::vector<asio::const_buffer> buffers, IoHandler handler) override {
        // Empty buffers are skipped, since a zero-length write would finish without progress. With
        // sizes 0, 120 and 4000, this call offers the 120 bytes and the caller has to send the
        // rest with later calls. If all are empty, the write has length zero.
        asio::const_buffer first;
        for (const auto& b : buffers)
            if (b.size() != 0) {
                first = b;
                break;
            }
        stream_.async_write_some(first, std::move(handler));
    }
    void Handshake(DoneHandler handler) override {
        stream_.async_handshake(ssl::stream_base::server, std::move(handler));
    }
    void Teardown(boost::beast::role_type role, DoneHandler handler) override {
        using boost::beast::websocket::async_teardown;
        async_teardown(role, stream_, asio::bind_executor(stream_.get_executor(), std::move(handler)));
    }
    void Close() override {
        boost::system::error_code ignored;
        // Goes past the TLS layer to the TCP socket, so no close_notify is sent; the orderly end
        // is Teardown.
        stream_.lowest_layer().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.lowest_layer().close(ignored);
    }

private:
    ssl::stream<tcp::socket> stream_;
};

}  // namespace

AnyStream AnyStream::Plain(tcp::socket socket) { return AnyStream(std::make_unique<PlainImpl>(std::move(socket))); }

AnyStream AnyStream::Tls(tcp::socket socket, ssl::context& context) {
    return AnyStream(std::make_unique<TlsImpl>(std::move(socket), context));
}

}  // namespace devserver::server

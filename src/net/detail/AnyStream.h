#pragma once
// A plain or TLS TCP connection behind one type, so that Beast's HTTP and
// WebSocket code is instantiated once for both kinds. The net layer's
// requests and sockets and the loopback test server use it; the stream types
// themselves appear only in AnyStream.cpp.
#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/role.hpp>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace net::detail {

class AnyStream {
public:
    using IoHandler = boost::asio::any_completion_handler<void(boost::system::error_code, std::size_t)>;
    using DoneHandler = boost::asio::any_completion_handler<void(boost::system::error_code)>;
    using Socket = boost::asio::ip::tcp::socket;
    using HandshakeType = boost::asio::ssl::stream_base::handshake_type;

    struct Impl {
        virtual ~Impl() = default;
        virtual Socket& Lowest() = 0;
        virtual void* TlsHandle() = 0;
        virtual void ReadSome(boost::asio::mutable_buffer buffer, IoHandler handler) = 0;
        virtual void WriteSome(std::vector<boost::asio::const_buffer> buffers, IoHandler handler) = 0;
        virtual void Handshake(HandshakeType type, DoneHandler handler) = 0;
        virtual void Teardown(boost::beast::role_type role, DoneHandler handler) = 0;
    };

    static AnyStream Plain(Socket socket);
    static AnyStream Tls(Socket socket, boost::asio::ssl::context& context);

    // The TCP connection underneath: for connecting, and for closing at once.
    Socket& Lowest() { return impl_->Lowest(); }
    // OpenSSL's SSL* of a TLS connection, nullptr for a plain one.
    void* TlsHandle() { return impl_->TlsHandle(); }

    using executor_type = boost::asio::any_io_executor;
    executor_type get_executor() { return Lowest().get_executor(); }

    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        boost::asio::mutable_buffer first;
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers);
             ++it) {
            first = boost::asio::mutable_buffer(*it);
            if (first.size() != 0) break;
        }
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [impl = impl_.get()](auto handler, boost::asio::mutable_buffer buffer) {
                impl->ReadSome(buffer, IoHandler(std::move(handler)));
            },
            token, first);
    }

    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        std::vector<boost::asio::const_buffer> all;
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers);
             ++it)
            all.emplace_back(*it);
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [impl = impl_.get()](auto handler, std::vector<boost::asio::const_buffer> list) {
                impl->WriteSome(std::move(list), IoHandler(std::move(handler)));
            },
            token, std::move(all));
    }

    // The TLS handshake in the given role; a plain connection completes at once.
    template <class Token>
    auto async_handshake(HandshakeType type, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code)>(
            [impl = impl_.get(), type](auto handler) { impl->Handshake(type, DoneHandler(std::move(handler))); },
            token);
    }

    // Shuts both directions and closes the socket, at once.
    void Close() {
        boost::system::error_code ignored;
        Lowest().shutdown(Socket::shutdown_both, ignored);
        Lowest().close(ignored);
    }

    // Beast's customisation points: the closing handshake's end and an
    // immediate close.
    template <class Handler>
    friend void async_teardown(boost::beast::role_type role, AnyStream& stream, Handler&& handler) {
        stream.impl_->Teardown(role, DoneHandler(std::forward<Handler>(handler)));
    }
    friend void teardown(boost::beast::role_type, AnyStream& stream, boost::system::error_code& ec) {
        stream.Close();
        ec = {};
    }
    friend void beast_close_socket(AnyStream& stream) { stream.Close(); }

private:
    explicit AnyStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::unique_ptr<Impl> impl_;
};

}  // namespace net::detail

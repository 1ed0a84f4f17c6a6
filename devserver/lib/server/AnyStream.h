#pragma once
// Private to the loopback server: a plain or TLS connection behind one type,
// so that Beast's HTTP and WebSocket code is instantiated once for both.
// The stream types themselves appear only in AnyStream.cpp.
#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/role.hpp>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "server/IoState.h"

namespace devserver::server {

using IoHandler = asio::any_completion_handler<void(boost::system::error_code, std::size_t)>;
using DoneHandler = asio::any_completion_handler<void(boost::system::error_code)>;

class AnyStream {
public:
    struct Impl {
        virtual ~Impl() = default;
        virtual asio::any_io_executor Executor() = 0;
        virtual void ReadSome(asio::mutable_buffer buffer, IoHandler handler) = 0;
        virtual void WriteSome(std::vector<asio::const_buffer> buffers, IoHandler handler) = 0;
        // The TLS handshake (done at once for a plain connection).
        virtual void Handshake(DoneHandler handler) = 0;
        // The end of a WebSocket's closing handshake, as the server.
        virtual void Teardown(boost::beast::role_type role, DoneHandler handler) = 0;
        // Shuts both directions and closes the socket, at once.
        virtual void Close() = 0;
    };

    static AnyStream Plain(tcp::socket socket);
    static AnyStream Tls(tcp::socket socket, ssl::context& context);

    using executor_type = asio::any_io_executor;
    executor_type get_executor() { return impl_->Executor(); }

    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        asio::mutable_buffer first;
        for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers); ++it) {
            first = asio::mutable_buffer(*it);
            if (first.size() != 0) break;
        }
        return asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [impl = impl_.get()](auto handler, asio::mutable_buffer buffer) {
                impl->ReadSome(buffer, IoHandler(std::move(handler)));
            },
            token, first);
    }

    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        std::vector<asio::const_buffer> all;
        for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers); ++it)
            all.emplace_back(*it);
        return asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [impl = impl_.get()](auto handler, std::vector<asio::const_buffer> list) {
                impl->WriteSome(std::move(list), IoHandler(std::move(handler)));
            },
            token, std::move(all));
    }

    template <class Token>
    auto async_handshake(Token&& token) {
        return asio::async_initiate<Token, void(boost::system::error_code)>(
            [impl = impl_.get()](auto handler) { impl->Handshake(DoneHandler(std::move(handler))); }, token);
    }

    void Close() { impl_->Close(); }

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

}  // namespace devserver::server

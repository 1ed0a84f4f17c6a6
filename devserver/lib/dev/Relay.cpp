/*
 * Listens on a list of ports and copies bytes between each accepted connection and the same port
 * of a target address. An accepted socket becomes a Pipe, which connects to the target and then
 * runs two independent read-write loops, one per direction. Handlers run on the single thread
 * started by the constructor, so pipes and acceptors need no locks. Pending handlers own their
 * Pipe, which disappears once the last of them is done.
 */
#include "dev/Relay.h"

#include <array>
#include <boost/asio.hpp>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/Log.h"

namespace devserver::dev {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// One relayed connection: two sockets, one buffer per direction. A direction
// that reaches its end shuts the other side's sending half, so half-closed
// connections behave as they would without the relay.
class Pipe : public std::enable_shared_from_this<Pipe> {
public:
    Pipe(tcp::socket client, tcp::endpoint target)
        : client_(std::move(client)), upstream_(client_.get_executor()), target_(target) {}

    void Start() {
        // The handlers hold this pointer, which keeps the Pipe alive between events. It requires
        // an object already owned by a shared_ptr, so Start cannot be called from the constructor.
        auto self = shared_from_this();
        upstream_.async_connect(target_, [self](boost::system::error_code ec) {
            if (ec) return self->Close();
            self->Pump(self->client_, self->upstream_, self->toUpstream_);
            self->Pump(self->upstream_, self->client_, self->toClient_);
        });
    }

private:
    using Buffer = std::array<char, 16 * 1024>;

    // A direction reads again only after its last chunk is written, so the buffer is not
    // overwritten while in use and a slow receiver slows the sender down.
    void Pump(tcp::socket& from, tcp::socket& to, Buffer& buffer) {
        auto self = shared_from_this();
        from.async_read_some(asio::buffer(buffer), [self, &from, &to, &buffer](boost::system::error_code ec,
                                                                              std::size_t n) {
            if (ec) {
                // End of file only means this side has finished sending, so the other direction
                // may go on; other errors end both.
                if (ec != asio::error::eof) return self->Close();
                boost::system::error_code ignored;
                to.shutdown(tcp::socket::shutdown_send, ignored);
                if (++self->ended_ == 2) self->Close();
                return;
            }
            asio::async_write(to, asio::buffer(buffer, n), [self, &from, &to, &buffer](boost::system::error_code e,
                                                                                      std::size_t) {
                if (e) return self->Close();
                self->Pump(from, to, buffer);
            });
        });
    }

    void Close() {
        // Closing cancels pending operations, whose handlers may call Close again; the ignored
        // error codes make the repeat harmless.
        boost::system::error_code ignored;
        client_.close(ignored);
        upstream_.close(ignored);
    }

    tcp::socket client_;
    tcp::socket upstream_;
    tcp::endpoint target_;
    Buffer toUpstream_;
    Buffer toClient_;
    int ended_ = 0;
};

}  // namespace

struct Relay::Impl {
    asio::io_context io;
    // Keeps run() from returning when no operation is pending.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{asio::make_work_guard(io)};
    // Held by pointer because Accept's handler keeps a reference to the acceptor, which must not
    // move when the vector grows.
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::thread thread;

    void Accept(tcp::acceptor& acceptor, tcp::endpoint target) {
        acceptor.async_accept([this, &acceptor, target](boost::system::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
            if (!ec) std::make_shared<Pipe>(std::move(socket), target)->Start();
            // Armed again after a failed accept too, so one bad connection does not end the port.
            Accept(acceptor, target);
        });
    }
};

Relay::Relay(const std::string& host, const std::string& target, const std::vector<int>& ports)
    : impl_(std::make_unique<Impl>()) {
    boost::system::error_code ec;
    auto hostAddress = asio::ip::make_address(host, ec);
    if (ec) throw std::runtime_error("not an IP address: " + host);
    auto targetAddress = asio::ip::make_address(target, ec);
    if (ec) throw std::runtime_error("not an IP address: " + target);
    for (int port : ports) {
        tcp::endpoint endpoint(hostAddress, static_cast<unsigned short>(port));
        auto acceptor = std::make_unique<tcp::acceptor>(impl_->io);
        acceptor->open(endpoint.protocol(), ec);
        // Has to be set before bind to have an effect; after the first failure the later steps are
        // skipped and its error is reported.
        if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor->bind(endpoint, ec);
        if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
        if (ec) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
        impl_->Accept(*acceptor, tcp::endpoint(targetAddress, static_cast<unsigned short>(port)));
        impl_->acceptors.push_back(std::move(acceptor));
    }
    impl_->thread = std::thread([impl = impl_.get()] {
        for (;;) {
            try {
                // An exception from a handler leaves run(), which Asio allows to be called again
                // without a restart.
                impl->io.run();
                return;
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("devserver relay: ") + e.what());
            }
        }
    });
}

Relay::~Relay() {
    impl_->work.reset();
    // The thread must have stopped before the acceptors its handlers refer to are destroyed.
    impl_->io.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->acceptors.clear();
}

}  // namespace devserver::dev

// Hub WebSockets, plain and TLS alike.
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "server/Connections.h"

namespace devserver::server {
namespace {

namespace websocket = boost::beast::websocket;

class SocketConnection : public SocketBase, public std::enable_shared_from_this<SocketConnection> {
public:
    SocketConnection(Io& io, AnyStream stream) : io_(io), ws_(std::move(stream)) {}

    void Accept(UpgradeRequest req, Request record) {
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "murvale-devserver"); }));
        ws_.read_message_max(kMessageLimit);
        auto self = shared_from_this();
        ws_.async_accept(req, [self, record = std::move(record)](boost::system::error_code ec) {
            if (ec) return;
            self->id_ = self->io_.core.SocketOpened(record);
            self->io_.live[self->id_] = self;
            self->Read();
        });
    }

    void Push(std::string text) override {
        if (closing_) return;
        outbox_.push_back(std::move(text));
        if (!writing_) Write();
    }

    void CloseFrame(int code, std::string reason) override {
        if (closing_) return;
        closing_ = true;
        closeReason_.code = static_cast<std::uint16_t>(code);
        closeReason_.reason = reason.substr(0, closeReason_.reason.max_size());
        if (!writing_) SendClose();
    }

    void Drop() override { ws_.next_layer().Close(); }

private:
    void Read() {
        auto self = shared_from_this();
        ws_.async_read(buffer_, [self](boost::system::error_code ec, std::size_t) {
            if (ec) {
                self->readEnded_ = true;
                self->readError_ = ec;
                // after a close of our own the read ends aborted; the close decides
                if (self->closeStarted_ && !self->closeFinished_ && ec != websocket::error::closed) return;
                return self->Ended();
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->io_.core.SocketReceived(self->id_, text);
            self->Read();
        });
    }

    void Write() {
        writing_ = true;
        ws_.text(true);
        auto self = shared_from_this();
        ws_.async_write(asio::buffer(outbox_.front()), [self](boost::system::error_code ec, std::size_t) {
            self->outbox_.pop_front();
            if (!ec && !self->outbox_.empty()) return self->Write();
            self->writing_ = false;
            if (ec) self->outbox_.clear();
            if (self->closing_) self->SendClose();
        });
    }

    void SendClose() {
        if (ended_) return;
        closeStarted_ = true;
        auto self = shared_from_this();
        ws_.async_close(closeReason_, [self](boost::system::error_code ec) {
            self->closeFinished_ = true;
            self->closeAnswered_ = !ec;
            if (ec) self->Drop();
            if (self->readEnded_) self->Ended();
        });
    }

    void Ended() {
        if (ended_) return;
        ended_ = true;
        bool clean = readError_ == websocket::error::closed || closeAnswered_;
        io_.live.erase(id_);
        io_.core.SocketEnded(id_, clean, clean ? ws_.reason().code : 0);
        Drop();
    }

    Io& io_;
    websocket::stream<AnyStream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    websocket::close_reason closeReason_;
    bool writing_ = false;
    bool closing_ = false;
    bool closeStarted_ = false;
    bool closeFinished_ = false;
    bool closeAnswered_ = false;
    bool readEnded_ = false;
    bool ended_ = false;
    boost::system::error_code readError_;
    int id_ = 0;
};

}  // namespace

void AcceptSocket(Io& io, AnyStream stream, UpgradeRequest request, Request record) {
    auto socket = std::make_shared<SocketConnection>(io, std::move(stream));
    socket->Accept(std::move(request), std::move(record));
}

}  // namespace devserver::server

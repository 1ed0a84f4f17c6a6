// Hub WebSockets, plain and TLS alike.
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "net/detail/AnyWebSocket.h"
#include "server/Connections.h"

namespace devserver::server {
namespace {

using net::detail::AnyWebSocket;

// The handlers of pending operations own the connection through self; io_.live holds only a weak
// pointer. The flags have no lock, so the methods must run on the server thread.
class SocketConnection : public SocketBase, public std::enable_shared_from_this<SocketConnection> {
public:
    SocketConnection(Io& io, AnyStream stream) : io_(io), ws_(std::move(stream)) {}

    void Accept(UpgradeRequest req, Request record) {
        ws_.SetFields({{"Server", "murvale-devserver"}});
        ws_.SetReadLimit(kMessageLimit);
        auto self = shared_from_this();
        ws_.AsyncAccept(req, [self, record = std::move(record)](boost::system::error_code ec) {
            if (ec) return;
            // The id exists only once the handshake has succeeded, so a failed one leaves nothing
            // to report or erase. Registering before the first read lets WithSocket find the
            // socket when a message arrives.
            self->id_ = self->io_.core.SocketOpened(record);
            self->io_.live[self->id_] = self;
            self->Read();
        });
    }

    void Push(std::string text) override {
        if (closing_) return;
        // Only one write runs at a time; while it does, the text just waits in the queue.
        outbox_.push_back(std::move(text));
        if (!writing_) Write();
    }

    void CloseFrame(int code, std::string reason) override {
        if (closing_) return;
        // From here on new texts are refused, but those already queued are still sent before the
        // close frame.
        closing_ = true;
        closeCode_ = code;
        closeText_ = std::move(reason);
        if (!writing_) SendClose();
    }

    void Drop() override { ws_.next_layer().Close(); }

private:
    void Read() {
        auto self = shared_from_this();
        ws_.AsyncRead([self](boost::system::error_code ec, std::string text) {
            if (ec) {
                self->readEnded_ = true;
                self->readError_ = ec;
                // after a close of our own the read ends aborted; the close decides
                if (self->closeStarted_ && !self->closeFinished_ && !AnyWebSocket::IsClosed(ec)) return;
                return self->Ended();
            }
            self->io_.core.SocketReceived(self->id_, text);
            self->Read();
        });
    }

    void Write() {
        writing_ = true;
        auto self = shared_from_this();
        // The front element stays queued until its write completes. Pushing to the back of a deque
        // leaves references to it valid.
        ws_.AsyncWrite(outbox_.front(), [self](boost::system::error_code ec) {
            self->outbox_.pop_front();
            if (!ec && !self->outbox_.empty()) return self->Write();
            self->writing_ = false;
            // After a failed write the rest is dropped, but a requested close is still attempted.
            if (ec) self->outbox_.clear();
            if (self->closing_) self->SendClose();
        });
    }

    void SendClose() {
        if (ended_) return;
        closeStarted_ = true;
        auto self = shared_from_this();
        ws_.AsyncClose(closeCode_, closeText_, [self](boost::system::error_code ec) {
            self->closeFinished_ = true;
            self->closeAnswered_ = !ec;
            if (ec) self->Drop();
            // If the read ended first, its handler left the ending to this one. If not, the
            // pending read calls Ended when it completes.
            if (self->readEnded_) self->Ended();
        });
    }

    void Ended() {
        // The read and the close can both lead here, but SocketEnded must be reported once.
        if (ended_) return;
        ended_ = true;
        bool clean = AnyWebSocket::IsClosed(readError_) || closeAnswered_;
        io_.live.erase(id_);
        io_.core.SocketEnded(id_, clean, clean ? ws_.CloseCode() : 0);
        Drop();
    }

    Io& io_;
    AnyWebSocket ws_;
    std::deque<std::string> outbox_;
    int closeCode_ = 1000;
    std::string closeText_;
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

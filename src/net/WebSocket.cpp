/*
 * Runs WebSocket clients across two threads. A WebSocket object stays on the main thread and posts
 * its connects, sends and closes to the network thread, where StartSession builds a Session that
 * resolves, connects, does TLS if needed, upgrades and then reads in a loop. Results go back as
 * SocketEvents through SocketLink::Post to Deliver, which updates the state and runs the
 * callbacks. No lock guards these fields: each half touches its own and reaches the other by
 * posting.
 */
#include "net/WebSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <deque>
#include <variant>

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "net/detail/AnyStream.h"
#include "net/detail/AnyWebSocket.h"
#include "net/detail/Network.h"

namespace net {
namespace detail {

struct SocketEvent {
    enum class Kind { Open, Message, Error, Close } kind;
    std::string text;  // message, error message or close reason
    long number = 0;   // HTTP status of an error, close code
};

// Main-thread side of a WebSocket, seen weakly by the network side so that
// events posted for a destroyed socket find nobody.
struct SocketLink {
    WebSocket* owner = nullptr;

    static void Post(const std::weak_ptr<SocketLink>& link, std::uint64_t connection, SocketEvent event) {
        engine::PostToMainThread([link, connection, event = std::move(event)] {
            auto strong = link.lock();
            if (strong && strong->owner) strong->owner->Deliver(connection, event);
        });
    }
};

class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void Send(std::string text) = 0;
    virtual void Close(int code, std::string reason) = 0;
};

// Network half of one connection; its fields are touched on the network
// thread only.
struct SocketControl {
    // Weak, because the session is kept alive by the handlers of its pending operations; once it
    // is gone, the lock fails and a late send or close does nothing.
    std::weak_ptr<SessionBase> session;
};

}  // namespace detail

namespace {

using namespace detail;
using tcp = asio::ip::tcp;

using Duration = std::chrono::steady_clock::duration;
Duration Seconds(double s) { return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s)); }

constexpr std::size_t kMessageLimit = 16 * 1024 * 1024;

struct ConnectParams {
    std::string url;
    Headers headers;  // StartSession puts the default ones first
    Settings settings;
    std::weak_ptr<SocketLink> link;
    std::uint64_t connection = 0;
    InFlightMark mark;
};

// Drives one connection through Connecting, Open, Closing and Done. Each asynchronous step
// captures a shared_ptr to the session, which keeps it alive while a handler is pending. Reaching
// Done marks the end as taken care of: ConnectFailed, Broken and Report each return early if it is
// set, so handlers that finish later cannot emit a second Close.
class Session : public SessionBase, public std::enable_shared_from_this<Session> {
public:
    Session(Network& network, std::shared_ptr<ssl::context> tls, Target target, ConnectParams params)
        : tls_(std::move(tls)),
          ws_(tls_ ? AnyStream::Tls(tcp::socket(network.io), *tls_) : AnyStream::Plain(tcp::socket(network.io))),
          resolver_(network.io),
          timer_(network.io),
          target_(std::move(target)),
          params_(std::move(params)),
          url_(engine::RedactUrl(params_.url)) {}

    // A session dropped unfinished (a step that threw, the network shutting
    // down) still ends its connection with one close.
    ~Session() override {
        if (phase_ == Phase::Done) return;
        try {
            // No shared_ptr to this is left here, so nothing that Broken calls may use
            // shared_from_this. The catch is needed since an exception leaving a destructor ends
            // the program.
            Broken("abandoned unfinished");
        } catch (...) {
        }
    }

    void Start() {
        Guarded([&] { Resolve(); });
    }

    void Send(std::string text) override {
        Guarded([&] { Queue(std::move(text)); });
    }

    void Close(int code, std::string reason) override {
        Guarded([&] { StartClose(code, std::move(reason)); });
    }

private:
    enum class Phase { Connecting, Open, Closing, Done };

    void Resolve() {
        auto self = this->shared_from_this();
        // One time limit covers resolving, connecting, TLS and the upgrade together: it is armed
        // here and not again until a close.
        ArmTimer();
        ResolveTarget(resolver_, target_, [self](boost::system::error_code ec, std::vector<tcp::endpoint> endpoints) {
            self->Guarded([&] {
                if (ec) return self->ConnectFailed(ec, 0);
                self->endpoints_ = std::move(endpoints);
                self->Connect();
            });
        });
    }

    // Runs one step; whatever it throws ends the connection instead of the
    // network thread's loop.
    template <class F>
    void Guarded(F&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            Broken(std::string("internal error: ") + e.what());
        }
    }

    // Ends the connection at once with an error (unless closed by us) and 1006.
    void Broken(const std::string& what) {
        if (phase_ == Phase::Done) return;
        if (phase_ == Phase::Connecting) return ConnectFailed({}, 0, what);
        phase_ = Phase::Done;
        timer_.cancel();
        outbox_.clear();
        engine::Log::Warning("net: socket " + url_ + " failed: " + what);
        if (!userClosed_) Emit({SocketEvent::Kind::Error, what, 0});
        Emit({SocketEvent::Kind::Close, "", 1006});
        Abort();
    }

    void Queue(std::string text) {
        // WebSocket::Send goes by the main thread's state, which can lag: if the connection ends
        // here while its Close event is still on the way, a message accepted there is dropped
        // here.
        if (phase_ != Phase::Open) {
            engine::Log::Debug("net: socket " + url_ + " not open, message dropped");
            return;
        }
        outbox_.push_back(std::move(text));
        // One write runs at a time. Of three quick messages the first starts Write and the other
        // two wait in outbox_, sent in turn as each write completes.
        if (!writing_) Write();
    }

    void StartClose(int code, std::string reason) {
        if (phase_ == Phase::Connecting) {
            // The phase stays Connecting: the aborted step's handler sees userClosed_ and goes to
            // ConnectFailed, which then emits Close 1006 without an Error.
            userClosed_ = true;
            Abort();
            return;
        }
        if (phase_ != Phase::Open) return;
        phase_ = Phase::Closing;
        userClosed_ = true;
        closeCode_ = code;
        closeText_ = std::move(reason);
        ArmTimer();  // a peer that never answers the close frame
        // With a write under way, its handler sends the close frame once outbox_ is empty, so
        // messages queued before Close() go out first.
        if (!writing_) SendClose();
    }

    tcp::socket& Socket() { return ws_.next_layer().Lowest(); }

    void ArmTimer() {
        auto self = this->shared_from_this();
        timer_.expires_after(Seconds(params_.settings.requestTimeoutSeconds));
        timer_.async_wait([self](boost::system::error_code ec) {
            // A cancelled or re-armed wait comes with ec set, but a wait that had already expired
            // cannot be cancelled, so the phase is checked too.
            if (ec || self->phase_ == Phase::Open || self->phase_ == Phase::Done) return;
            self->timedOut_ = true;
            self->Guarded([&] { self->Abort(); });
        });
    }

    void Abort() {
        resolver_.cancel();
        boost::system::error_code ignored;
        Socket().close(ignored);
    }

    void Connect() {
        // Cancelling the resolver cannot recall a handler already queued with a good result, so a
        // Close() made in between is caught here; the later steps check userClosed_ for the same
        // reason.
        if (userClosed_) return ConnectFailed({}, 0);
        auto self = this->shared_from_this();
        asio::async_connect(Socket(), endpoints_, [self](boost::system::error_code ec, const tcp::endpoint&) {
            self->Guarded([&] {
                if (ec || self->userClosed_) return self->ConnectFailed(ec, 0);
                if (self->tls_)
                    self->TlsHandshake();
                else
                    self->Upgrade();
            });
        });
    }

    void TlsHandshake() {
        std::string error;
        if (!PrepareTlsHandle(ws_.next_layer().TlsHandle(), target_.host, error)) return ConnectFailed({}, 0, error);
        auto self = this->shared_from_this();
        ws_.next_layer().async_handshake(ssl::stream_base::client, [self](boost::system::error_code ec) {
            self->Guarded([&] {
                // A timeout or a Close() also fails the handshake. Those go on to the plain call
                // with no message, so that ConnectFailed can say "timed out" or leave the Error
                // out.
                if (ec && !self->timedOut_ && !self->userClosed_)
                    return self->ConnectFailed(ec, 0,
                                               TlsFailure(self->ws_.next_layer().TlsHandle(), ec.message()));
                if (ec || self->userClosed_) return self->ConnectFailed(ec, 0);
                self->Upgrade();
            });
        });
    }

    void Upgrade() {
        AnyWebSocket::Fields fields{{"User-Agent", kUserAgent}};
        fields.insert(fields.end(), params_.headers.begin(), params_.headers.end());
        ws_.SetFields(std::move(fields));
        ws_.SetReadLimit(kMessageLimit);
        auto self = this->shared_from_this();
        ws_.AsyncHandshake(target_.hostHeader, target_.resource, [self](boost::system::error_code ec) {
            self->Guarded([&] {
                // Tested before the general failure, as here the server did answer: a 401 reaches
                // OnError as status 401 with "upgrade refused with HTTP 401".
                if (AnyWebSocket::IsUpgradeDeclined(ec))
                    return self->ConnectFailed(ec, self->ws_.Status(),
                                               "upgrade refused with HTTP " + std::to_string(self->ws_.Status()));
                if (ec || self->userClosed_) return self->ConnectFailed(ec, 0);
                self->Opened();
            });
        });
    }

    void ConnectFailed(boost::system::error_code ec, long status, std::string message = {}) {
        if (phase_ == Phase::Done) return;
        phase_ = Phase::Done;
        timer_.cancel();
        Abort();
        if (!userClosed_) {
            // After a timeout ec may hold no more than the cancellation that Abort caused, so
            // timedOut_ goes before it.
            if (message.empty()) message = timedOut_ ? "timed out" : ec.message();
            engine::Log::Warning("net: socket " + url_ + " failed: " + message);
            Emit({SocketEvent::Kind::Error, message, status});
        }
        Emit({SocketEvent::Kind::Close, "", 1006});
    }

    void Opened() {
        phase_ = Phase::Open;
        timer_.cancel();
        engine::Log::Debug("net: socket " + url_ + " open");
        // Posted before the first read starts, so Open goes ahead of the connection's messages.
        Emit({SocketEvent::Kind::Open, "", 0});
        Read();
    }

    void Read() {
        auto self = this->shared_from_this();
        ws_.AsyncRead([self](boost::system::error_code ec, std::string text) {
            self->Guarded([&] {
                if (ec) return self->Ended(ec);
                // After Close() nothing but the close is reported.
                if (self->phase_ == Phase::Open) self->Emit({SocketEvent::Kind::Message, std::move(text), 0});
                // Reading goes on in Closing too: SendClose's handler reports only if the read has
                // ended, so without a pending read no Close event would come.
                self->Read();
            });
        });
    }

    void Write() {
        writing_ = true;
        auto self = this->shared_from_this();
        ws_.AsyncWrite(outbox_.front(), [self](boost::system::error_code ec) {
            self->Guarded([&] {
                // Broken or Report may have emptied the queue while this write was pending, and
                // pop_front on an empty deque is undefined.
                if (!self->outbox_.empty()) self->outbox_.pop_front();
                if (ec) {
                    self->outbox_.clear();
                    self->writing_ = false;
                    return;  // the read side reports the end
                }
                if (!self->outbox_.empty() && self->phase_ != Phase::Done) return self->Write();
                self->writing_ = false;
                if (self->phase_ == Phase::Closing) self->SendClose();
            });
        });
    }

    void SendClose() {
        if (phase_ == Phase::Done) return;
        closeStarted_ = true;
        auto self = this->shared_from_this();
        ws_.AsyncClose(closeCode_, closeText_, [self](boost::system::error_code ec) {
            self->Guarded([&] {
                self->closeFinished_ = true;
                self->closeAnswered_ = !ec;
                if (ec) self->Abort();
                // The read and the close can end in either order, and the later one reports. If
                // the read is aborted first, Ended waits and Report runs here; if the close is
                // first, closeFinished_ is set and Ended reports.
                if (self->readEnded_) self->Report();
            });
        });
    }

    // The pending read ends with the connection, after a close of our own
    // with operation_aborted; the close's own completion then decides.
    void Ended(boost::system::error_code ec) {
        readEnded_ = true;
        readError_ = ec;
        // A read that ended by a proper close is reported at once, without waiting for our own
        // close to complete.
        if (closeStarted_ && !closeFinished_ && !AnyWebSocket::IsClosed(ec)) return;
        Report();
    }

    void Report() {
        if (phase_ == Phase::Done) return;
        phase_ = Phase::Done;
        timer_.cancel();
        outbox_.clear();
        // Three endings: a clean close gives the peer's code and reason; one we began but got no
        // answer to gives 1006 alone; a drop we did not ask for gives an Error, then Close 1006.
        if (AnyWebSocket::IsClosed(readError_) || closeAnswered_) {
            int code = ws_.CloseCode();
            if (code == 0) code = 1005;  // no status in the close frame
            engine::Log::Debug("net: socket " + url_ + " closed with " + std::to_string(code));
            Emit({SocketEvent::Kind::Close, ws_.CloseText(), code});
        } else if (userClosed_) {
            Emit({SocketEvent::Kind::Close, "", 1006});
        } else {
            engine::Log::Warning("net: socket " + url_ + " dropped: " + readError_.message());
            Emit({SocketEvent::Kind::Error, readError_.message(), 0});
            Emit({SocketEvent::Kind::Close, "", 1006});
        }
        Abort();
    }

    void Emit(SocketEvent event) { SocketLink::Post(params_.link, params_.connection, std::move(event)); }

    // Declared before ws_, whose initializer reads it; members are destroyed in reverse, so the
    // context outlives the stream built on it.
    std::shared_ptr<ssl::context> tls_;
    AnyWebSocket ws_;
    tcp::resolver resolver_;
    asio::steady_timer timer_;
    std::vector<tcp::endpoint> endpoints_;
    std::deque<std::string> outbox_;
    int closeCode_ = 1000;
    std::string closeText_;
    Target target_;
    ConnectParams params_;
    std::string url_;  // redacted
    Phase phase_ = Phase::Connecting;
    bool writing_ = false;
    bool userClosed_ = false;
    bool timedOut_ = false;
    bool closeStarted_ = false;
    bool closeFinished_ = false;
    bool closeAnswered_ = false;  // our close frame was answered
    bool readEnded_ = false;
    boost::system::error_code readError_;
};

void PostFailure(const ConnectParams& params, const std::string& error) {
    engine::Log::Warning("net: socket " + engine::RedactUrl(params.url) + " failed: " + error);
    SocketLink::Post(params.link, params.connection, {SocketEvent::Kind::Error, error, 0});
    SocketLink::Post(params.link, params.connection, {SocketEvent::Kind::Close, "", 1006});
}

// Any failure before the session runs, a thrown one included, ends the
// connection with an error and one close.
void StartSession(Network& network, const std::shared_ptr<SocketControl>& control, ConnectParams params) {
    std::string error;
    auto target = ParseTarget(params.url, true, error);
    if (!target) return PostFailure(params, error);
    // the default headers first, so a same-named one of the caller's wins
    const Headers& defaults = params.settings.defaultHeaders;
    params.headers.insert(params.headers.begin(), defaults.begin(), defaults.end());
    if (!CheckHeaders(params.headers, error)) return PostFailure(params, error);
    auto tls = target->tls ? network.TlsContext(params.settings.extraCaFile) : nullptr;
    auto session = std::make_shared<Session>(network, std::move(tls), std::move(*target), std::move(params));
    // Set before Start, so that sends and closes can find the session. The local shared_ptr goes
    // at return; from then on the pending handlers own it.
    control->session = session;
    session->Start();
}

void CloseOnNetwork(const std::shared_ptr<SocketControl>& control, int code, std::string reason) {
    PostToNetwork([control, code, reason = std::move(reason)](Network&) {
        if (auto session = control->session.lock()) session->Close(code, reason);
    });
}

}  // namespace

WebSocket::WebSocket() : link_(std::make_shared<SocketLink>()) { link_->owner = this; }

WebSocket::~WebSocket() {
    link_->owner = nullptr;
    if (control_ && state_ != SocketState::Closed) CloseOnNetwork(control_, 1000, "");
}

void WebSocket::Connect(const std::string& url, const Headers& headers) {
    // If this was connection 1, its later events still carry 1 while connection_ becomes 2, so
    // Deliver drops them, Close included: OnClose does not run for a connection replaced here.
    if (control_ && state_ != SocketState::Closed) CloseOnNetwork(control_, 1000, "");
    control_ = std::make_shared<SocketControl>();
    ++connection_;
    state_ = SocketState::Connecting;
    url_ = url;
    engine::Log::Debug("net: socket " + engine::RedactUrl(url) + " connecting");
    // Settings are copied now, so later changes leave this connection alone, and the mark is taken
    // before posting, so the connection counts while its task still waits.
    ConnectParams params{url, headers, GetSettings(), link_, connection_, MarkInFlight()};
    auto control = control_;
    bool posted = PostToNetwork([control, params = std::move(params)](Network& network) mutable {
        try {
            // Passes a copy: the catch still needs the link, number and URL to report the failure.
            StartSession(network, control, params);
        } catch (const std::exception& e) {
            PostFailure(params, std::string("cannot connect: ") + e.what());
        }
    });
    if (!posted) {
        // Posted rather than called, so callbacks do not run inside Connect and Deliver sets the
        // state as for other failures.
        SocketLink::Post(link_, connection_, {SocketEvent::Kind::Error, "network shut down", 0});
        SocketLink::Post(link_, connection_, {SocketEvent::Kind::Close, "", 1006});
    }
}

bool WebSocket::Send(const std::string& text) {
    if (state_ != SocketState::Open) return false;
    return PostToNetwork([control = control_, text](Network&) {
        if (auto session = control->session.lock()) session->Send(text);
    });
}

void WebSocket::Close(int code, const std::string& reason) {
    if (state_ != SocketState::Connecting && state_ != SocketState::Open) return;
    // Set at once, so Deliver also drops messages and errors posted before the network thread
    // learns of the close.
    state_ = SocketState::Closing;
    CloseOnNetwork(control_, code, reason);
}

void WebSocket::DetachHandlers() {
    OnOpen = nullptr;
    OnMessage = nullptr;
    OnError = nullptr;
    OnClose = nullptr;
}

void WebSocket::Deliver(std::uint64_t connection, const SocketEvent& event) {
    if (connection != connection_) return;  // an earlier connection of this object
    switch (event.kind) {
        case SocketEvent::Kind::Open: {
            if (state_ != SocketState::Connecting) return;
            state_ = SocketState::Open;
            // Calls a copy, since the callback may replace the handler or destroy this WebSocket.
            // For the same reason no member is touched after a callback returns.
            if (auto fn = OnOpen) fn();
            return;
        }
        case SocketEvent::Kind::Message: {
            if (state_ != SocketState::Open) return;
            if (auto fn = OnMessage) fn(event.text);
            return;
        }
        case SocketEvent::Kind::Error: {
            if (state_ == SocketState::Closing) return;
            if (auto fn = OnError) fn(event.text, event.number);
            return;
        }
        case SocketEvent::Kind::Close: {
            // Set before the callback, so that OnClose may call Connect: it then finds Closed,
            // posts no close for the old connection and sets Connecting, which an assignment after
            // the callback would overwrite.
            state_ = SocketState::Closed;
            if (auto fn = OnClose) fn(static_cast<int>(event.number), event.text);
            return;
        }
    }
}

}  // namespace net

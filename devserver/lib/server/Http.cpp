// HTTP/1.1 connections, plain and TLS alike, and the request record.
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "server/Connections.h"

namespace devserver::server {
namespace {

Request Describe(const UpgradeRequest& req, int port) {
    Request r;
    r.method = std::string(req.method_string());
    r.port = port;
    r.target = std::string(req.target());
    auto q = r.target.find('?');
    r.path = r.target.substr(0, q);
    if (q != std::string::npos) {
        r.query = r.target.substr(q + 1);
        r.queryParams = ParseFormFields(r.query);
    }
    for (const auto& field : req) r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    r.contentType = std::string(req[http::field::content_type]);
    r.body = req.body();
    std::string type = r.contentType.substr(0, r.contentType.find(';'));
    if (EqualsIgnoreCase(type, "application/x-www-form-urlencoded")) r.form = ParseFormFields(r.body);
    if (r.contentType.find("json") != std::string::npos) r.json = r.body;
    r.upgrade = boost::beast::websocket::is_upgrade(req);
    return r;
}

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(Io& io, AnyStream stream, int port)
        : io_(io), stream_(std::move(stream)), port_(port), idle_(io.io) {}

    void Start() {
        Arm();
        auto self = shared_from_this();
        stream_.async_handshake(ssl::stream_base::server, [self](boost::system::error_code ec) {
            if (ec) return self->Shut();
            self->ReadRequest();
        });
    }

    void WriteAnswer(Response response, bool keepAlive) {
        // one answer at a time per connection: the next request is read once it is out
        res_.emplace(static_cast<http::status>(response.status), 11);
        res_->set(http::field::server, "murvale-devserver");
        if (!response.contentType.empty()) res_->set(http::field::content_type, response.contentType);
        for (const auto& [name, value] : response.headers) res_->set(name, value);
        res_->body() = std::move(response.body);
        res_->keep_alive(keepAlive);
        res_->prepare_payload();
        // a client that stops reading is an idle one
        Arm();
        auto self = shared_from_this();
        http::async_write(stream_, *res_, [self, keepAlive](boost::system::error_code ec, std::size_t) {
            if (ec || !keepAlive) return self->Shut();
            self->ReadRequest();
        });
    }

private:
    using IdleClock = std::chrono::steady_clock;

    // Ends the connection unless the next step (handshake, request, answer)
    // completes within the idle time: idle and trickling clients go, so they
    // cannot hold every descriptor of the server. Each step only moves the
    // deadline; the one timer wait, when it ends, waits on for a later one.
    void Arm() {
        deadline_ = IdleClock::now() + io_.IdleTimeout();
        if (!waiting_) Wait();
    }
    // Waiting on something that is not the client is not idling.
    void Disarm() { deadline_ = IdleClock::time_point::max(); }

    void Wait() {
        waiting_ = true;
        idle_.expires_at(deadline_);
        std::weak_ptr<HttpConnection> weak = shared_from_this();
        idle_.async_wait([weak](boost::system::error_code ec) {
            auto self = weak.lock();
            if (!self) return;
            self->waiting_ = false;
            if (ec || self->deadline_ == IdleClock::time_point::max()) return;
            if (IdleClock::now() >= self->deadline_) return self->Shut();
            self->Wait();
        });
    }

    void ReadRequest() {
        parser_.emplace();
        parser_->body_limit(kMessageLimit);
        Arm();  // the whole request, from the wait for its first byte
        auto self = shared_from_this();
        http::async_read(stream_, buffer_, *parser_, [self](boost::system::error_code ec, std::size_t) {
            if (ec) return self->Shut();
            self->Disarm();
            self->OnRequest();
        });
    }

    void OnRequest() {
        auto req = parser_->release();
        Request record = Describe(req, port_);
        io_.core.Record(record);
        if (record.upgrade) {
            int status = io_.core.DecideUpgrade(record);
            if (status == 101) {
                // this connection ends here; the socket owns the stream
                idle_.cancel();
                AcceptSocket(io_, std::move(stream_), std::move(req), std::move(record));
                return;
            }
            WriteAnswer(Response{status, "", "text/plain"}, false);
            return;
        }
        Response response = io_.core.Answer(record);
        bool keepAlive = req.keep_alive();
        if (response.gate && !response.gate->Released()) Hold(std::move(response), keepAlive);
        else WriteAnswer(std::move(response), keepAlive);
    }

    // Kept alive in the server until its gate opens; waiting is not idling.
    void Hold(Response response, bool keepAlive) {
        Disarm();
        auto id = io_.nextHeld++;
        auto gate = response.gate;
        io_.heldAnswers[id] = [self = shared_from_this(), response = std::move(response), keepAlive]() mutable {
            self->WriteAnswer(std::move(response), keepAlive);
        };
        std::weak_ptr<Io> weak = io_.self;
        gate->WhenReleased([weak, id] {
            auto io = weak.lock();
            if (!io) return;
            Io* raw = io.get();
            asio::post(io->io, [raw, id] {
                auto it = raw->heldAnswers.find(id);
                if (it == raw->heldAnswers.end()) return;
                auto answer = std::move(it->second);
                raw->heldAnswers.erase(it);
                answer();
            });
        });
    }

    void Shut() { stream_.Close(); }

    Io& io_;
    AnyStream stream_;
    int port_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> res_;
    asio::steady_timer idle_;
    IdleClock::time_point deadline_ = IdleClock::time_point::max();
    bool waiting_ = false;
};

}  // namespace

void ServeHttp(Io& io, AnyStream stream, int port) {
    std::make_shared<HttpConnection>(io, std::move(stream), port)->Start();
}

}  // namespace devserver::server

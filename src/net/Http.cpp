#include "net/Http.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http.hpp>

#include <chrono>

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "net/detail/Network.h"

namespace net {
namespace {

using namespace detail;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Done = std::function<void(HttpResult)>;

constexpr std::uint64_t kBodyLimit = 64ull * 1024 * 1024;

void Deliver(Done done, HttpResult result) {
    engine::PostToMainThread([done = std::move(done), result = std::move(result)]() mutable {
        if (done) done(std::move(result));
    });
}

// One request on its own connection: resolve, connect, (TLS), write, read,
// all under one deadline.
template <class Stream>
class Exchange : public std::enable_shared_from_this<Exchange<Stream>> {
public:
    static constexpr bool kTls = !std::is_same_v<Stream, tcp::socket>;

    Exchange(Network& network, std::shared_ptr<ssl::context> tls, Target target, HttpRequest request,
             const Settings& settings, Done done)
        : tls_(std::move(tls)),
          stream_(MakeStream(network.io, tls_.get())),
          resolver_(network.io),
          timer_(network.io),
          target_(std::move(target)),
          method_(request.method),
          url_(engine::RedactUrl(request.url)),
          timeout_(settings.requestTimeoutSeconds),
          done_(std::move(done)) {
        req_.method_string(request.method);
        req_.target(target_.resource);
        req_.version(11);
        req_.set(http::field::host, target_.hostHeader);
        req_.set(http::field::user_agent, kUserAgent);
        for (const auto& [name, value] : settings.defaultHeaders) req_.set(name, value);
        for (const auto& [name, value] : request.headers) req_.set(name, value);
        if (!request.contentType.empty()) req_.set(http::field::content_type, request.contentType);
        req_.keep_alive(false);
        req_.body() = std::move(request.body);
        if (!req_.body().empty() || request.method == "POST" || request.method == "PUT") req_.prepare_payload();
        parser_.body_limit(kBodyLimit);
        parser_.header_limit(256 * 1024);
    }

    void Run() {
        auto self = this->shared_from_this();
        timer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(timeout_)));
        timer_.async_wait([self](boost::system::error_code ec) {
            if (!ec) self->OnTimeout();
        });
        ResolveTarget(resolver_, target_, [self](boost::system::error_code ec, std::vector<tcp::endpoint> endpoints) {
            if (ec) return self->Fail(ec);
            self->endpoints_ = std::move(endpoints);
            self->Connect();
        });
    }

private:
    static Stream MakeStream(asio::io_context& io, ssl::context* tls) {
        if constexpr (kTls)
            return Stream(io, *tls);
        else
            return Stream(io);
    }

    tcp::socket& Socket() { return beast::get_lowest_layer(stream_); }

    void Connect() {
        if (finished_) return;
        auto self = this->shared_from_this();
        asio::async_connect(Socket(), endpoints_, [self](boost::system::error_code ec, const tcp::endpoint&) {
            if (ec) return self->Fail(ec);
            if constexpr (kTls)
                self->Handshake();
            else
                self->Write();
        });
    }

    void Handshake() {
        if (finished_) return;
        std::string error;
        if (!PrepareTls(stream_, target_.host, error)) return Finish({}, error);
        auto self = this->shared_from_this();
        stream_.async_handshake(ssl::stream_base::client, [self](boost::system::error_code ec) {
            if (ec && !self->timedOut_)
                return self->Finish({}, TlsFailure(self->stream_.native_handle(), ec.message()));
            if (ec) return self->Fail(ec);
            self->Write();
        });
    }

    void Write() {
        if (finished_) return;
        auto self = this->shared_from_this();
        http::async_write(stream_, req_, [self](boost::system::error_code ec, std::size_t) {
            if (ec) return self->Fail(ec);
            self->Read();
        });
    }

    void Read() {
        if (finished_) return;
        auto self = this->shared_from_this();
        http::async_read(stream_, buffer_, parser_, [self](boost::system::error_code ec, std::size_t) {
            // A TLS peer that ends an until-close body without close_notify.
            if (ec == ssl::error::stream_truncated && self->parser_.is_header_done()) {
                boost::system::error_code eofError;
                self->parser_.put_eof(eofError);
                if (!eofError) ec = {};
            }
            if (ec && !self->parser_.is_done()) return self->Fail(ec);
            auto& res = self->parser_.get();
            self->Finish({static_cast<long>(res.result_int()), std::move(res.body())}, "");
        });
    }

    void OnTimeout() {
        if (finished_) return;
        timedOut_ = true;
        resolver_.cancel();
        boost::system::error_code ignored;
        Socket().close(ignored);
    }

    void Fail(boost::system::error_code ec) { Finish({}, timedOut_ ? "timed out" : ec.message()); }

    void Finish(HttpResult result, const std::string& error) {
        if (finished_) return;
        finished_ = true;
        timer_.cancel();
        resolver_.cancel();
        boost::system::error_code ignored;
        Socket().shutdown(tcp::socket::shutdown_both, ignored);
        Socket().close(ignored);
        if (!error.empty())
            engine::Log::Warning("net: " + method_ + " " + url_ + " failed: " + error);
        else
            engine::Log::Debug("net: " + method_ + " " + url_ + " -> " + std::to_string(result.status));
        Deliver(std::move(done_), std::move(result));
    }

    std::shared_ptr<ssl::context> tls_;
    Stream stream_;
    tcp::resolver resolver_;
    asio::steady_timer timer_;
    std::vector<tcp::endpoint> endpoints_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> req_;
    http::response_parser<http::string_body> parser_;
    Target target_;
    std::string method_;
    std::string url_;  // redacted
    double timeout_;
    Done done_;
    bool finished_ = false;
    bool timedOut_ = false;
};

}  // namespace

void Start(HttpRequest request, std::function<void(HttpResult)> onDone) {
    Settings settings = GetSettings();
    auto shared = std::make_shared<std::pair<HttpRequest, Done>>(std::move(request), std::move(onDone));
    bool posted = PostToNetwork([shared, settings](Network& network) {
        auto& [req, done] = *shared;
        std::string error;
        auto target = ParseTarget(req.url, false, error);
        if (!target) {
            engine::Log::Warning("net: " + req.method + " " + engine::RedactUrl(req.url) + " failed: " + error);
            Deliver(std::move(done), {});
            return;
        }
        if (target->tls) {
            auto tls = network.TlsContext(settings.extraCaFile);
            std::make_shared<Exchange<ssl::stream<tcp::socket>>>(network, tls, std::move(*target), std::move(req),
                                                                  settings, std::move(done))
                ->Run();
        } else {
            std::make_shared<Exchange<tcp::socket>>(network, nullptr, std::move(*target), std::move(req), settings,
                                                    std::move(done))
                ->Run();
        }
    });
    if (!posted) Deliver(std::move(shared->second), {});
}

engine::Task<HttpResult> Send(HttpRequest request) {
    engine::CompletionSource<HttpResult> source;
    Start(std::move(request), [source](HttpResult result) mutable { source.TrySetResult(std::move(result)); });
    co_return co_await source.GetTask();
}

engine::Task<HttpResult> Get(std::string url, Headers headers) {
    HttpRequest req;
    req.method = "GET";
    req.url = std::move(url);
    req.headers = std::move(headers);
    co_return co_await Send(std::move(req));
}

engine::Task<HttpResult> PostRaw(std::string url, std::string body, std::string contentType, Headers headers) {
    HttpRequest req;
    req.method = "POST";
    req.url = std::move(url);
    req.body = std::move(body);
    req.contentType = std::move(contentType);
    req.headers = std::move(headers);
    co_return co_await Send(std::move(req));
}

engine::Task<HttpResult> PostForm(std::string url, Form form, Headers headers) {
    HttpRequest req;
    req.method = "POST";
    req.url = std::move(url);
    req.body = form.Encode();
    req.contentType = kFormContentType;
    req.headers = std::move(headers);
    co_return co_await Send(std::move(req));
}

}  // namespace net

// The awaitable forms of the HTTP requests, over the callback form.
#include "net/Http.h"

namespace net {

engine::Task<HttpResult> Send(HttpRequest request) {
    engine::CompletionSource<HttpResult> source;
    // The callback holds its own copy of the source, as the coroutine frame with the local one may
    // be destroyed before the answer comes.
    Start(std::move(request), [source](HttpResult result) mutable { source.TrySetResult(std::move(result)); });
    co_return co_await source.GetTask();
}

// Takes its arguments by value: the body first runs when the task does, and by then a caller's
// temporaries may be gone.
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
    // An empty form encodes to an empty body, and the POST still goes out with the form content
    // type.
    req.body = form.Encode();
    req.contentType = kFormContentType;
    req.headers = std::move(headers);
    co_return co_await Send(std::move(req));
}

}  // namespace net

#pragma once
// An HTTP request and its result, and the callback form of sending one, with
// no task machinery: what the I/O side needs. Http.h adds the awaitable forms.
// A request that got no HTTP answer (refused, timed out, TLS refused, bad URL
// or header, an answer over its size limit) gives status 0 and an empty body.
// Every request completes exactly once, whatever goes wrong while it is
// built, sent or read.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/Net.h"

namespace net {

struct HttpResult {
    long status = 0;  // 0: no HTTP answer
    std::string body;
};

inline constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// The largest answer body a request takes by default: the game server's
// biggest list is a few hundred KiB. A longer answer ends the request with
// no status, before it is read in full.
inline constexpr std::size_t kAnswerLimit = 4 * 1024 * 1024;

// Text fields of a URL-encoded form, kept in the order added.
class Form {
public:
    Form& Add(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }
    // "name=value&..." with names and values through UrlEncode.
    std::string Encode() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;  // http:// or https://
    std::string body;
    std::string contentType;  // sent when not empty
    Headers headers;          // after the default headers; a same-named one replaces it
    std::size_t bodyLimit = kAnswerLimit;  // bytes of the answer body
};

// Starts the request; onDone runs once on the frame loop.
void Start(HttpRequest request, std::function<void(HttpResult)> onDone);

}  // namespace net

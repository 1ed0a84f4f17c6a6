#pragma once
// HTTP requests that complete on the frame loop. The I/O runs on the network
// thread; the result (status and body) is handed over with
// engine::PostToMainThread, for success and failure alike (see HttpRequest.h).
#include <string>

#include "engine/Task.h"
#include "net/HttpRequest.h"

namespace net {

// Awaitable forms. The request starts when the task first runs. When the
// awaiting task is gone by the time the answer comes, the answer is dropped.
engine::Task<HttpResult> Send(HttpRequest request);
engine::Task<HttpResult> Get(std::string url, Headers headers = {});
engine::Task<HttpResult> PostRaw(std::string url, std::string body, std::string contentType, Headers headers = {});
engine::Task<HttpResult> PostForm(std::string url, Form form, Headers headers = {});

}  // namespace net

#pragma once
// Small answer and number helpers every route file of the game server uses.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "TestServer.h"

namespace devserver::dev {

inline Response Text(int status, std::string text) { return Response{status, std::move(text), "text/plain"}; }
inline Response Json(std::string body) { return Response{200, std::move(body), "application/json"}; }

// A whole decimal number, nothing around it.
inline std::optional<int64_t> ParseInt(std::string_view text) {
    int64_t value = 0;
    if (text.empty() || text.front() == '+') return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace devserver::dev

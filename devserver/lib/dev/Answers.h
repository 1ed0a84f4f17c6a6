#pragma once
// The services' ports, and small answer and number helpers every route
// file of the game server uses.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "TestServer.h"

namespace devserver::dev {

inline constexpr int kSignInPort = 7003;
inline constexpr int kAccountPort = 7004;
inline constexpr int kContentPort = 7005;
inline constexpr int kShopPort = 7006;
inline constexpr int kHubPort = TestServer::kHubPort;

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

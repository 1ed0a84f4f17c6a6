#pragma once
// The token a sign-in hands out with the player id, for the game server to
// check: base64url(payload) "." base64url(HMAC-SHA256(secret, payload)),
// payload {"pid":<player id>,"iat":<issued at, Unix seconds>}, no padding.
// The development server checks it with the same default secret.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::sdk {

// The shared secret of development builds and the development server.
inline constexpr std::string_view DevelopmentSigninSecret = "murvale-development-signin-secret";

std::string MakeSigninToken(std::int64_t playerId, std::int64_t issuedAt, std::string_view secret);
// The player id when the token is well formed and signed with this secret.
std::optional<std::int64_t> VerifySigninToken(std::string_view token, std::string_view secret);

// Unpadded base64url, the token's encoding.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace engine::sdk

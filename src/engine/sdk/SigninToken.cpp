/*
 * Builds and checks sign-in tokens with a hand-written unpadded base64url codec and OpenSSL's
 * HMAC. Making a token signs the raw payload bytes first and then encodes payload and MAC
 * separately. Checking runs the other way: decode both halves, recompute the MAC over the decoded
 * bytes, and read the player id only once the MACs agree. The reader accepts just the byte layout
 * the writer produces, so the two must change together.
 */
#include "engine/sdk/SigninToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>

namespace engine::sdk {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Returns the MAC as raw bytes, 32 for SHA-256. They may include zero bytes, so the string is
// built with an explicit length.
std::string Sign(std::string_view payload, std::string_view secret) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac, &length);
    return std::string(reinterpret_cast<const char*>(mac), length);
}

// Payload(7, 1000) gives {"pid":7,"iat":1000}. VerifySigninToken matches this text piece by piece,
// so a space or a reordered key here would make it refuse new tokens.
std::string Payload(std::int64_t playerId, std::int64_t issuedAt) {
    return "{\"pid\":" + std::to_string(playerId) + ",\"iat\":" + std::to_string(issuedAt) + "}";
}

// Reads the decimal integer at the front of text and drops it.
std::optional<std::int64_t> TakeInteger(std::string_view& text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading minus but no plus sign or space, and a number too large for 64
    // bits is an error as well.
    if (ec != std::errc() || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Each byte is widened as unsigned, because a negative char would spread its sign bits
        // over its neighbours.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One leftover byte becomes two characters and two become three, with zero bits filling the
    // last: "a" (0x61) gives sextets 24 and 16, so "YQ".
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        if (rest == 2) out += kAlphabet[v >> 6 & 63];
    }
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    // A lone last character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int s = Sextet(c);
        if (s < 0) return std::nullopt;
        buffer = (buffer << 6 | static_cast<unsigned>(s)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(buffer >> bits & 0xFF);
        }
    }
    // the unused low bits of the last character must be zero: one text per byte string
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

std::string MakeSigninToken(std::int64_t playerId, std::int64_t issuedAt, std::string_view secret) {
    const std::string payload = Payload(playerId, issuedAt);
    return Base64UrlEncode(payload) + "." + Base64UrlEncode(Sign(payload, secret));
}

std::optional<std::int64_t> VerifySigninToken(std::string_view token, std::string_view secret) {
    const auto dot = token.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto payload = Base64UrlDecode(token.substr(0, dot));
    const auto mac = Base64UrlDecode(token.substr(dot + 1));
    if (!payload || !mac) return std::nullopt;
    const std::string expected = Sign(*payload, secret);
    // The sizes are compared first because CRYPTO_memcmp reads the same length from both buffers.
    if (mac->size() != expected.size() || CRYPTO_memcmp(mac->data(), expected.data(), expected.size()) != 0)
        return std::nullopt;

    std::string_view rest = *payload;
    if (!TakePrefix(rest, "{\"pid\":")) return std::nullopt;
    const auto playerId = TakeInteger(rest);
    // The order of these tests matters, since each Take call moves rest past what it matched; at
    // the end just the closing brace may remain.
    if (!playerId || *playerId <= 0 || !TakePrefix(rest, ",\"iat\":") || !TakeInteger(rest) || rest != "}")
        return std::nullopt;
    return playerId;
}

}  // namespace engine::sdk

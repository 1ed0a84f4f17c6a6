#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdk/SigninToken.h"

using namespace engine::sdk;

namespace {

TEST(SigninToken, RoundTripsThePlayerIdAndRefusesAnyChange) {
    const std::string secret = "s3cret";
    const std::string token = MakeSigninToken(4'321'000'000'000'123, 1'700'000'000, secret);
    EXPECT_EQ(VerifySigninToken(token, secret), 4'321'000'000'000'123);
    EXPECT_EQ(token.find('='), std::string::npos) << "unpadded";
    EXPECT_EQ(*Base64UrlDecode(token.substr(0, token.find('.'))), R"({"pid":4321000000000123,"iat":1700000000})");

    const auto dot = token.find('.');
    const std::string forgedPayload = Base64UrlEncode(R"({"pid":4321000000000124,"iat":1700000000})");
    std::string flipped = token;
    flipped.back() = flipped.back() == 'A' ? 'Q' : 'A';
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"another player's payload", forgedPayload + token.substr(dot)},
        {"a changed signature", flipped},
        {"no signature", token.substr(0, dot + 1)},
        {"no dot", token.substr(0, dot)},
        {"not base64url", token.substr(0, dot) + "." + "+/+/"},
        {"empty", ""},
    };
    for (const auto& [name, bad] : refused) EXPECT_FALSE(VerifySigninToken(bad, secret)) << name;
    EXPECT_FALSE(VerifySigninToken(token, "another secret"));
    EXPECT_FALSE(VerifySigninToken(token, DevelopmentSigninSecret));

    // a payload signed right but not of the token's form is refused too
    for (const std::string payload : {R"({"pid":0,"iat":1})", R"({"iat":1,"pid":5})", R"({"pid":5,"iat":1} )"}) {
        const std::string madeUp = Base64UrlEncode(payload) + "." +
                                   MakeSigninToken(1, 1, secret).substr(MakeSigninToken(1, 1, secret).find('.') + 1);
        EXPECT_FALSE(VerifySigninToken(madeUp, secret)) << payload;
    }
}

TEST(SigninToken, Base64UrlCoversEveryLengthAndRejectsLooseText) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(Base64UrlDecode(Base64UrlEncode(bytes)), bytes) << i;
        bytes += static_cast<char>(i * 37 + 250);
    }
    EXPECT_EQ(Base64UrlEncode("\xfb\xff"), "-_8");
    EXPECT_FALSE(Base64UrlDecode("A"));     // a length no encoding has
    EXPECT_FALSE(Base64UrlDecode("-_9"));   // stray low bits: a second spelling of the same bytes
    EXPECT_FALSE(Base64UrlDecode("ab=="));  // no padding in this encoding
}

}  // namespace

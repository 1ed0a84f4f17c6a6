#pragma once
// Text helpers. Every string in the game is UTF-8 in a std::string; lengths
// that the game's rules count (message limits, nickname weights) are in
// UTF-16 code units, because that is how the server and the text table
// count them.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// ---- UTF-8 <-> code points -------------------------------------------------

struct DecodedChar {
    char32_t code = 0;   // U+FFFD when the bytes are not valid UTF-8
    int length = 0;      // bytes used (1 for an invalid byte)
    bool valid = false;
};

// Decodes the character that starts at text[pos] (pos < text.size()).
// Overlong forms, surrogates, code points above U+10FFFF and cut sequences
// are invalid: one byte is consumed.
DecodedChar DecodeUtf8(std::string_view text, std::size_t pos);
// Appends the UTF-8 form of c (an invalid code point becomes U+FFFD).
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(char32_t c);
// Invalid bytes become U+FFFD.
std::u32string ToUtf32(std::string_view text);
std::string FromUtf32(std::u32string_view text);
std::u16string ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view text);
bool IsValidUtf8(std::string_view text);

// ---- lengths and cuts -------------------------------------------------------

// Length in UTF-16 units: characters outside the BMP count 2, an invalid
// byte counts 1.
int Utf16Length(std::string_view text);
// The longest prefix of at most maxUnits UTF-16 units that does not split a
// character (a pair for an emoji is kept whole or dropped whole).
std::string Utf16Cut(std::string_view text, int maxUnits);

// ASCII white space and the Unicode space separators.
bool IsWhiteSpace(char32_t c);
// White space removed at both ends.
std::string Trim(std::string_view text);

// ---- character classes ------------------------------------------------------

bool IsLatinOrDigit(char32_t c);        // A-Z a-z 0-9
bool IsHangulSyllable(char32_t c);      // U+AC00..U+D7A3, complete syllables only
bool IsLatinDigitOrHangul(char32_t c);
// Whole-text tests; the empty text passes, invalid UTF-8 fails.
bool AllLatinOrDigit(std::string_view text);
bool AllLatinDigitOrHangul(std::string_view text);

// ---- invariant numbers -------------------------------------------------------

// Leading and trailing white space and one leading sign are accepted; anything
// else, an empty text and a value out of range give nullopt.
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
// Decimal with an optional fraction and exponent ("1e3", ".5", "-2.25E-1").
// Non-finite results (overflow, "NaN", "Infinity") give nullopt.
std::optional<double> ParseDouble(std::string_view text);

// Shortest text that reads back as the same value, "." as decimal point;
// exponent form from 1e15 up and below 1e-4 ("1E+15", "1E-05").
std::string FormatDouble(double value);
// Fixed number of decimals (0 .. 99) of the exact binary value; a midpoint
// rounds away from zero (2.5 -> "3", 0.125 -> "0.13").
std::string FormatFixed(double value, int decimals);

// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2,
// -0.5 -> -0).
double RoundHalfToEven(double value);
// The same as an int; saturates at the int range, NaN gives 0.
int RoundHalfToEvenInt(double value);

// ---- composite format --------------------------------------------------------

// One argument of Format, already turned into text. Numbers keep their value
// so that a format part can shape them.
struct FormatArg {
    enum class Kind { Text, Integer, Real };
    Kind kind = Kind::Text;
    std::string text;
    std::int64_t integer = 0;
    double real = 0;

    FormatArg(std::string_view s) : text(s) {}
    FormatArg(const std::string& s) : text(s) {}
    FormatArg(const char* s) : text(s ? s : "") {}
    FormatArg(char c) : text(1, c) {}
    FormatArg(bool b) : text(b ? "True" : "False") {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatArg(T v) : kind(Kind::Integer), text(std::to_string(v)), integer(static_cast<std::int64_t>(v)) {}
    template <typename T>
        requires std::is_floating_point_v<T>
    FormatArg(T v) : kind(Kind::Real), text(FormatDouble(static_cast<double>(v))), real(static_cast<double>(v)) {}
};

// "{0}", "{1}" ... replaced by the arguments; "{{" and "}}" are literal
// braces. Supported inside the braces: an index, an optional ",width"
// (negative: left-aligned) and an optional ":format" for numbers, where
// N<d> groups thousands with "," and shows d decimals (default 2), F<d>
// shows d decimals (default 2) and D<d> pads integers with zeros to d
// digits; any other format shows the argument as it is. A malformed
// placeholder (no closing brace, not a number, an index without argument)
// is copied to the output unchanged; this never throws.
std::string FormatArgs(std::string_view tmpl, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view tmpl, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(tmpl, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatArgs(tmpl, list);
    }
}

}  // namespace engine

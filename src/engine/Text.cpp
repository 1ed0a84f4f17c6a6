/*
 * Converts text between UTF-8, UTF-16 and code points, measures and trims it, and reads and writes
 * numbers without regard to locale. Code that walks UTF-8 goes through one decoder and moves on by
 * the length it reports, so conversion, counting, cutting and validation agree on where a
 * character ends and on how broken bytes count. The number writers feed the composite formatter at
 * the end, which parses a placeholder, shapes the argument and pads it by UTF-16 length. The
 * functions share no mutable state, and bad input yields a replacement character, an empty
 * optional or unchanged text.
 */
#include "engine/Text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {

// ---- UTF-8 <-> code points -------------------------------------------------

DecodedChar DecodeUtf8(std::string_view text, std::size_t pos) {
    // Length 1 makes a caller retry at the very next byte, so a broken sequence cannot swallow the
    // good character after it: E2 82 41 decodes as two invalid bytes and then 'A'.
    const DecodedChar bad{U'\uFFFD', 1, false};
    // Length 0 means there is nothing to consume. A loop that advances by length would stall on
    // it, so the loops here test pos < text.size() first.
    if (pos >= text.size()) return {U'\uFFFD', 0, false};
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) return {b0, 1, true};

    int length;
    char32_t code;
    // Smallest code point that needs this many bytes; anything below it is an overlong form.
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, code = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, code = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, code = b0 & 0x07, minimum = 0x10000;
    } else {
        // A lead byte that gets here is a stray continuation byte (80..BF) or F8 and above.
        return bad;
    }
    // Written as a subtraction from the size, which cannot wrap because pos is below text.size().
    // It also keeps the loop below inside the view.
    if (text.size() - pos < static_cast<std::size_t>(length)) return bad;
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) return bad;
        // Each continuation byte adds six low bits. For E2 82 AC the code goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (b & 0x3F);
    }
    // These checks need the finished code: C0 80 gives 0, below the minimum 0x80, and lead bytes
    // F5..F7 pass the mask above but land beyond U+10FFFF.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return bad;
    return {code, length, true};
}

void AppendUtf8(std::string& out, char32_t c) {
    // Substituting before the size is chosen means the replacement goes through the ordinary
    // three-byte branch, and the output stays valid UTF-8 for any c.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // The top four bits go into the lead byte and two groups of six follow: U+20AC becomes E2
        // 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

std::u32string ToUtf32(std::string_view text) {
    std::u32string out;
    // The byte count is an upper bound, since each decoded character uses at least one byte.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto d = DecodeUtf8(text, pos);
        out.push_back(d.code);
        pos += d.length;
    }
    return out;
}

std::string FromUtf32(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto d = DecodeUtf8(text, pos);
        pos += d.length;
        if (d.code >= 0x10000) {
            // Split into a surrogate pair: U+1F600 leaves v = 0xF600, whose top ten bits 0x3D give
            // D83D and low ten bits 0x200 give DE00.
            const char32_t v = d.code - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(d.code));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t u = text[i];
        // A high surrogate is joined only with a low one directly behind it. The bounds test must
        // come before text[i + 1] is read.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Skips the low surrogate just consumed; the loop's own increment passes the high one.
            ++i;
        } else {
            AppendUtf8(out, u);  // a lone surrogate turns into U+FFFD there
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto d = DecodeUtf8(text, pos);
        // The flag decides, not the code: a U+FFFD really written in the text is valid and decodes
        // to the same code as a broken byte.
        if (!d.valid) return false;
        pos += d.length;
    }
    return true;
}

// ---- lengths and cuts -------------------------------------------------------

namespace {

// Matches what ToUtf16 emits for the same decoded character, so Utf16Length equals the size of
// that conversion.
int Units(const DecodedChar& d) { return d.valid && d.code >= 0x10000 ? 2 : 1; }

}  // namespace

int Utf16Length(std::string_view text) {
    int units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto d = DecodeUtf8(text, pos);
        units += Units(d);
        pos += d.length;
    }
    return units;
}

std::string Utf16Cut(std::string_view text, int maxUnits) {
    int units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto d = DecodeUtf8(text, pos);
        // Stops at the first character that does not fit, even if a shorter one follows. With
        // maxUnits 2, 'a' plus an emoji is cut to "a"; a limit of zero or less gives the empty
        // string.
        if (units + Units(d) > maxUnits) break;
        units += Units(d);
        pos += d.length;
    }
    return std::string(text.substr(0, pos));
}

bool IsWhiteSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string Trim(std::string_view text) {
    // begin == text.size() stands for "no content seen yet", and together with end = 0 it makes a
    // blank or empty text fall out at the begin >= end test.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto d = DecodeUtf8(text, pos);
        // An invalid byte counts as content, so trimming keeps it. end moves with each such
        // character, which preserves inner spaces: " a b " gives begin 1, end 4.
        if (!(d.valid && IsWhiteSpace(d.code))) {
            if (begin == text.size()) begin = pos;
            end = pos + d.length;
        }
        pos += d.length;
    }
    if (begin >= end) return {};
    return std::string(text.substr(begin, end - begin));
}

// ---- character classes ------------------------------------------------------

bool IsLatinOrDigit(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsHangulSyllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

bool IsLatinDigitOrHangul(char32_t c) { return IsLatinOrDigit(c) || IsHangulSyllable(c); }

namespace {

template <typename Pred>
bool AllChars(std::string_view text, Pred pred) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto d = DecodeUtf8(text, pos);
        // Predicates get code points from valid sequences only; a broken byte fails the whole text
        // before they are asked.
        if (!d.valid || !pred(d.code)) return false;
        pos += d.length;
    }
    return true;
}

}  // namespace

bool AllLatinOrDigit(std::string_view text) { return AllChars(text, IsLatinOrDigit); }

bool AllLatinDigitOrHangul(std::string_view text) { return AllChars(text, IsLatinDigitOrHangul); }

// ---- invariant numbers -------------------------------------------------------

namespace {

// The white space that invariant number parsing skips.
bool IsNumberSpace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Works on single bytes and strips ASCII white space only. A no-break space, which Trim removes,
// stays and makes the number parsers fail.
std::string_view TrimNumberSpace(std::string_view s) {
    while (!s.empty() && IsNumberSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsNumberSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Collects the digits as an unsigned magnitude and applies the sign last. It relies on min being
// negative and max being at least 9, so that limit - digit below cannot wrap.
std::optional<std::int64_t> ParseSigned(std::string_view text, std::int64_t min, std::int64_t max) {
    std::string_view s = TrimNumberSpace(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    // The negative range reaches one further than the positive. Adding 1 before negating avoids
    // overflow when min is the lowest int64; for INT_MIN the limit becomes 2147483648.
    const std::uint64_t limit =
        negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
    std::uint64_t magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying whether magnitude * 10 + digit would pass the limit. For
        // INT_MAX with magnitude 214748364, digit 7 gives a bound of 214748364 and passes, while
        // digit 8 gives 214748363 and is refused.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // Zero must leave here, because magnitude - 1 below would wrap around.
    if (magnitude == 0) return 0;
    // The magnitude 2^63 does not fit in int64, so one is taken off before the cast and subtracted
    // again after negation.
    return -static_cast<std::int64_t>(magnitude - 1) - 1;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
    auto v = ParseSigned(text, INT_MIN, INT_MAX);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    return ParseSigned(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

std::optional<double> ParseDouble(std::string_view text) {
    std::string_view s = TrimNumberSpace(text);
    // The sign is taken off by hand because from_chars does not accept a leading '+'.
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan", and a second sign.
    if (s.empty() || !((s.front() >= '0' && s.front() <= '9') || s.front() == '.')) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // Requiring end at the end of the text rejects trailing characters, as in "1.5x". A lone "."
    // passes the first-character test but fails in from_chars.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::string FormatDouble(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Zero is handled apart so that negative zero keeps its sign.
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    // Shortest round-trip digits, then laid out the invariant way.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = sci.find('e');
    std::string digits;
    bool negative = false;
    for (char c : sci.substr(0, e)) {
        if (c == '-') negative = true;
        else if (c != '.') digits.push_back(c);
    }
    int exponent = 0;
    // from_chars rejects a '+', so it is stepped over, while a '-' is left for it to read.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        const int a = std::abs(exponent);
        if (a < 10) out += '0';
        out += std::to_string(a);
    } else if (exponent < 0) {
        // For 0.00012 the digits are "12" and the exponent is -4, so three zeros go after the
        // point.
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        // Number of digits before the point. 1234.5 has digits "12345" and exponent 3, giving
        // "1234" and "5"; 100 has the single digit "1" and is filled up with two zeros.
        const auto intDigits = static_cast<std::size_t>(exponent + 1);
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    }
    return out;
}

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return FormatDouble(value);
    if (decimals < 0) decimals = 0;
    // The cap keeps the digit that decides the rounding, just past the last one kept, inside the
    // 1074 fraction digits written below.
    if (decimals > 99) decimals = 99;
    // The exact decimal expansion of a double has at most 1074 fraction
    // digits; a midpoint on it rounds away from zero, as the invariant
    // number format does.
    std::string buf(310 + 1080, '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 1074);
    buf.resize(static_cast<std::size_t>(res.ptr - buf.data()));
    const bool negative = buf[0] == '-';
    const std::size_t dot = buf.find('.');
    // Integer and kept fraction digits are joined without the point so that a carry can run
    // straight through: 0.125 at two decimals gives "012", and the next digit 5 raises it to
    // "013".
    std::string digits = buf.substr(negative ? 1 : 0, dot - (negative ? 1 : 0)) +
                         buf.substr(dot + 1, static_cast<std::size_t>(decimals));
    // One digit is enough to decide because the expansion is exact: 5 or more means at least half.
    if (buf[dot + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        // A carry out of the front needs a new digit: 9.99 at one decimal goes from "99" to "00"
        // to "100".
        if (i == 0) digits.insert(0, 1, '1');
        else ++digits[i - 1];
    }
    // Counted after rounding, since the carry may have added an integer digit; "100" with one
    // decimal then prints as "10.0".
    const std::size_t intDigits = digits.size() - static_cast<std::size_t>(decimals);
    std::string out = negative ? "-" : "";
    out += digits.substr(0, intDigits);
    if (decimals > 0) out += "." + digits.substr(intDigits);
    return out;
}

double RoundHalfToEven(double value) {
    if (!std::isfinite(value)) return value;
    const double floor = std::floor(value);
    const double diff = value - floor;
    double r;
    if (diff > 0.5) r = floor + 1;
    else if (diff < 0.5) r = floor;
    else r = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    return std::copysign(r, value);  // keeps -0 for -0.5 .. -0
}

int RoundHalfToEvenInt(double value) {
    if (std::isnan(value)) return 0;
    const double r = RoundHalfToEven(value);
    // The range is checked before the cast, because converting an out-of-range double to int is
    // undefined. Infinities pass through the rounding and saturate here.
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

// ---- composite format --------------------------------------------------------

namespace {

constexpr int kMaxWidth = 1000;  // a downloaded template must not make us allocate without bound

// Expects plain digits with an optional '-' and fraction.
void GroupThousands(std::string& number) {
    std::size_t start = (!number.empty() && number[0] == '-') ? 1 : 0;
    std::size_t end = number.find('.');
    if (end == std::string::npos) end = number.size();
    // Goes from right to left so that an insertion does not shift the places still to come.
    // "-1234567.89" gets commas at 5 and then 2; the bound start + 3 prevents one right after the
    // sign.
    for (std::size_t i = end; i > start + 3; i -= 3) number.insert(i - 3, 1, ',');
}

// Text of an argument under a format part; nullopt when the part does not apply.
std::optional<std::string> ApplyFormat(const FormatArg& arg, std::string_view format) {
    if (format.empty() || arg.kind == FormatArg::Kind::Text) return std::nullopt;
    // Clearing this bit maps a lowercase ASCII letter to upper case, so "n2" and "N2" act alike.
    const char letter = static_cast<char>(format[0] & ~0x20);  // upper case
    std::optional<int> precision;
    // One letter and at most two digits, which holds the precision to 99; "N100" does not apply
    // and the argument's own text is used.
    if (format.size() > 3) return std::nullopt;
    if (format.size() > 1) {
        int digits = 0;
        for (char c : format.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            digits = digits * 10 + (c - '0');
        }
        precision = digits;
    }
    const bool integer = arg.kind == FormatArg::Kind::Integer;
    switch (letter) {
        case 'D': {
            if (!integer) return std::nullopt;
            const bool negative = arg.integer < 0;
            // The sign is removed from the text, not by negating the value, which would overflow
            // for the lowest int64. Padding then counts digits only: -7 under D3 gives "-007".
            std::string digits = std::to_string(arg.integer).substr(negative ? 1 : 0);
            const auto width = static_cast<std::size_t>(precision.value_or(0));
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            return (negative ? "-" : "") + digits;
        }
        case 'F':
        case 'N': {
            const int decimals = precision.value_or(2);
            std::string out;
            if (integer) {
                // Integers are extended with zeros as text, since a detour through double would
                // lose digits above 2^53.
                out = std::to_string(arg.integer);
                if (decimals > 0) out += "." + std::string(static_cast<std::size_t>(decimals), '0');
            } else {
                out = FormatFixed(arg.real, decimals);
            }
            // "NaN" and "Infinity" must skip grouping, which would put commas between their
            // letters.
            if (letter == 'N' && (integer || std::isfinite(arg.real))) GroupThousands(out);
            return out;
        }
        default:
            return std::nullopt;
    }
}

struct Placeholder {
    std::size_t index = 0;
    // Positive pads on the left, negative on the right, and 0 means no padding.
    int width = 0;
    // A view into the template, valid only as long as the template's storage.
    std::string_view format;
    std::size_t end = 0;  // one past the closing brace
};

// Reads "{index[,width][:format]}" starting at tmpl[open] == '{'.
std::optional<Placeholder> ReadPlaceholder(std::string_view tmpl, std::size_t open) {
    Placeholder p;
    std::size_t i = open + 1;
    auto skipSpaces = [&] {
        while (i < tmpl.size() && tmpl[i] == ' ') ++i;
    };
    // out must start at 0. Digits are still consumed once it reaches a million but no longer
    // added, so a long run cannot overflow. The result tells a missing number from a written 0.
    auto readNumber = [&](std::size_t& out) {
        const std::size_t start = i;
        while (i < tmpl.size() && tmpl[i] >= '0' && tmpl[i] <= '9') {
            if (out < 1000000) out = out * 10 + static_cast<std::size_t>(tmpl[i] - '0');
            ++i;
        }
        return i > start;
    };
    skipSpaces();
    if (!readNumber(p.index)) return std::nullopt;
    skipSpaces();
    if (i < tmpl.size() && tmpl[i] == ',') {
        ++i;
        skipSpaces();
        bool left = false;
        if (i < tmpl.size() && tmpl[i] == '-') left = true, ++i;
        std::size_t width = 0;
        if (!readNumber(width)) return std::nullopt;
        // Clamped while still unsigned, so the cast and the sign change stay in int range.
        p.width = static_cast<int>(std::min<std::size_t>(width, kMaxWidth)) * (left ? -1 : 1);
        skipSpaces();
    }
    if (i < tmpl.size() && tmpl[i] == ':') {
        // Spaces after the colon belong to the format. An opening brace ends the scan too, and the
        // check below then rejects the placeholder.
        const std::size_t start = ++i;
        while (i < tmpl.size() && tmpl[i] != '}' && tmpl[i] != '{') ++i;
        p.format = tmpl.substr(start, i - start);
    }
    if (i >= tmpl.size() || tmpl[i] != '}') return std::nullopt;
    // For "{0,-5:N1}" starting at 0 the result is index 0, width -5, format "N1" and end 9.
    p.end = i + 1;
    return p;
}

}  // namespace

std::string FormatArgs(std::string_view tmpl, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(tmpl.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < tmpl.size()) {
        const char c = tmpl[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and not as
        // an argument.
        if ((c == '{' || c == '}') && i + 1 < tmpl.size() && tmpl[i + 1] == c) {
            out.push_back(c);
            i += 2;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        const auto p = ReadPlaceholder(tmpl, i);
        // Only the brace is copied and scanning resumes right behind it, so in "{a {0}" the inner
        // placeholder is still filled.
        if (!p) {
            out.push_back('{');
            ++i;
            continue;
        }
        if (p->index >= args.size()) {
            out.append(tmpl.substr(i, p->end - i));
            i = p->end;
            continue;
        }
        const FormatArg& arg = args[p->index];
        std::string text = ApplyFormat(arg, p->format).value_or(arg.text);
        // Width is measured in UTF-16 units, so one emoji in a width of 4 gets two spaces. Text
        // that is already longer is not cut.
        const int pad = std::abs(p->width) - Utf16Length(text);
        if (pad > 0) {
            if (p->width > 0) text.insert(0, static_cast<std::size_t>(pad), ' ');
            else text.append(static_cast<std::size_t>(pad), ' ');
        }
        // Argument text goes straight to the output and is not scanned again, so braces inside it
        // stay as they are.
        out += text;
        i = p->end;
    }
    return out;
}

}  // namespace engine

/*
 * Checks the text helpers: UTF-16 lengths and cuts on UTF-8 strings, conversions, trimming,
 * character classes, placeholder formatting, and number parsing and printing. Most tests are
 * tables of input and expected output, so a new rule is usually one more row. Malformed input is
 * expected to give a defined result everywhere, be it a replacement character, an unchanged
 * placeholder or an empty optional, and never an exception.
 */
#include "engine/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

using engine::Format;

// "a", an emoji (a surrogate pair in UTF-16), "b".
const std::string kEmojiText = "a\xF0\x9F\x98\x80" "b";
// Four bytes in UTF-8, one code point and two UTF-16 units, which makes the three ways of counting
// differ.
const std::string kEmoji = "\xF0\x9F\x98\x80";

TEST(Utf16, LengthCountsUnitsAndSurvivesBadBytes) {
    struct Case {
        std::string text;
        int units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"가나", 2},
        {kEmojiText, 4},
        {"\xFF", 1},                   // stray byte
        {"\xE2\x82", 2},               // cut three-byte sequence: two bad bytes
        {"\xC0\xAF", 2},               // overlong '/'
        {"\xED\xA0\x80", 3},           // encoded surrogate
        {"\xF4\x90\x80\x80", 4},       // above U+10FFFF
    };
    // Each byte that is not part of a valid sequence counts as one unit, so a cut or overlong
    // sequence counts by its bytes and not as one character.
    for (const auto& c : cases) EXPECT_EQ(engine::Utf16Length(c.text), c.units) << c.text;
}

TEST(Utf16, CutNeverSplitsACharacter) {
    // The limit is in UTF-16 units, and zero or less gives an empty string. Bad bytes are kept as
    // they are and cost one unit each, so "a" with two bad bytes cut at 2 keeps the first of them.
    struct Case {
        std::string text;
        int max;
        std::string expected;
    } cases[] = {
        {kEmojiText, 1, "a"},
        {kEmojiText, 2, "a"},  // the pair would be split: dropped whole
        {kEmojiText, 3, "a" + kEmoji},
        {kEmojiText, 4, kEmojiText},
        {kEmoji + kEmoji, 3, kEmoji},
        {"가나다", 2, "가나"},
        {"abc", 0, ""},
        {"abc", -1, ""},
        {"abc", 10, "abc"},
        {"\xFF" "ab", 2, "\xFF" "a"},
        {"a\xE2\x82", 2, "a\xE2"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Utf16Cut(c.text, c.max), c.expected) << c.text << " / " << c.max;
}

TEST(Utf, ConversionsRoundTripAndReplaceBadInput) {
    const std::string text = "a가" + kEmoji;
    EXPECT_EQ(engine::ToUtf16(text), u"a가\U0001F600");
    EXPECT_EQ(engine::FromUtf16(engine::ToUtf16(text)), text);
    EXPECT_EQ(engine::FromUtf32(engine::ToUtf32(text)), text);
    // The literal is split because a hex escape takes in every hex digit that follows, so the "a"
    // would become part of the escape.
    EXPECT_EQ(engine::ToUtf32("\xFF" "a"), U"\uFFFD" U"a");
    // A high surrogate with no partner becomes U+FFFD, which is EF BF BD in UTF-8, and the
    // character after it is kept.
    EXPECT_EQ(engine::FromUtf16(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBD" "x");
    // 0x110000 is one past the last valid code point.
    EXPECT_EQ(engine::EncodeUtf8(0x110000), "\xEF\xBF\xBD");
    EXPECT_TRUE(engine::IsValidUtf8(text));
    EXPECT_FALSE(engine::IsValidUtf8("\xC0\xAF"));
}

TEST(Trim, RemovesAsciiAndUnicodeSpaceAtBothEndsOnly) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"  abc \t\r\n", "abc"},
        {"\xE3\x80\x80가 나\xC2\xA0", "가 나"},  // U+3000 ... U+00A0
        {"\xE2\x80\x8A" "x" "\xE2\x80\xA8", "x"},  // U+200A, U+2028
        {" \xEF\xBB\xBF ", "\xEF\xBB\xBF"},     // U+FEFF is not white space
        {"   ", ""},
        {"", ""},
        {" \xFF ", "\xFF"},
    };
    // Trimming touches white space only: the inner space in the second row stays, and so does the
    // invalid byte in the last one.
    for (const auto& c : cases) EXPECT_EQ(engine::Trim(c.text), c.expected) << c.text;
}

TEST(CharacterClass, LatinDigitsAndCompleteHangulSyllablesOnly) {
    EXPECT_TRUE(engine::IsLatinDigitOrHangul(U'a'));
    EXPECT_TRUE(engine::IsLatinDigitOrHangul(U'Z'));
    EXPECT_TRUE(engine::IsLatinDigitOrHangul(U'0'));
    EXPECT_TRUE(engine::IsLatinDigitOrHangul(0xAC00));   // 가
    EXPECT_TRUE(engine::IsLatinDigitOrHangul(0xD7A3));   // 힣
    // The first code point after the last complete syllable, checking that the range ends exactly
    // at 0xD7A3.
    EXPECT_FALSE(engine::IsLatinDigitOrHangul(0xD7A4));
    EXPECT_FALSE(engine::IsLatinDigitOrHangul(0x3131));  // a single jamo
    EXPECT_FALSE(engine::IsLatinDigitOrHangul(U' '));
    EXPECT_FALSE(engine::IsLatinDigitOrHangul(0xE9));    // é

    // An empty string passes, so a caller that needs at least one character has to check the
    // length itself.
    EXPECT_TRUE(engine::AllLatinDigitOrHangul(""));
    EXPECT_TRUE(engine::AllLatinDigitOrHangul("abc가힣09"));
    EXPECT_FALSE(engine::AllLatinDigitOrHangul("ab c"));
    EXPECT_FALSE(engine::AllLatinDigitOrHangul("\xFF"));
    EXPECT_FALSE(engine::AllLatinOrDigit("abc가"));
    EXPECT_TRUE(engine::AllLatinOrDigit("Abc123"));
}

TEST(Format, ReplacesPlaceholdersAndKeepsMalformedOnesAsTheyStand) {
    EXPECT_EQ(Format("{0} : {1}", 2, 5), "2 : 5");
    EXPECT_EQ(Format("\n{0}d {1} : {2}", 1, 1, 0), "\n1d 1 : 0");
    EXPECT_EQ(Format("{1}{0}{1}", "a", std::string("가")), "가a가");
    // Booleans print with a capital letter, and doubles without padding zeros.
    EXPECT_EQ(Format("{0} {1} {2}", 1.5, true, 'c'), "1.5 True c");

    // Every row is formatted with the single argument "a", so index 0 is the only valid one.
    // Doubled braces stand for literal ones: "{{0}}" contains no placeholder, while "{{{0}}}" is a
    // literal brace, the argument and another literal brace.
    struct Case {
        const char* tmpl;
        const char* expected;
    } malformed[] = {
        {"{", "{"},
        {"}", "}"},
        {"{5}", "{5}"},
        {"{x}", "{x}"},
        {"}{", "}{"},
        {"{{0}}", "{0}"},
        {"{{{0}}}", "{a}"},
        {"{0", "{0"},
        {"a {0 b", "a {0 b"},
        {"{0,}", "{0,}"},
        {"{-1}", "{-1}"},
        {"{99999999999999999999}", "{99999999999999999999}"},
        {"{0}{1}", "a{1}"},
    };
    for (const auto& c : malformed) EXPECT_EQ(Format(c.tmpl, "a"), c.expected) << c.tmpl;
    // With no arguments at all, even index 0 is out of range and stays as written.
    EXPECT_EQ(Format("{0}"), "{0}");
}

TEST(Format, AlignmentAndNumberFormats) {
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    // A negative width pads on the right, a positive one on the left.
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    EXPECT_EQ(Format("[{0,3}]", "가"), "[  가]");  // padding counts characters, not bytes
    EXPECT_EQ(Format("{0:N0}", 1234567), "1,234,567");
    EXPECT_EQ(Format("{0:N0}", -1234), "-1,234");
    EXPECT_EQ(Format("{0:N}", 1234.5), "1,234.50");
    // Rounding comes before grouping: 999.5 becomes 1000, and only then gets its separator.
    EXPECT_EQ(Format("{0:N0}", 999.5), "1,000");
    // 2.25 is exact in binary, so this is a true tie, and it goes away from zero.
    EXPECT_EQ(Format("{0:F1}", 2.25), "2.3");
    EXPECT_EQ(Format("{0:F2}", 3), "3.00");
    EXPECT_EQ(Format("{0:D3}", 7), "007");
    // The precision counts digits only, with the minus sign added in front.
    EXPECT_EQ(Format("{0:D3}", -7), "-007");
    // Formats we do not shape show the argument as it is.
    EXPECT_EQ(Format("{0:X}", 255), "255");
    EXPECT_EQ(Format("{0:N0}", "text"), "text");
    // D applies to integers, so a double falls back to its plain form instead of being cut to 1.
    EXPECT_EQ(Format("{0:D2}", 1.5), "1.5");
    EXPECT_EQ(Format("{0,100000}", 1).size(), 1000u);  // width is bounded
}

TEST(Numbers, ParseIntAcceptsWhatInvariantIntegerParsingAccepts) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    } cases[] = {
        {"42", 42},
        {" 42 ", 42},
        {"\t-17\r\n", -17},
        {"-0", 0},
        {"+7", 7},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1e3", std::nullopt},
        {"1.0", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
        {"4 2", std::nullopt},
        {"0x10", std::nullopt},
    };
    // Space around the number and one sign are accepted. Space inside, a second sign, fractions,
    // exponents and hex are not, and a value one past either limit gives nothing instead of
    // wrapping.
    for (const auto& c : cases) EXPECT_EQ(engine::ParseInt(c.text), c.expected) << '"' << c.text << '"';

    EXPECT_EQ(engine::ParseInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(engine::ParseInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(engine::ParseInt64("9223372036854775808"), std::nullopt);
    // One more than int can hold, so it parses here although ParseInt rejects the same digits.
    EXPECT_EQ(engine::ParseInt64(" 2147483648 "), 2147483648LL);
}

TEST(Numbers, ParseDoubleIsInvariantAndFiniteOnly) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1e3", 1000.0},   {" -2.5 ", -2.5},         {".5", 0.5},
        {"+7", 7.0},       {"2.5E-1", 0.25},         {"1e400", std::nullopt},
        {"inf", std::nullopt}, {"NaN", std::nullopt}, {"-inf", std::nullopt},
        {"1,5", std::nullopt}, {"1.5x", std::nullopt}, {"", std::nullopt},
        {"+-1", std::nullopt}, {"0x1p3", std::nullopt},
    };
    // 1e400 is well formed but too large for a double, so it is rejected like a written infinity.
    // The decimal point is always a dot, whatever the locale.
    for (const auto& c : cases) EXPECT_EQ(engine::ParseDouble(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Numbers, FormatDoubleIsShortestRoundTripWithInvariantLayout) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {0.1, "0.1"},        {1.0, "1"},           {-2.5, "-2.5"},
        {1e15, "1E+15"},     {123456789012345.0, "123456789012345"},
        {0.0001, "0.0001"},  {1e-5, "1E-05"},      {1.5e300, "1.5E+300"},
        {0.0, "0"},          {100.25, "100.25"},
    };
    // The exponent form starts at 1E+15 and below 0.0001, with a sign and at least two exponent
    // digits. 123456789012345 is still below that limit and prints in full.
    for (const auto& c : cases) EXPECT_EQ(engine::FormatDouble(c.value), c.expected) << c.expected;
    // The last value is the smallest positive double, the hardest one to bring back unchanged.
    for (double v : {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e20, 5e-324}) EXPECT_EQ(engine::ParseDouble(engine::FormatDouble(v)), v);

    // Ties go away from zero here, so 2.5 gives 3, while RoundHalfToEven below turns the same
    // value into 2.
    EXPECT_EQ(engine::FormatFixed(2.5, 0), "3");
    EXPECT_EQ(engine::FormatFixed(-1.5, 0), "-2");
    EXPECT_EQ(engine::FormatFixed(0.125, 2), "0.13");
    EXPECT_EQ(engine::FormatFixed(1.005, 2), "1.00");  // the double is just below 1.005
    // The carry runs through the whole number and adds a digit: 9.96 becomes 10.0.
    EXPECT_EQ(engine::FormatFixed(9.96, 1), "10.0");
}

TEST(Numbers, RoundHalfToEven) {
    struct Case {
        double value;
        double expected;
    } cases[] = {
        {0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {3.5, 4.0}, {-0.5, -0.0}, {-1.5, -2.0}, {-2.5, -2.0},
        {2.4999999, 2.0}, {2.5000001, 3.0}, {-0.2, -0.0}, {7.0, 7.0},
    };
    for (const auto& c : cases) {
        const double r = engine::RoundHalfToEven(c.value);
        EXPECT_EQ(r, c.expected) << c.value;
        // 0.0 and -0.0 compare equal, so the sign needs its own check. -0.5 has to give -0.0.
        EXPECT_EQ(std::signbit(r), std::signbit(c.expected)) << c.value;
    }
    EXPECT_EQ(engine::RoundHalfToEvenInt(4.5), 4);
    EXPECT_EQ(engine::RoundHalfToEvenInt(-3.5), -4);
    // Values beyond the int range stop at its limits, and NaN gives 0. A plain cast would be
    // undefined for all of these.
    EXPECT_EQ(engine::RoundHalfToEvenInt(1e12), INT_MAX);
    EXPECT_EQ(engine::RoundHalfToEvenInt(-1e12), INT_MIN);
    EXPECT_EQ(engine::RoundHalfToEvenInt(std::nan("")), 0);
}

}  // namespace

// Where wrapped lines break, on the approximate measurer (Latin 0.55 of the
// size, CJK characters a full size).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"

namespace {

using namespace engine::ui;

std::vector<std::string> Lines(const std::string& text, float maxWidth, float size = 10) {
    TextStyle style;
    style.size = size;
    auto layout = LayoutRuns({TextRun{text, style}}, maxWidth, HorizontalAlign::Center, 1, ApproximateTextMeasurer{});
    std::vector<std::string> out;
    for (const auto& line : layout.lines) {
        std::string s;
        for (const auto& run : line.runs) s += run.text;
        out.push_back(s);
    }
    return out;
}

TEST(TextWrap, KoreanBreaksAtSpacesAndInsideAWordOnlyWhenItIsWiderThanTheLine) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"닉네임을 입력해주세요", 70, {"닉네임을", "입력해주세요"}},
        {"닉네임을 입력해주세요", 200, {"닉네임을 입력해주세요"}},
        {"가나다라마바사", 50, {"가나다라마", "바사"}},                 // one word wider than a line
        {"짧은 가나다라마바사아 끝", 50, {"짧은", "가나다라마", "바사아 끝"}},
        {"日本語テキスト", 30, {"日本語", "テキス", "ト"}},             // these break between characters
        {"hello world", 40, {"hello", "world"}},
        {"two\n줄바꿈 그대로", 100, {"two", "줄바꿈 그대로"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text;
}

TEST(TextWrap, TheSpaceALineBreaksAtIsNotPartOfItsWidth) {
    TextStyle style;
    style.size = 10;
    auto layout = LayoutRuns({TextRun{"가나 다라", style}}, 30, HorizontalAlign::Center, 1, ApproximateTextMeasurer{});
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 20);  // a centred line stays centred
    EXPECT_FLOAT_EQ(layout.lines[1].width, 20);
}

}  // namespace

#pragma once
// Text labels, rich text and headless text measurement.
//
// Rich text tags: <size=n> (n may be 0: the span is invisible), <color=#RRGGBB>,
// <color=#RRGGBBAA>, <color=name>, <align=left|center|right>, <b>, <i>, each
// closed by its </...>; everything between <noparse> and </noparse> is
// literal. A tag that is not understood, or a closing tag with nothing open,
// stays as literal text. With rich text off every character is
// literal. Text typed by players is shown with rich text off, or escaped
// (EscapeRichText) inside a label whose own markup must stay active.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace detail {
struct TextCache;
}

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalAlign { Left, Center, Right };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

HorizontalAlign HorizontalOf(TextAnchor anchor);
// 0 top, 0.5 middle, 1 bottom (the fraction of free height above the text)
float VerticalFractionOf(TextAnchor anchor);

struct TextStyle {
    Color color = Color::White();
    float size = 14;
    bool bold = false;
    bool italic = false;
    std::optional<HorizontalAlign> align;  // set by <align>
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A stretch of characters with one style.
struct TextRun {
    std::string text;
    TextStyle style;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits text into styled runs. `base` is the label's own style.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);
// The characters a reader sees: tags removed, zero-size spans dropped.
std::string VisibleText(std::string_view text, bool richText);

// Player text (nicknames, chat, room names, notices) made safe to put into a
// rich-text label: it shows literally, while the label's own markup around
// it stays active. Only for player text; the game's own texts keep theirs.
std::string EscapeRichText(std::string_view playerText);

// Where a typewriter may stop: the end offset of each step, one code point
// per step, a whole tag never split (tags join the character before them;
// leading tags the first one). Empty when there is no character to type.
std::vector<std::size_t> TypingSteps(std::string_view text, bool richText);

// Glyph metrics. The window backend installs one with the real font.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual float Advance(char32_t c, float fontSize, bool bold, bool italic) const = 0;
    virtual float LineHeight(float fontSize) const = 0;
};

// 0.55 of the size per Latin character, a full size per CJK or emoji
// character, lines 1.2 times the size.
class ApproximateTextMeasurer : public TextMeasurer {
public:
    float Advance(char32_t c, float fontSize, bool bold, bool italic) const override;
    float LineHeight(float fontSize) const override;
};

// Null restores the approximate one.
void SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);
const TextMeasurer& CurrentTextMeasurer();

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
    float height = 0;
    HorizontalAlign align = HorizontalAlign::Left;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0;   // widest line
    float height = 0;  // all lines
};

// Lines of the runs, wrapped at maxWidth (no wrapping when maxWidth <= 0).
// Lines break at "\n"; wrapping breaks after spaces (which the line then
// leaves out), between Chinese or Japanese characters, or inside a word
// (Korean ones too) only when it is longer than a line.
TextLayout LayoutRuns(const std::vector<TextRun>& runs, float maxWidth, HorizontalAlign align,
                      float lineSpacing = 1, const TextMeasurer& measurer = CurrentTextMeasurer());

class Text : public Graphic {
public:
    Text();
    ~Text() override;

    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    // Wrap at the rectangle's width; off: one line per "\n".
    bool wrap = true;
    // A line wider than the rectangle is drawn with its end at the right
    // edge (an input's text scrolls to where typing goes).
    bool keepEndInView = false;
    float lineSpacing = 1;
    // Shrinks the size (from bestFitMaxSize down to bestFitMinSize) until
    // the text fits the rectangle.
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;

    TextStyle BaseStyle(int size) const;
    // The size used for drawing (best fit applied).
    int ResolvedFontSize() const;
    std::vector<TextRun> Runs() const;
    std::string PlainText() const { return VisibleText(text, richText); }
    // The lines as they are drawn in the current rectangle.
    TextLayout Layout() const;

    // Layout input: one line's width of the longest line; the height when
    // wrapped at the current width.
    float preferredWidth() const;
    float preferredHeight() const;

private:
    // Line breaking and best fit, kept until the text, its style, the
    // rectangle's size or the measurer change.
    std::unique_ptr<detail::TextCache> cache_;
};

// Shows text a player typed: rich text off, so tags stay visible.
void SetPlayerText(Text* label, std::string text);
// Shows player text literally and leaves the label's rich-text setting
// alone (escaped when it is on).
void SetLiteralText(Text* label, std::string_view playerText);

}  // namespace engine::ui

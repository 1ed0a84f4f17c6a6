/*
 * Turns label text into styled runs and then into measured lines, and finds where a typewriter may
 * stop. Markup goes through ParseRichText, which reads tags one by one and feeds a RunBuilder;
 * LayoutRuns decodes those runs into glyphs, measures them with a TextMeasurer and wraps them
 * paragraph by paragraph. The Text methods sit on top and keep their results in a TextCache, which
 * is refreshed on the next query after the text, a setting in its key or the measurer has changed.
 * The installed measurer lives in one process-wide slot, and a generation counter tells the caches
 * that it was replaced.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

#include "engine/Text.h"
#include "engine/ui/Internal.h"

namespace engine::ui {

// Relies on TextAnchor listing three columns per row, left to right: MiddleRight is 5, and 5 % 3 =
// 2 gives Right. Reordering the enum would break this and VerticalFractionOf.
HorizontalAlign HorizontalOf(TextAnchor a) {
    switch (static_cast<int>(a) % 3) {
        case 1: return HorizontalAlign::Center;
        case 2: return HorizontalAlign::Right;
        default: return HorizontalAlign::Left;
    }
}

// Integer division picks the row before the conversion to float: MiddleRight gives 5 / 3 = 1 and
// so 0.5, LowerLeft 6 / 3 = 2 and so 1.
float VerticalFractionOf(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// ---- rich text ------------------------------------------------------------------

namespace {

enum class TagKind { Bold, Italic, Size, Color, Align, NoParse };

struct Tag {
    TagKind kind;
    bool closing = false;
    float size = 0;
    Color color;
    HorizontalAlign align = HorizontalAlign::Left;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Accepts digits with at most one dot, so signs, exponents and spaces are refused before
// ParseDouble sees them. Zero passes, which is what makes a span invisible.
bool ParseSize(std::string_view v, float& out) {
    if (v.empty()) return false;
    bool dot = false;
    for (char c : v) {
        if (c == '.' && !dot) dot = true;
        else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    auto d = ParseDouble(v);
    if (!d) return false;
    out = static_cast<float>(*d);
    return true;
}

// `body` is what stands between '<' and '>'.
bool ParseTag(std::string_view body, Tag& tag) {
    // A false return means the characters are not a tag, though `tag` may already be partly
    // filled, so callers use it only after a success.
    bool closing = !body.empty() && body[0] == '/';
    if (closing) body.remove_prefix(1);
    auto eq = body.find('=');
    // Without '=', `eq` is npos and substr takes the whole rest as the name. The name is compared
    // in lower case but not trimmed, so a space next to it makes the tag unknown.
    std::string name = Lower(body.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : Unquote(body.substr(eq + 1));
    tag.closing = closing;
    if (closing && eq != std::string_view::npos) return false;
    if (name == "b" || name == "i") {
        if (eq != std::string_view::npos) return false;
        tag.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
        return true;
    }
    if (name == "noparse") {
        tag.kind = TagKind::NoParse;
        return eq == std::string_view::npos;
    }
    if (name == "size") {
        tag.kind = TagKind::Size;
        return closing || ParseSize(value, tag.size);
    }
    if (name == "color") {
        tag.kind = TagKind::Color;
        return closing || ParseColor(value, tag.color);
    }
    if (name == "align") {
        tag.kind = TagKind::Align;
        if (closing) return true;
        std::string v = Lower(value);
        if (v == "left") tag.align = HorizontalAlign::Left;
        else if (v == "center") tag.align = HorizontalAlign::Center;
        else if (v == "right") tag.align = HorizontalAlign::Right;
        else return false;
        return true;
    }
    return false;
}

// Keeps bold and italic as depths and the other attributes as stacks, each on its own, so tags may
// overlap without nesting: closing b while an inner i is open leaves italic on.
class RunBuilder {
public:
    explicit RunBuilder(const TextStyle& base) : base_(base) {}

    TextStyle Current() const {
        TextStyle s = base_;
        if (bold_ > 0) s.bold = true;
        if (italic_ > 0) s.italic = true;
        if (!sizes_.empty()) s.size = sizes_.back();
        if (!colors_.empty()) s.color = colors_.back();
        if (!aligns_.empty()) s.align = aligns_.back();
        return s;
    }
    void Append(std::string_view text) {
        if (text.empty()) return;
        TextStyle s = Current();
        // Text of an unchanged style joins the previous run, so an empty pair of b tags between
        // "a" and "c" yields the single run "ac".
        if (!runs_.empty() && runs_.back().style == s)
            runs_.back().text.append(text);
        else
            runs_.push_back({std::string(text), s});
    }
    // False when a closing tag has nothing to close.
    bool Apply(const Tag& t) {
        switch (t.kind) {
            case TagKind::Bold: return Count(bold_, t.closing);
            case TagKind::Italic: return Count(italic_, t.closing);
            case TagKind::Size: return Stack(sizes_, t.size, t.closing);
            case TagKind::Color: return Stack(colors_, t.color, t.closing);
            case TagKind::Align: return Stack(aligns_, t.align, t.closing);
            case TagKind::NoParse: return false;  // the parser handles its span
        }
        return false;
    }
    std::vector<TextRun> Take() { return std::move(runs_); }

private:
    static bool Count(int& depth, bool closing) {
        if (!closing) return ++depth, true;
        if (depth == 0) return false;
        return --depth, true;
    }
    // On closing, `value` is ignored: the top entry goes and the enclosing tag's value applies
    // again. Closing size 20 inside size 30 returns to 30.
    template <class T>
    static bool Stack(std::vector<T>& stack, const T& value, bool closing) {
        if (!closing) return stack.push_back(value), true;
        if (stack.empty()) return false;
        return stack.pop_back(), true;
    }

    TextStyle base_;
    int bold_ = 0, italic_ = 0;
    std::vector<float> sizes_;
    std::vector<Color> colors_;
    std::vector<HorizontalAlign> aligns_;
    std::vector<TextRun> runs_;
};

}  // namespace

namespace {

constexpr std::string_view kNoParseOpen = "<noparse>";
constexpr std::string_view kNoParseClose = "</noparse>";

// The length of the tag the parser would read at `pos` (a '<'), 0 when it
// is no tag.
std::size_t TagLengthAt(std::string_view text, std::size_t pos, Tag& tag) {
    // The search stops at either bracket, so a '<' followed by another '<' before any '>' is plain
    // text, and the later one gets its own chance.
    auto end = text.find_first_of("<>", pos + 1);
    if (end == std::string_view::npos || text[end] != '>') return 0;
    return ParseTag(text.substr(pos + 1, end - pos - 1), tag) ? end + 1 - pos : 0;
}

// Where a <noparse> span that starts at `from` ends: its content ends at
// the first return value, the closing tag (if any) at the second.
std::pair<std::size_t, std::size_t> NoParseSpan(std::string_view text, std::size_t from) {
    auto close = text.find(kNoParseClose, from);
    if (close == std::string_view::npos) return {text.size(), text.size()};
    return {close, close + kNoParseClose.size()};
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
    RunBuilder b(base);
    // Text from `literalStart` up to `pos` has been scanned but not yet appended.
    std::size_t pos = 0, literalStart = 0;
    while (pos < text.size()) {
        if (text[pos] != '<') {
            ++pos;
            continue;
        }
        Tag tag;
        if (const auto length = TagLengthAt(text, pos, tag)) {
            // Text before the tag has to be appended before Apply changes the current style.
            b.Append(text.substr(literalStart, pos - literalStart));
            if (tag.kind == TagKind::NoParse && !tag.closing) {
                // everything up to </noparse> is literal
                auto [contentEnd, spanEnd] = NoParseSpan(text, pos + length);
                b.Append(text.substr(pos + length, contentEnd - pos - length));
                pos = literalStart = spanEnd;
                continue;
            }
            if (b.Apply(tag)) {
                pos = literalStart = pos + length;
                continue;
            }
            literalStart = pos;  // an unmatched closing tag stays as text
        }
        ++pos;
    }
    b.Append(text.substr(literalStart));
    return b.Take();
}

std::string EscapeRichText(std::string_view playerText) {
    std::string out;
    out.reserve(playerText.size());
    for (char c : playerText) {
        if (c == '<') {
            // each '<' on its own: no text the player types can close the span
            out += kNoParseOpen;
            out += '<';
            out += kNoParseClose;
        } else {
            out += c;
        }
    }
    return out;
}

// A step is recorded only when the next character starts, so tags met in between fall into the
// step before. With rich text on, "Hi" in a pair of b tags followed by "!" gives 4, 9 and 10: the
// opening tag and H, then i and the closing tag, then the exclamation mark.
std::vector<std::size_t> TypingSteps(std::string_view text, bool richText) {
    auto codePointEnd = [&](std::size_t pos) {
        // Advances at least one byte, then over UTF-8 continuation bytes (10xxxxxx), so a stray
        // continuation byte cannot stall the loop.
        std::size_t next = pos + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        return next;
    };
    std::vector<std::size_t> steps;
    std::size_t pos = 0;
    bool literal = false;  // inside a <noparse> span
    std::size_t literalEnd = 0, spanEnd = 0;
    bool typed = false;  // a character was typed: tags right after it join its step
    while (pos < text.size()) {
        if (literal && pos >= literalEnd) {
            literal = false;
            pos = spanEnd;
            continue;
        }
        Tag tag;
        if (const auto length = !literal && richText && text[pos] == '<' ? TagLengthAt(text, pos, tag) : 0) {
            if (tag.kind == TagKind::NoParse && !tag.closing) {
                literal = true;
                std::tie(literalEnd, spanEnd) = NoParseSpan(text, pos + length);
            }
            pos += length;
            continue;
        }
        if (typed) steps.push_back(pos);
        pos = codePointEnd(pos);
        typed = true;
    }
    if (typed) steps.push_back(text.size());
    return steps;
}

std::string VisibleText(std::string_view text, bool richText) {
    if (!richText) return std::string(text);
    std::string out;
    for (auto& run : ParseRichText(text, TextStyle{}))
        if (run.style.size > 0) out += run.text;
    return out;
}

// ---- measurement ----------------------------------------------------------------

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0x3130 && c <= 0x318F) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x1F000 && c <= 0x1FAFF);
}

// The function-local static is built on first use, so a measurer exists even when a static
// initialiser elsewhere asks for one. Returning a reference lets SetTextMeasurer replace it.
std::shared_ptr<const TextMeasurer>& MeasurerSlot() {
    static std::shared_ptr<const TextMeasurer> slot = std::make_shared<ApproximateTextMeasurer>();
    return slot;
}

// Starts at 1 while a new cache key holds 0, so the first query on a label does not match its
// unfilled cache.
std::uint64_t g_measurerGeneration = 1;

}  // namespace

float ApproximateTextMeasurer::Advance(char32_t c, float fontSize, bool, bool) const {
    if (c == U'\n') return 0;
    return IsWide(c) ? fontSize : fontSize * 0.55f;
}

float ApproximateTextMeasurer::LineHeight(float fontSize) const { return fontSize * 1.2f; }

void SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer) {
    MeasurerSlot() = measurer ? std::move(measurer) : std::make_shared<ApproximateTextMeasurer>();
    // Without this step labels would keep lines measured with the previous metrics.
    ++g_measurerGeneration;
}

std::uint64_t detail::MeasurerGeneration() { return g_measurerGeneration; }

const TextMeasurer& CurrentTextMeasurer() { return *MeasurerSlot(); }

// ---- line layout ----------------------------------------------------------------

namespace {

struct Glyph {
    char32_t c;
    std::size_t run;
    float advance;
};

struct LineBuilder {
    const std::vector<TextRun>& runs;
    const TextMeasurer& measurer;
    HorizontalAlign align;
    float lineSpacing;
    TextLayout out;

    // glyphs [begin, end) make one line; `newline` is the size of the
    // breaking "\n" (for the height of an empty line)
    void Emit(const std::vector<Glyph>& g, std::size_t begin, std::size_t end, float newlineSize) {
        TextLine line;
        line.align = align;
        bool alignSet = false;
        float height = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const auto& style = runs[g[i].run].style;
            // The first glyph with an align tag decides for the whole line; later ones are
            // ignored.
            if (!alignSet && style.align) {
                line.align = *style.align;
                alignSet = true;
            }
            line.width += g[i].advance;
            if (style.size > 0) height = std::max(height, measurer.LineHeight(style.size));
            if (line.runs.empty() || line.runs.back().style != style) line.runs.push_back({{}, style});
            AppendUtf8(line.runs.back().text, g[i].c);
        }
        // A blank line has no glyph to take a height from, so the size of its newline stands in; a
        // newline of size 0 leaves it flat.
        if (begin == end && newlineSize > 0) height = measurer.LineHeight(newlineSize);
        line.height = height * lineSpacing;
        out.width = std::max(out.width, line.width);
        out.height += line.height;
        out.lines.push_back(std::move(line));
    }
};

// Hangul writes spaces between its words, so a line breaks inside a Korean
// word only when the word is wider than the line; Chinese and Japanese
// characters, and emoji, may break between any two.
bool IsHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7A3);
}
bool BreaksBetween(char32_t c) { return IsWide(c) && !IsHangul(c); }
bool BreaksAfter(char32_t c) { return c == U' ' || c == U'\t' || BreaksBetween(c); }

}  // namespace

TextLayout LayoutRuns(const std::vector<TextRun>& runs, float maxWidth, HorizontalAlign align, float lineSpacing,
                      const TextMeasurer& measurer) {
    LineBuilder lb{runs, measurer, align, lineSpacing, {}};
    // paragraphs of glyphs, split at "\n"
    std::vector<Glyph> para;
    // Wraps the collected paragraph and empties it. With size 10 and the approximate measurer a
    // Latin letter is 5.5 wide, so at maxWidth 50 "hello world" overflows at its tenth character
    // (55); the last break is after the space, giving "hello" and "world".
    auto flushParagraph = [&](float newlineSize) {
        std::size_t start = 0;
        while (true) {
            if (start >= para.size()) {
                // An empty paragraph still makes one line; when `start` has moved, only trailing
                // spaces were left and no further line is due.
                if (start == 0) lb.Emit(para, 0, 0, newlineSize);
                break;
            }
            float width = 0;
            std::size_t i = start, lastBreak = start;
            for (; i < para.size(); ++i) {
                float w = width + para[i].advance;
                // The small tolerance absorbs float rounding. `i > start` puts at least one glyph
                // on a line, without which a letter wider than maxWidth would loop forever.
                if (maxWidth > 0 && w > maxWidth + 0.001f && i > start) break;
                width = w;
                if (BreaksAfter(para[i].c)) lastBreak = i + 1;
                // such a character may also start a line
                if (i + 1 < para.size() && BreaksBetween(para[i + 1].c)) lastBreak = i + 1;
            }
            if (i >= para.size()) {
                lb.Emit(para, start, para.size(), newlineSize);
                break;
            }
            std::size_t end = lastBreak > start ? lastBreak : i;
            // the spaces a line breaks at are not part of it (a centred line stays centred)
            std::size_t shown = end;
            while (shown > start && (para[shown - 1].c == U' ' || para[shown - 1].c == U'\t')) --shown;
            lb.Emit(para, start, shown, newlineSize);
            start = end;
            while (start < para.size() && (para[start].c == U' ' || para[start].c == U'\t')) ++start;
        }
        para.clear();
    };
    bool any = false;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto& run = runs[r];
        for (std::size_t pos = 0; pos < run.text.size();) {
            auto d = DecodeUtf8(run.text, pos);
            pos += static_cast<std::size_t>(d.length);
            any = true;
            if (d.code == U'\n') {
                flushParagraph(run.style.size);
                continue;
            }
            // Dropped so that "\r\n" breaks a line once and adds no glyph.
            if (d.code == U'\r') continue;
            float adv = run.style.size > 0 ? measurer.Advance(d.code, run.style.size, run.style.bold, run.style.italic) : 0;
            para.push_back({d.code, r, adv});
        }
    }
    if (!any) return {};
    // Only a remainder is flushed, so "a\n" gives one line and not a blank second one.
    if (!para.empty()) flushParagraph(0);
    return std::move(lb.out);
}

// ---- Text -----------------------------------------------------------------------

TextStyle Text::BaseStyle(int size) const {
    // `align` stays unset, so lines follow the label's alignment until an align tag says
    // otherwise.
    TextStyle s;
    s.color = color;
    s.size = static_cast<float>(size);
    s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    return s;
}

namespace {

std::vector<TextRun> RunsAt(const Text& t, int size) {
    if (t.richText) return ParseRichText(t.text, t.BaseStyle(size));
    if (t.text.empty()) return {};
    return {TextRun{t.text, t.BaseStyle(size)}};
}

}  // namespace

// What a label's lines were made from, and the lines.
struct detail::TextCache {
    // the key: everything the lines depend on but the text
    struct Key {
        // A new setting that affects layout has to be added here and to KeyOf, which fills the
        // fields in this order; otherwise labels keep stale lines after it changes.
        bool richText = true;
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 1;
        bool wrap = true;
        bool bestFit = false;
        int bestFitMinSize = 0, bestFitMaxSize = 0;
        Color color;
        std::uint64_t measurer = 0;
        bool operator==(const Key&) const = default;
    };
    static Key KeyOf(const Text& t) {
        return {t.richText, t.fontSize,      t.fontStyle,      t.alignment, t.lineSpacing,       t.wrap,
                t.bestFit,  t.bestFitMinSize, t.bestFitMaxSize, t.color,     g_measurerGeneration};
    }
    Key key;
    std::string text;

    // Empty until first asked for. Results that depend on the rectangle store the size they were
    // made for, so a resize redoes those alone.
    std::optional<float> preferredWidth;
    std::optional<std::pair<float, float>> preferredHeight;  // (width, height)
    std::optional<std::pair<Vector2, int>> bestFitSize;      // (area, size)
    std::optional<std::pair<Vector2, TextLayout>> layout;    // (area, lines)

    // the text last: it is the dearest to compare
    bool Matches(const Text& t) const { return key == KeyOf(t) && text == t.text; }
    // Adopting a new key has to drop every result, since each was computed from the old one.
    void Take(const Text& t) {
        key = KeyOf(t);
        text = t.text;
        preferredWidth.reset();
        preferredHeight.reset();
        bestFitSize.reset();
        layout.reset();
    }
};

Text::Text() : cache_(std::make_unique<detail::TextCache>()) {}
Text::~Text() = default;

namespace {

// Has to run before a cached result is read. The const methods can refresh the cache because they
// reach it through a pointer.
detail::TextCache& Fresh(const Text& t, detail::TextCache& cache) {
    if (!cache.Matches(t)) cache.Take(t);
    return cache;
}

Vector2 AreaOf(const Text& t) {
    auto* r = t.rectTransform();
    return r ? r->rect().size() : Vector2{-1, -1};
}

}  // namespace

std::vector<TextRun> Text::Runs() const { return RunsAt(*this, ResolvedFontSize()); }

int Text::ResolvedFontSize() const {
    if (!bestFit) return fontSize;
    auto* r = rectTransform();
    if (!r) return fontSize;
    auto& cache = Fresh(*this, *cache_);
    const Vector2 area = r->rect().size();
    if (cache.bestFitSize && cache.bestFitSize->first == area) return cache.bestFitSize->second;
    int lo = std::min(bestFitMinSize, bestFitMaxSize);
    // The lower bound is the answer when nothing larger fits, and it is not tried itself. Limits
    // of 10 and 40 test 40 down to 11, then settle for 10; swapped limits skip the loop and give
    // the smaller one.
    int found = lo;
    for (int size = bestFitMaxSize; size > lo; --size) {
        auto layout = LayoutRuns(RunsAt(*this, size), wrap ? area.x : 0, HorizontalOf(alignment), lineSpacing);
        if (layout.width <= area.x + 0.001f && layout.height <= area.y + 0.001f) {
            found = size;
            break;
        }
    }
    cache.bestFitSize.emplace(area, found);
    return found;
}

TextLayout Text::Layout() const {
    auto& cache = Fresh(*this, *cache_);
    const Vector2 area = AreaOf(*this);
    if (!cache.layout || cache.layout->first != area) {
        auto* r = rectTransform();
        // Width 0 turns wrapping off, so the (-1, -1) that AreaOf gives for a missing rectangle is
        // never used as a width.
        float width = r && wrap ? area.x : 0;
        // Runs goes through ResolvedFontSize and may reach Fresh again; the key is unchanged by
        // then, so `cache` is not reset midway.
        cache.layout.emplace(area, LayoutRuns(Runs(), width, HorizontalOf(alignment), lineSpacing));
    }
    return cache.layout->second;
}

float Text::preferredWidth() const {
    auto& cache = Fresh(*this, *cache_);
    // Measured at `fontSize` even with best fit on, and unwrapped, so the rectangle has no
    // influence on it.
    if (!cache.preferredWidth)
        cache.preferredWidth = LayoutRuns(RunsAt(*this, fontSize), 0, HorizontalOf(alignment), lineSpacing).width;
    return *cache.preferredWidth;
}

float Text::preferredHeight() const {
    auto* r = rectTransform();
    float width = r && wrap ? r->rect().width : 0;
    auto& cache = Fresh(*this, *cache_);
    // Width is the only part of the rectangle that matters here, so a change of height alone keeps
    // the result.
    if (!cache.preferredHeight || cache.preferredHeight->first != width)
        cache.preferredHeight.emplace(
            width, LayoutRuns(RunsAt(*this, fontSize), width, HorizontalOf(alignment), lineSpacing).height);
    return cache.preferredHeight->second;
}

void SetPlayerText(Text* label, std::string text) {
    if (!label) return;
    // The setting stays off afterwards, so markup assigned to this label later shows as text too.
    label->richText = false;
    label->text = std::move(text);
}

void SetLiteralText(Text* label, std::string_view playerText) {
    if (!label) return;
    // The setting is read now: switching rich text off afterwards would show the escape tags
    // themselves.
    label->text = label->richText ? EscapeRichText(playerText) : std::string(playerText);
}

}  // namespace engine::ui

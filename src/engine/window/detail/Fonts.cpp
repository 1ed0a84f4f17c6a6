/*
 * Finds the installed fonts, opens them on demand and supplies text measurements. Face 0 is the
 * main font and higher numbers are the fallbacks in order; a character goes to the first face that
 * has its glyph. Metrics are taken once at a reference size, stored per unit of font size and
 * multiplied by the size wanted, so layout need not open a font for each size. Fonts, face
 * choices, scales and advances are cached for the life of the library.
 */
#include "engine/window/detail/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"

namespace engine::window::detail {
namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string FirstFile(std::initializer_list<const char*> candidates) {
    for (const char* c : candidates)
        if (IsFile(c)) return c;
    return {};
}

constexpr const char* kNanum = "/usr/share/fonts/truetype/nanum/";
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

// The first family whose regular file exists wins, and bold is taken only from that same family.
// Without either, DejaVu Sans becomes the main font instead of a fallback. The emoji font comes
// last, so earlier faces are preferred for characters they share.
FontFiles FindFontFiles() {
    FontFiles f;
    for (const char* family : {"NanumBarunGothic", "NanumGothic"}) {
        std::string regular = std::string(kNanum) + family + ".ttf";
        if (!IsFile(regular)) continue;
        f.regular = regular;
        std::string bold = std::string(kNanum) + family + "Bold.ttf";
        if (IsFile(bold)) f.bold = bold;
        break;
    }
    if (f.regular.empty() && IsFile(kDejaVuSans)) {
        f.regular = kDejaVuSans;
        if (IsFile(kDejaVuSansBold)) f.bold = kDejaVuSansBold;
    } else if (IsFile(kDejaVuSans)) {
        // symbols the Korean font lacks (arrows, stars, check marks)
        f.fallbacks.push_back(kDejaVuSans);
    }
    std::string emoji = FirstFile({"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                                   "/usr/share/fonts/noto/NotoColorEmoji.ttf",
                                   "/usr/share/fonts/truetype/noto-color-emoji/NotoColorEmoji.ttf"});
    if (!emoji.empty()) f.fallbacks.push_back(emoji);
    return f;
}

// usable_ turns true only after the main font has opened; the early returns leave it as it was.
FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {
    if (TTF_Init() != 0) {
        Log::Warning(std::string("fonts: TTF_Init failed: ") + TTF_GetError());
        return;
    }
    if (files_.regular.empty()) {
        Log::Warning("fonts: no font installed; text is not drawn");
        return;
    }
    TtfFont* font = Get(0, kReferenceSize, false, false);
    if (!font) return;
    usable_ = true;
    const float ref = kReferenceSize;
    ascentPerSize_ = static_cast<float>(TTF_FontAscent(font)) / ref;
    heightPerSize_ = static_cast<float>(TTF_FontHeight(font)) / ref;
    // Some fonts report a line skip smaller than their height; taking the larger keeps lines from
    // overlapping.
    lineSkipPerSize_ = static_cast<float>(std::max(TTF_FontLineSkip(font), TTF_FontHeight(font))) / ref;
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    TTF_Quit();
}

// The library keeps ownership, so callers must not close the result. Null for a face out of range
// or a font that did not open. Sizes are clamped before the key is built, so 600 and 512 share one
// entry.
TtfFont* FontLibrary::Get(int face, int pixelSize, bool bold, bool italic) {
    if (face < 0 || face > static_cast<int>(files_.fallbacks.size())) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_tuple(face, pixelSize, bold, italic);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    // Only face 0 can have a bold file of its own. Otherwise SDL_ttf thickens the regular glyphs;
    // applying that to a real bold font would embolden it twice.
    const bool ownBold = face == 0 && bold && !files_.bold.empty();
    const std::string& file = face == 0 ? (ownBold ? files_.bold : files_.regular) : files_.fallbacks[face - 1];
    TtfFont* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        Log::Warning("fonts: cannot open " + file + ": " + TTF_GetError());
    } else {
        int style = TTF_STYLE_NORMAL;
        if (bold && !ownBold) style |= TTF_STYLE_BOLD;
        if (italic) style |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(font, style);
    }
    fonts_[key] = font;  // a failure is remembered too: logged once
    return font;
}

// ASCII goes straight to the main font without a lookup. A character that no face provides also
// gets 0, and that answer is cached like the others.
int FontLibrary::FaceFor(char32_t c) {
    if (c < 0x80 || files_.fallbacks.empty()) return 0;
    if (auto it = faceOf_.find(c); it != faceOf_.end()) return it->second;
    int found = 0;
    for (int face = 0; face <= static_cast<int>(files_.fallbacks.size()); ++face) {
        TtfFont* font = Get(face, kReferenceSize, false, false);
        if (font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) {
            found = face;
            break;
        }
    }
    faceOf_[c] = found;
    return found;
}

// Fonts made of fixed-size bitmaps can come out far taller than requested. With 48 expected and
// 120 received, the limit of 72 is passed and the scale is 48 / 120 = 0.4. Up to one and a half
// times the expected height is taken as normal variation and left at 1.
float FontLibrary::FaceScale(int face) {
    if (face == 0) return 1;
    if (auto it = faceScale_.find(face); it != faceScale_.end()) return it->second;
    float scale = 1;
    if (TtfFont* font = Get(face, kReferenceSize, false, false)) {
        const float expected = heightPerSize_ * kReferenceSize;
        const float got = static_cast<float>(TTF_FontHeight(font));
        if (got > expected * 1.5f) scale = expected / got;
    }
    faceScale_[face] = scale;
    return scale;
}

float FontLibrary::AdvancePerSize(char32_t c, bool bold) {
    // Code points fit in the low 32 bits, so bit 32 can hold the bold flag and both weights have
    // separate entries.
    const std::uint64_t key = static_cast<std::uint64_t>(c) | (bold ? (1ull << 32) : 0);
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    // Used when the font or its metrics cannot be had, so text still takes up some width.
    float advance = 0.55f;
    const int face = FaceFor(c);
    if (TtfFont* font = Get(face, kReferenceSize, bold, false)) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        // If the reference size were 100, an advance of 60 at scale 1 would be stored as 0.6,
        // giving 12 at font size 20.
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) == 0)
            advance = static_cast<float>(adv) / kReferenceSize * FaceScale(face);
    }
    advances_[key] = advance;
    return advance;
}

// Line breaks take no width. The last parameter, unnamed here, has no effect on the result.
float TtfTextMeasurer::Advance(char32_t c, float fontSize, bool bold, bool) const {
    if (c == U'\n' || c == U'\r') return 0;
    return fonts_->AdvancePerSize(c, bold) * fontSize;
}

float TtfTextMeasurer::LineHeight(float fontSize) const { return fonts_->lineSkipPerSize() * fontSize; }

}  // namespace engine::window::detail

#pragma once
// Fonts of the window backend: the Korean UI font with its bold face and
// fallback faces for glyphs it lacks, opened per pixel size, and the text
// measurer the UI lays text out with while the backend runs.
// Internal to src/engine/window.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/ui/Text.h"

struct _TTF_Font;

namespace engine::window::detail {

using TtfFont = _TTF_Font;

struct FontFiles {
    std::string regular;  // empty: no font found, text is not drawn
    std::string bold;     // empty: the regular face with a synthetic bold
    std::vector<std::string> fallbacks;  // tried in order for a missing glyph
};

// The installed fonts: Nanum first, then DejaVu; an emoji face when present.
FontFiles FindFontFiles();

class FontLibrary {
public:
    explicit FontLibrary(FontFiles files);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool usable() const { return usable_; }
    const FontFiles& files() const { return files_; }

    // Face 0 is the UI font, 1.. the fallbacks. Null when it cannot be opened.
    TtfFont* Get(int face, int pixelSize, bool bold, bool italic);
    // The first face that has the glyph; 0 when none has it.
    int FaceFor(char32_t c);
    // Size correction for a face whose glyphs come out at their own fixed
    // size (colour emoji strikes): 1 for ordinary outline faces.
    float FaceScale(int face);

    // Metrics of the UI font per unit of font size.
    float ascentPerSize() const { return ascentPerSize_; }
    float heightPerSize() const { return heightPerSize_; }
    float lineSkipPerSize() const { return lineSkipPerSize_; }

    // Advance of one character in units of font size.
    float AdvancePerSize(char32_t c, bool bold);

    static constexpr int kReferenceSize = 64;

private:
    FontFiles files_;
    bool usable_ = false;
    float ascentPerSize_ = 0.8f;
    float heightPerSize_ = 1.2f;
    float lineSkipPerSize_ = 1.2f;
    std::map<std::tuple<int, int, bool, bool>, TtfFont*> fonts_;
    std::unordered_map<char32_t, int> faceOf_;
    std::unordered_map<std::uint64_t, float> advances_;
    std::unordered_map<int, float> faceScale_;
};

// Real glyph metrics for the UI layout.
class TtfTextMeasurer : public ui::TextMeasurer {
public:
    explicit TtfTextMeasurer(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}
    float Advance(char32_t c, float fontSize, bool bold, bool italic) const override;
    float LineHeight(float fontSize) const override;

private:
    std::shared_ptr<FontLibrary> fonts_;
};

}  // namespace engine::window::detail

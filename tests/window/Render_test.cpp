/*
 * Builds small widget trees under the fixture's root, has the backend draw them and judges the
 * result by single pixels, ink counts and bounding boxes. Tests set up the tree first, then draw,
 * and then probe through At, Count or InkIn, which read the fixture's `frame`; a picture captured
 * or loaded by hand is probed directly or assigned to it. Positions given to Px and to the probes
 * are pixels from the top-left corner, while sizes in layout units are twice as large on the
 * 540-pixel-wide screen. Two tests also look at the fonts and text measures behind the drawing.
 */
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "engine/Effects.h"
#include "engine/Log.h"
#include "engine/window/detail/Fonts.h"

using namespace windowtest;

namespace {

// A 2 x 2 texture: white top-left and bottom-right, grey elsewhere.
std::shared_ptr<Sprite> CheckerSprite(const std::filesystem::path& dir) {
    RenderTarget t(2, 2);
    // Pixels are stored row by row from the top, so the index is y * 2 + x and the two white ones
    // are 0 and 3.
    t.pixels = {Pack({255, 255, 255}), Pack({128, 128, 128}), Pack({128, 128, 128}), Pack({255, 255, 255})};
    EXPECT_TRUE(window::SavePng(t, (dir / "checker.png").string()));
    // The sprite is looked up by name below this root, without its extension, so the root has to
    // point at the test's directory before the load.
    Resources::SetRoot(dir.string());
    auto s = std::make_shared<Sprite>(Resources::LoadSprite("checker"));
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_FALSE(s->empty());
    return s;
}

// What a tint of k does to a colour: each channel is multiplied and rounded to the nearest, and
// alpha stays. With k = 200/255 a channel of 128 becomes 100.
Rgba Scale(Rgba c, float k) {
    auto ch = [&](int v) { return static_cast<int>(static_cast<float>(v) * k + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// The colour expected when `over` is laid on an opaque `under`: 255 over 0 at alpha 0.5 gives 128.
// The result is opaque.
Rgba Blend(Rgba over, Rgba under, float alpha) {
    auto ch = [&](int o, int u) { return static_cast<int>(static_cast<float>(o) * alpha + static_cast<float>(u) * (1 - alpha) + 0.5f); };
    return {ch(over.r, under.r), ch(over.g, under.g), ch(over.b, under.b), 255};
}

// Number and bounding box of the pixels found. The box starts inside out so that the first pixel
// sets all four sides; with no pixel the height is negative, so the count has to be looked at
// first.
struct Ink {
    int count = 0;
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
    int height() const { return maxY - minY + 1; }
    float centreX() const { return (minX + maxX) / 2.0f; }
};

}  // namespace

class RenderTest : public WindowTest {
protected:
    // Pixels in the area that differ clearly from `ground`.
    Ink InkIn(int x0, int y0, int x1, int y1, Rgba ground) const {
        // The right and lower bounds are not included, so bands that touch don't share pixels. The
        // wide tolerance of 60 leaves out faint edge pixels that are mostly ground.
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!Near(At(x, y), ground, 60)) {
                    ++ink.count;
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ink.minY = std::min(ink.minY, y);
                    ink.maxY = std::max(ink.maxY, y);
                }
        return ink;
    }
    const Theme& theme = CurrentTheme();
};

// A panel holding the widgets of a typical screen, drawn once and written
// as a PNG; every probe reads the file back.
TEST_F(RenderTest, DrawsAThemedTreeIntoAScreenshot) {
    MakePanel(root, "Panel", Px(20, 20, 500, 920));
    MakeImage(root, "Tinted", CheckerSprite(dir), Px(40, 40, 200, 200), Rgb(220, 60, 60));
    auto missing = std::make_shared<Sprite>();
    // Names a file that doesn't exist. The size is set by hand, as no load fills it in.
    missing->texturePath = (dir / "nope.png").string();
    missing->width = missing->height = 4;
    MakeImage(root, "Missing", missing, Px(300, 40, 200, 200), Rgb(60, 60, 220));
    MakeButton(root, "Start", "시작하기", Px(70, 300, 400, 110));
    // The bar runs from x = 40 to 500, so half of it ends at 270; the probes at 260 and 290 lie on
    // either side.
    auto* half = MakeImage(root, "Half", nullptr, Px(40, 450, 460, 60), Rgb(240, 160, 40));
    half->type = ImageType::Filled;
    half->SetFillAmount(0.5f);
    auto* mask = MakeRect(root, "Mask", Px(40, 550, 200, 100));
    mask->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
    mask->gameObject().AddComponent<Image>()->color = Rgb(0, 0, 0);
    // 800 x 400 units are 400 x 200 pixels around (140, 600), reaching from y = 500 to 700.
    // Without the clip the child would cover all three outside probes.
    MakeImage(&mask->gameObject(), "Inside", nullptr, Place::Centered({800, 400}), Rgb(40, 200, 80));

    engine.Tick(0);
    // The test never creates the "shots" directory; saving has to do that.
    const auto file = (dir / "shots" / "tree.png").string();
    ASSERT_TRUE(backend.Screenshot(file));
    auto png = window::LoadPng(file);
    ASSERT_TRUE(png);
    frame = *png;
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);
    // PNG loses nothing, so the file and a direct capture must agree in each pixel.
    EXPECT_EQ(frame.pixels, backend.Capture().pixels);

    const Rgba panel = ToRgba(theme.panel);
    EXPECT_TRUE(Near(At(5, 5), ToRgba(theme.background))) << ::testing::PrintToString(At(5, 5));
    EXPECT_TRUE(Near(At(270, 270), panel));
    // 1-pixel border along the panel's edge, rounded corner outside it
    EXPECT_TRUE(Near(At(270, 20), ToRgba(theme.panelBorder)));
    // One row further in it is the panel's own colour again, so the border is no thicker than a
    // pixel.
    EXPECT_TRUE(Near(At(270, 21), panel));
    EXPECT_TRUE(Near(At(20, 20), ToRgba(theme.background)));

    // white texels take the tint, grey ones a darker tint
    EXPECT_TRUE(Near(At(90, 90), {220, 60, 60}));
    // Each texel covers 100 pixels and the probes at 90 and 190 sit on texel centres, where
    // smoothing between neighbours has no effect. Grey 128 times red 220 over 255 gives 110.
    EXPECT_TRUE(Near(At(190, 90), {110, 30, 30}));
    EXPECT_TRUE(Near(At(190, 190), {220, 60, 60}));
    // a texture that is not there: a flat tinted rectangle
    EXPECT_TRUE(Near(At(400, 140), {60, 60, 220}));

    // the button: rounded, its label centred in the text colour
    const Rgba button = ToRgba(theme.button);
    EXPECT_TRUE(Near(At(90, 320), button));
    EXPECT_TRUE(Near(At(70, 300), panel));
    Ink label = InkIn(70, 300, 470, 410, button);
    EXPECT_GT(label.count, 100);
    // The button spans 70 to 470, so its centre is 270.
    EXPECT_NEAR(label.centreX(), 270, 6);
    EXPECT_GT(label.maxX - label.minX, 40);  // four syllables, not one box
    EXPECT_TRUE(Near(At(label.minX + 1, (label.minY + label.maxY) / 2), button, 255));
    EXPECT_GT(Count(70, 300, 470, 410, [&](Rgba c) { return Near(c, ToRgba(theme.textOnButton), 40); }), 30);

    // half filled from the left
    EXPECT_TRUE(Near(At(100, 480), {240, 160, 40}));
    EXPECT_TRUE(Near(At(260, 480), {240, 160, 40}));
    EXPECT_TRUE(Near(At(290, 480), panel));

    // the child is larger than its mask and shows only inside it; the
    // hidden mask graphic is not drawn
    EXPECT_TRUE(Near(At(45, 555), {40, 200, 80}));
    EXPECT_TRUE(Near(At(235, 645), {40, 200, 80}));
    EXPECT_TRUE(Near(At(140, 540), panel));
    EXPECT_TRUE(Near(At(250, 600), panel));
    EXPECT_TRUE(Near(At(140, 660), panel));
}

TEST_F(RenderTest, ScreenshotFailsWhenStoppedOrUnwritable) {
    // Tried while the backend still runs, so it is the path that makes this fail and not a missing
    // renderer.
    EXPECT_FALSE(backend.Screenshot("/proc/no/such/place.png"));
    backend.Stop();
    Log::ClearHistory();
    EXPECT_FALSE(backend.Screenshot((dir / "stopped.png").string()));
    EXPECT_TRUE(Log::Contains("no renderer"));
    EXPECT_FALSE(std::filesystem::exists(dir / "stopped.png"));
    // A stopped backend gives an empty picture rather than the last frame.
    EXPECT_TRUE(backend.Capture().pixels.empty());
}

// A 200 x 200 image at (100, 100); probes are {x, y, filled}.
struct FillCase {
    const char* name;
    FillMethod method;
    // What the number means depends on the method: 0 and 1 are left and right, or bottom and top;
    // for the radial fill 0 starts at the bottom and 2 at the top.
    int origin;
    float amount;
    std::vector<std::tuple<int, int, bool>> probes;
};

TEST_F(RenderTest, FillsByMethodAndOrigin) {
    // The image covers 100 to 300 both ways, so a quarter is 50 pixels: from the left it ends at x
    // = 150, which puts 120 inside and 200 outside. The radial probes are the centres of the four
    // quadrants.
    const std::vector<FillCase> cases = {
        {"left quarter", FillMethod::Horizontal, 0, 0.25f, {{120, 200, true}, {200, 200, false}}},
        {"right quarter", FillMethod::Horizontal, 1, 0.25f, {{280, 200, true}, {200, 200, false}}},
        {"bottom quarter", FillMethod::Vertical, 0, 0.25f, {{200, 280, true}, {200, 220, false}}},
        {"top quarter", FillMethod::Vertical, 1, 0.25f, {{200, 120, true}, {200, 180, false}}},
        // clockwise from six o'clock: the lower left quadrant first
        {"radial quarter", FillMethod::Radial360, 0, 0.25f,
         {{150, 250, true}, {250, 250, false}, {150, 150, false}, {250, 150, false}}},
        {"radial three quarters", FillMethod::Radial360, 0, 0.75f,
         {{150, 250, true}, {150, 150, true}, {250, 150, true}, {250, 250, false}}},
        {"radial from the top", FillMethod::Radial360, 2, 0.25f, {{250, 150, true}, {150, 150, false}, {250, 250, false}}},
        {"radial full", FillMethod::Radial360, 0, 1.0f, {{250, 250, true}, {105, 105, true}, {295, 295, true}}},
        {"empty", FillMethod::Horizontal, 0, 0.0f, {{200, 200, false}, {105, 200, false}}},
    };
    auto* image = MakeImage(root, "Fill", nullptr, Px(100, 100, 200, 200), Rgb(255, 0, 0));
    image->type = ImageType::Filled;
    // One image serves all the cases, so each sets method, origin and amount anew and nothing
    // carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        Draw();
        for (auto [x, y, filled] : c.probes)
            EXPECT_EQ(Near(At(x, y), {255, 0, 0}), filled) << "at " << x << "," << y;
    }
}

TEST_F(RenderTest, CanvasGroupsFadeTheirSubtree) {
    // The group has no graphic of its own; its alpha shows only through the white child.
    auto* group = MakeRect(root, "Group", Px(100, 100, 200, 200));
    auto* g = group->gameObject().AddComponent<CanvasGroup>();
    MakeImage(&group->gameObject(), "White", nullptr, Place::Fill());
    const Rgba bg = ToRgba(theme.background);

    g->alpha = 0.5f;
    Draw();
    EXPECT_TRUE(Near(At(200, 200), Blend({255, 255, 255}, bg, 0.5f))) << ::testing::PrintToString(At(200, 200));
    g->alpha = 0;
    Draw();
    // Tolerance 0: at alpha 0 the child must leave no trace at all.
    EXPECT_TRUE(Near(At(200, 200), bg, 0));
}

TEST_F(RenderTest, ControlsTakeTheirStateTint) {
    // Gives the half-transparent disabled button a known colour to be blended with.
    MakePanel(root, "Panel", Place::Fill());
    auto* button = MakeButton(root, "Go", "", Px(100, 100, 300, 100));
    const Rgba base = ToRgba(theme.button), panel = ToRgba(theme.panel);

    // The event system counts y upwards from the bottom edge, while probes count down from the
    // top, hence 960 - 150.
    EventSystem::PointerDown(250, 960 - 150);
    Draw();
    EXPECT_TRUE(Near(At(250, 150), Scale(base, 200 / 255.0f))) << ::testing::PrintToString(At(250, 150));
    // Released before the button is disabled, so the next picture doesn't depend on a press that
    // is still held.
    EventSystem::PointerUp(250, 960 - 150);

    button->interactable = false;
    Draw();
    // A disabled button is darkened like a pressed one and also let through at alpha 128/255, so
    // the panel shows beneath it.
    EXPECT_TRUE(Near(At(250, 150), Blend(Scale(base, 200 / 255.0f), panel, 128 / 255.0f)))
        << ::testing::PrintToString(At(250, 150));
}

TEST_F(RenderTest, RawImageShowsItsRenderTarget) {
    auto target = std::make_shared<RenderTarget>(2, 2, "camera");
    target->pixels = {Pack({255, 0, 0}), Pack({255, 0, 0}), Pack({0, 0, 255}), Pack({0, 0, 255})};
    MakeRawImage(root, "View", target, Px(100, 100, 100, 100));
    Draw();
    // The rows meet at y = 150. The probes stay near the outer edges, away from any smoothing
    // between red and blue.
    EXPECT_TRUE(Near(At(150, 110), {255, 0, 0}));  // the first row is the top
    EXPECT_TRUE(Near(At(150, 190), {0, 0, 255}));

    // drawn into again: the next frame shows it
    std::fill(target->pixels.begin(), target->pixels.end(), Pack({0, 255, 0}));
    Draw();
    EXPECT_TRUE(Near(At(150, 110), {0, 255, 0}));
}

TEST_F(RenderTest, TextRunsKeepTheirColourSizeAndWeight) {
    MakeImage(root, "Paper", nullptr, Place::Fill());
    const Rgba white{255, 255, 255};
    // Each label has a band of its own, 100 pixels high, so the ink of one can be measured without
    // the others.
    auto label = [&](const char* name, std::string text, float y) {
        auto* t = MakeText(root, name, std::move(text), 40, Px(20, y, 500, 100));
        t->color = Rgb(0, 0, 0);
        return t;
    };
    label("Colour", "가나다 <color=#FF0000>라마바</color>", 0);
    label("Small", "가", 100);
    label("Large", "<size=100>가</size>", 200);
    label("Normal", "가나다라마바", 300);
    label("Bold", "<b>가나다라마바</b>", 400);
    label("Italic", "<i>가나다라마바</i>", 500);
    // glyphs the Korean font lacks come from a fallback face, not as boxes
    label("Symbols", "♞♞♞", 600);
    Draw();
    ASSERT_TRUE(backend.Screenshot((dir / "text.png").string()));

    // Both tests leave out the pale pixels at glyph edges, where ink mixes with the white paper.
    auto red = [](Rgba c) { return c.r > 180 && c.g < 90 && c.b < 90; };
    auto black = [](Rgba c) { return c.r < 90 && c.g < 90 && c.b < 90; };
    // the black syllables, then the red ones
    int blackEnd = -1, redStart = 1 << 20, reds = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 20; x < 520; ++x) {
            if (black(At(x, y))) blackEnd = std::max(blackEnd, x);
            // The comma keeps both updates under the one condition.
            if (red(At(x, y))) redStart = std::min(redStart, x), ++reds;
        }
    EXPECT_GT(reds, 50);
    EXPECT_GT(blackEnd, 40);
    // The last black pixel lies left of the first red one, so the colour starts exactly at its tag
    // and doesn't spill to either side.
    EXPECT_LT(blackEnd, redStart);

    const Ink small = InkIn(20, 100, 520, 200, white), large = InkIn(20, 200, 520, 300, white);
    ASSERT_GT(small.count, 0);
    // Sizes 100 and 40 should give a ratio of 2.5. At 50 and 20 pixels, a pixel of rounding shifts
    // it noticeably, hence the tolerance.
    EXPECT_NEAR(static_cast<float>(large.height()) / static_cast<float>(small.height()), 100.0f / 40.0f, 0.5f);

    const Ink normal = InkIn(20, 300, 520, 400, white), bold = InkIn(20, 400, 520, 500, white),
              italic = InkIn(20, 500, 520, 600, white);
    // Bold must have over a tenth more ink, so a bold run drawn in the normal weight fails.
    EXPECT_GT(bold.count, normal.count * 11 / 10);
    EXPECT_GT(italic.count, normal.count / 2);
    EXPECT_NE(italic.maxX, normal.maxX);  // slanted

    const Ink symbols = InkIn(20, 600, 520, 700, white);
    EXPECT_GT(symbols.count, 100);
    EXPECT_GT(symbols.maxX - symbols.minX, 40);
}

TEST(FontsTest, MissingGlyphsComeFromAFallbackFace) {
    window::detail::FontLibrary fonts(window::detail::FindFontFiles());
    ASSERT_TRUE(fonts.usable());
    // Face 0 is the main font; a higher number is one of the fallbacks.
    EXPECT_EQ(fonts.FaceFor(U'가'), 0);
    EXPECT_EQ(fonts.FaceFor(U'A'), 0);
    // The checks so far need no fallback font. The rest can't be tested without one, so the
    // machine is excused instead of failed.
    if (fonts.files().fallbacks.empty()) GTEST_SKIP() << "no fallback font installed";
    EXPECT_GT(fonts.FaceFor(U'♞'), 0);
    // The advance is a fraction of the font size. One near zero would pile the fallback glyphs on
    // top of each other.
    EXPECT_GT(fonts.AdvancePerSize(U'♞', false), 0.3f);
}

TEST_F(RenderTest, LayoutUsesTheFontWhileRunning) {
    const TextMeasurer& m = CurrentTextMeasurer();
    // A real font has narrow and wide letters; a measure that gave each letter the same width
    // would fail here.
    EXPECT_LT(m.Advance(U'i', 40, false, false), m.Advance(U'W', 40, false, false) / 2);
    // A Hangul syllable is about as wide as the font size.
    EXPECT_NEAR(m.Advance(U'가', 40, false, false), 40, 8);
    EXPECT_GE(m.Advance(U'가', 40, true, false), m.Advance(U'가', 40, false, false));
    EXPECT_GT(m.LineHeight(40), 40);
    EXPECT_LT(m.LineHeight(40), 64);

    backend.Stop();
    // Asks for the measurer again instead of using `m`, which was fetched while the backend ran.
    // Without a font the width is an estimate, here 22 for size 40.
    EXPECT_FLOAT_EQ(CurrentTextMeasurer().Advance(U'i', 40, false, false), 22);
}

TEST_F(RenderTest, CanvasScalesWithTheScreen) {
    // the same 1080-unit-wide design fills a 270-pixel-wide picture
    ASSERT_TRUE(backend.StartOffscreen(270, 480));
    // At 270 pixels wide there are four units to a pixel, so the 960-unit strip is 240 pixels
    // high; 200 is inside it and 280 below.
    MakeImage(root, "Top", nullptr, Place::Top(960), Rgb(255, 0, 0));
    engine.Tick(0);
    RenderTarget small = backend.Capture();
    ASSERT_EQ(small.width, 270);
    ASSERT_EQ(small.height, 480);
    EXPECT_EQ(Screen::width, 270);
    auto at = [&](int x, int y) { return Unpack(small.pixels[static_cast<std::size_t>(y * 270 + x)]); };
    EXPECT_TRUE(Near(at(135, 200), {255, 0, 0}));
    EXPECT_TRUE(Near(at(135, 280), ToRgba(theme.background)));
}

TEST_F(RenderTest, AnInputIsOneLineThatScrollsToItsEndInsideItsBox) {
    // A mid grey that is brighter than the limit for dark below, so the paper itself is never
    // counted as ink.
    MakeImage(root, "Paper", nullptr, Place::Fill(), Rgb(160, 160, 160));
    auto* field = MakeInput(root, "inp_Nick", "", Px(100, 100, 200, 50));
    field->SetText("가나다라마바사아자차카타파하 가나다라마바사아자차카타파하 끝");
    Draw();
    ASSERT_TRUE(backend.Screenshot((dir / "input.png").string()));
    auto dark = [](Rgba c) { return c.r < 110 && c.g < 110 && c.b < 110; };
    // Four strips around the box: above, below, left and right. Together they cover the screen
    // except the box, so text that runs out on any side is found.
    EXPECT_EQ(Count(0, 0, 540, 100, dark) + Count(0, 150, 540, 960, dark) + Count(0, 100, 100, 150, dark) +
                  Count(300, 100, 540, 150, dark),
              0)
        << "nothing is drawn outside the box";
    EXPECT_GT(Count(250, 100, 300, 150, dark), 20) << "the end of the text is in view";

    // a short text starts at the left as before
    field->SetText("가나");
    Draw();
    // The scroll of the long text must not remain: the short one has ink in the first 50 pixels
    // and none in the right half.
    EXPECT_GT(Count(100, 100, 150, 150, dark), 20);
    EXPECT_EQ(Count(200, 100, 300, 150, dark), 0);
}

// Rounded shapes of one size share what they are drawn from, yet each keeps
// its colour and alpha, its place and its mask's clip, the first frame as
// every later one.
TEST_F(RenderTest, RoundedShapesKeepTheirOwnColourPlaceAndClip) {
    const Rgba ground = ToRgba(theme.background);
    auto rounded = [&](GameObject* parent, const char* name, const Place& place, Color color, float radius) {
        auto* image = MakeImage(parent, name, nullptr, place, color);
        image->cornerRadius = radius;
        return image;
    };
    Color halfBlue = Rgb(30, 60, 230);
    halfBlue.a = 0.5f;
    rounded(root, "Red", Px(50, 50, 100, 60), Rgb(230, 40, 40), 12);
    rounded(root, "HalfBlue", Px(200, 50, 100, 60), halfBlue, 12);
    // Lies between pixels, so its edges are blended. The next one has the same fractions and is
    // exactly 150 pixels further right, which is what makes a comparison pixel by pixel possible.
    rounded(root, "Shifted", Px(50.5f, 200.25f, 100, 60), Rgb(240, 200, 40), 12);
    rounded(root, "ShiftedFurther", Px(200.5f, 200.25f, 100, 60), Rgb(240, 200, 40), 12);
    auto* clip = MakeRect(root, "Clip", Px(300, 300, 100, 100));
    clip->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
    clip->gameObject().AddComponent<Image>()->color = Rgb(0, 0, 0);
    // 200 x 200 pixels around (350, 350), so it would reach from 250 to 450 without the clip of
    // 300 to 400.
    rounded(&clip->gameObject(), "Big", Place::Centered({400, 400}), Rgb(40, 200, 80), 20);
    // Same size and colour as the first, but drawn after the clipped shape: a clip that was left
    // on would hide it.
    rounded(root, "After", Px(50, 500, 100, 60), Rgb(230, 40, 40), 12);

    Draw();
    // A copy, because the next Draw overwrites `frame`.
    const RenderTarget first = frame;
    EXPECT_TRUE(Near(At(100, 80), {230, 40, 40}));
    EXPECT_TRUE(Near(At(250, 80), Blend({30, 60, 230}, ground, 0.5f), 4)) << ::testing::PrintToString(At(250, 80));
    EXPECT_TRUE(Near(At(100, 530), {230, 40, 40}));
    // The last pixel of a shape is its start plus its size less one: 50 + 100 - 1 = 149.
    for (auto [x, y] : {std::pair{50, 50}, {149, 50}, {50, 109}, {149, 109}, {200, 50}, {299, 109}})
        EXPECT_TRUE(Near(At(x, y), ground)) << "a rounded corner at " << x << "," << y;
    // a shape whole pixels further on looks the same to the last pixel
    int differ = 0;
    // The area takes in five pixels or so around the shape, so its blended edges are compared as
    // well.
    for (int y = 195; y < 265; ++y)
        for (int x = 45; x < 155; ++x) differ += Near(At(x, y), At(x + 150, y), 0) ? 0 : 1;
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(Near(At(100, 230), {240, 200, 40}));
    EXPECT_TRUE(Near(At(350, 350), {40, 200, 80}));
    for (auto [x, y] : {std::pair{299, 350}, {400, 350}, {350, 299}, {350, 400}})
        EXPECT_TRUE(Near(At(x, y), ground)) << "outside the clip at " << x << "," << y;

    Draw();
    EXPECT_EQ(frame.pixels, first.pixels) << "drawn again from what the first frame made";
}

TEST_F(RenderTest, ParticlesAreDotsThatTravelToTheirTarget) {
    auto* emitter = MakeRect(root, "Emitter", Px(50, 800, 40, 40));
    auto* target = MakeRect(root, "Target", Px(450, 100, 40, 40));
    auto* fx = emitter->gameObject().AddComponent<ParticleEffect>();
    fx->attractorTarget = target->gameObject().SelfRef();
    fx->color = {1, 0, 0, 1};
    const auto red = [](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    Draw();
    EXPECT_EQ(Count(0, 0, 540, 960, red), 0) << "nothing before Play";

    fx->Play();
    Draw();
    // The emitter's centre is (70, 820) and the box reaches 60 pixels to each side, since
    // particles may start a little away from it.
    EXPECT_GT(Count(10, 760, 130, 880, red), 0) << "they leave from around the emitter";
    EXPECT_EQ(Count(400, 50, 540, 200, red), 0);
    // Just short of the end, while the particles still exist but should be close to the target's
    // centre at (470, 120).
    engine.Advance(fx->lifetime * 0.99);
    Draw();
    EXPECT_GT(Count(430, 80, 510, 170, red), 0) << "and arrive at the target";
    // None may linger at the start, so they have to travel rather than fade where they were born.
    EXPECT_EQ(Count(0, 700, 200, 960, red), 0);
    // Adds a full lifetime to the 0.99 already passed, which is well beyond the end.
    engine.Advance(fx->lifetime);
    Draw();
    EXPECT_EQ(Count(0, 0, 540, 960, red), 0) << "gone at the end of their life";
}

/*
 * Draws the tree of UI canvases into an SDL renderer and skips the work when the picture would
 * come out the same. A frame first settles the layout, then gathers control tints and carets, then
 * hashes what the drawing reads into a signature; only a new, unknown or forced signature leads to
 * a walk over the tree. The walk turns each graphic into rectangles, triangle fans or cached
 * textures, with clipping handed down from masks to children. Textures for sprites, render
 * targets, text pieces and rounded masks live in maps inside one Impl, and a sweep at the end of a
 * drawn frame drops those long unused, sprites excepted. The signature pass and the drawing pass
 * must read the same properties, or a change stays invisible.
 */
#include "engine/window/detail/UiRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Application.h"
#include "engine/Effects.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Ui.h"

namespace engine::window::detail {
namespace {

using namespace engine::ui;

// Screen pixels with the origin at the top-left and y down, as SDL draws.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

Box ToBox(const Rect& r) { return {r.x, static_cast<float>(Screen::height) - (r.y + r.height), r.width, r.height}; }

// A point as fractions of a box (v down).
struct Norm {
    float u = 0, v = 0;
};

// Out-of-range colours are clamped before scaling, so a tint above 1 saturates instead of wrapping
// around in the byte. 0.5 becomes 127.5 and rounds to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Where a textured shape takes its pixels from.
struct TexSource {
    SDL_Texture* texture = nullptr;
    float textureWidth = 1, textureHeight = 1;
    float x = 0, y = 0, w = 1, h = 1;  // rectangle in texture pixels, top-left origin
    bool flipX = false;
};

// The position comes from the fraction n of the box, the texture coordinate from the same fraction
// of the source rectangle, divided by the full texture size because SDL_RenderGeometry expects 0
// to 1. For a source at x = 32, 16 wide, in a texture of 64, u = 0.5 gives 40 / 64 = 0.625.
// Without a source the coordinate stays 0 and only the colour counts.
SDL_Vertex MakeVertex(const Box& b, Norm n, const TexSource* src, SDL_Color color) {
    SDL_Vertex v;
    v.position = {b.x + n.u * b.w, b.y + n.v * b.h};
    v.color = color;
    v.tex_coord = {0, 0};
    if (src) {
        // Mirroring swaps the texture side only; the vertex keeps its place, so ring order and box
        // stay untouched.
        const float u = src->flipX ? 1 - n.u : n.u;
        v.tex_coord = {(src->x + u * src->w) / src->textureWidth, (src->y + n.v * src->h) / src->textureHeight};
    }
    return v;
}

// The outline of [min, max] with corners rounded by radiusPx, clockwise, closed.
std::vector<Norm> RoundedRing(const Box& b, Norm min, Norm max, float radiusPx) {
    const float wPx = (max.u - min.u) * b.w, hPx = (max.v - min.v) * b.h;
    // The radius is capped at half the shorter side, so opposite corners can meet but never cross.
    const float r = std::clamp(radiusPx, 0.0f, std::min(wPx, hPx) / 2);
    std::vector<Norm> ring;
    if (r < 0.5f) {
        ring = {{min.u, min.v}, {max.u, min.v}, {max.u, max.v}, {min.u, max.v}};
    } else {
        // The radius becomes two fractions, one per axis, because the ring is in box units; in a
        // box that is not square they differ, yet the corner stays round in pixels. The divisions
        // are sound here: r of at least 0.5 means the part is at least one pixel wide and high.
        const float ru = r / b.w, rv = r / b.h;
        // Larger corners get more segments, between 3 and 12. With a radius of 10 there are 5
        // steps, so each corner adds 6 points and the closed ring has 25.
        const int steps = std::clamp(static_cast<int>(r / 2), 3, 12);
        struct Corner {
            float cu, cv, from;
        };
        constexpr float pi = std::numbers::pi_v<float>;
        // Each corner starts at the angle where the previous edge ends and turns by a quarter.
        // With y down, pi points left and 1.5 pi points up, so the first corner runs from the left
        // edge to the top edge.
        const Corner corners[4] = {{min.u + ru, min.v + rv, pi},
                                   {max.u - ru, min.v + rv, 1.5f * pi},
                                   {max.u - ru, max.v - rv, 0},
                                   {min.u + ru, max.v - rv, 0.5f * pi}};
        for (const auto& c : corners)
            for (int i = 0; i <= steps; ++i) {
                const float a = c.from + (pi / 2) * static_cast<float>(i) / static_cast<float>(steps);
                ring.push_back({c.cu + ru * std::cos(a), c.cv + rv * std::sin(a)});
            }
    }
    // The first point is repeated at the end: Fan needs it to close its last triangle and Outline
    // to draw the last side.
    ring.push_back(ring.front());
    return ring;
}

// The boundary of a clockwise radial fill of `amount` starting at `origin`
// (0 bottom, 1 right, 2 top, 3 left), centre excluded.
std::vector<Norm> RadialRing(float amount, int origin) {
    constexpr float pi = std::numbers::pi_v<float>;
    static constexpr float kStart[4] = {0.5f, 0.0f, 1.5f, 1.0f};  // in units of pi, y down
    const float start = kStart[std::clamp(origin, 0, 3)] * pi;
    const float end = start + amount * 2 * pi;
    auto at = [](float a) {
        const float c = std::cos(a), s = std::sin(a);
        // Stretches the unit direction until its longer component is 0.5, which puts the point on
        // the edge of the box instead of on a circle. At pi / 4 both components are about 0.707
        // and the point lands in the corner (1, 1).
        const float k = 0.5f / std::max(std::abs(c), std::abs(s));
        return Norm{0.5f + c * k, 0.5f + s * k};
    };
    std::vector<Norm> ring{at(start)};
    // the rectangle's corners lie at odd multiples of pi/4
    for (int k = 1; k < 16; k += 2) {
        const float corner = k * pi / 4;
        if (corner > start && corner < end) ring.push_back(at(corner));
    }
    ring.push_back(at(end));
    return ring;
}

// Written as a negated test so that a NaN size counts as empty too.
bool Empty(const Box& b) { return !(b.w > 0 && b.h > 0); }

struct Clip {
    bool on = false;
    SDL_Rect rect{0, 0, 0, 0};
    // Two clips that are off are equal whatever their rectangles hold, which lets SetClip skip the
    // call to SDL.
    bool operator==(const Clip& o) const {
        return on == o.on && (!on || (rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w && rect.h == o.rect.h));
    }
};

// The edges are rounded, not the width, so neighbouring boxes that share an edge also share the
// rounded one. From x = 10.4 with width 20.2 the clip runs from 10 to 31, 21 pixels wide. The
// result is switched on even when nothing is left; it then has zero size and DrawObject stops
// there.
Clip Intersect(const Clip& clip, const Box& b) {
    const int x0 = static_cast<int>(std::lround(b.x)), y0 = static_cast<int>(std::lround(b.y));
    const int x1 = static_cast<int>(std::lround(b.x + b.w)), y1 = static_cast<int>(std::lround(b.y + b.h));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (clip.on) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&clip.rect, &r, &out)) out = {0, 0, 0, 0};
        r = out;
    }
    return {true, r};
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// FNV-1a over the values the drawing reads.
struct Signature {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
        requires std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>
    void Add(T v) {
        Bytes(&v, sizeof v);
    }
    void Add(Vector2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const std::string& s) {
        // The length goes in first, so that two strings in a row cannot trade characters: "ab"
        // then "c" hashes differently from "a" then "bc".
        Add(s.size());
        Bytes(s.data(), s.size());
    }
};

}  // namespace

// Holds the state that lives between frames and the drawing itself. The renderer is borrowed and
// not destroyed here, but the textures belong to it, so an Impl has to be gone before the renderer
// is.
struct UiRenderer::Impl {
    SDL_Renderer* renderer;
    std::shared_ptr<FontLibrary> fonts;
    TtfTextMeasurer measurer;
    // Counts drawn frames only; a skipped frame does not advance it. The ages in Evict therefore
    // stand still while the UI is idle.
    std::uint64_t frame = 0;
    // Mirrors the clip set in the renderer, so SetClip can drop repeats. Code that changes the
    // renderer's clip directly, or switches its target, must bring this back in line.
    Clip currentClip;

    struct SpriteTexture {
        SDL_Texture* texture = nullptr;  // null: the file could not be decoded
        int width = 0, height = 0;
    };
    // Kept until the renderer object goes; Evict does not touch it. A failed load stays as an
    // entry with a null texture, so the file is tried and the warning logged once per path.
    std::unordered_map<std::string, SpriteTexture> sprites;

    struct TargetTexture {
        // The map is keyed by address, and a freed target's address can be given to a new one. The
        // weak pointer tells the two apart without keeping the target alive.
        std::weak_ptr<RenderTarget> target;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t used = 0;
        // The pixels as last seen and how often they were seen to change:
        // a picture is compared, not hashed, and uploaded only when changed.
        std::vector<std::uint32_t> seen;
        std::uint64_t version = 0;
        std::uint64_t uploaded = 0;  // the version in the texture; 0: none yet
    };
    std::unordered_map<const RenderTarget*, TargetTexture> targets;
    // versions count on across targets, so a target seen anew never repeats an old one
    std::uint64_t lastVersion = 0;

    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t used = 0;
    };
    std::unordered_map<std::string, TextTexture> texts;

    // Flat rounded rectangles: a white mask per size, radius and sub-pixel
    // offset, made once from the rows and drawn tinted, instead of a fill per
    // row every frame.
    struct RoundKey {
        float fx, fy, w, h, r;
        bool operator==(const RoundKey&) const = default;
    };
    struct RoundKeyHash {
        std::size_t operator()(const RoundKey& k) const {
            Signature sig;
            sig.Add(k.fx);
            sig.Add(k.fy);
            sig.Add(k.w);
            sig.Add(k.h);
            sig.Add(k.r);
            return static_cast<std::size_t>(sig.h);
        }
    };
    struct RoundTexture {
        SDL_Texture* texture = nullptr;  // null: could not be made; drawn as rows
        int width = 0, height = 0;
        std::uint64_t used = 0;
    };
    std::unordered_map<RoundKey, RoundTexture, RoundKeyHash> rounds;
    // Shapes on the move make a mask per position: past this many pixels of
    // masks, new ones are drawn as rows until old ones go unused.
    static constexpr std::int64_t kRoundPixelLimit = 8 << 20;
    // The sum of width times height over masks that have a texture. RoundMask adds to it and Evict
    // subtracts the same product; if they disagreed, the limit would drift.
    std::int64_t roundPixels = 0;

    // per frame
    std::unordered_map<const Graphic*, Color> tints;
    std::unordered_set<const Text*> carets;
    // the signature of the last frame drawn (none yet: 0)
    std::uint64_t drawn = 0;

    Impl(SDL_Renderer* r, std::shared_ptr<FontLibrary> f) : renderer(r), fonts(f), measurer(f) {}

    ~Impl() {
        for (auto& [k, s] : sprites)
            if (s.texture) SDL_DestroyTexture(s.texture);
        for (auto& [k, t] : targets)
            if (t.texture) SDL_DestroyTexture(t.texture);
        for (auto& [k, t] : texts)
            if (t.texture) SDL_DestroyTexture(t.texture);
        for (auto& [k, t] : rounds)
            if (t.texture) SDL_DestroyTexture(t.texture);
    }

    void SetClip(const Clip& clip) {
        if (clip == currentClip) return;
        currentClip = clip;
        SDL_RenderSetClipRect(renderer, clip.on ? &clip.rect : nullptr);
    }

    // Triangles from the centre to each pair of neighbouring ring points, so a ring of 5 points
    // gives 4 triangles. This fits shapes whose outline is visible from the centre. An open ring,
    // as RadialRing returns for a partial fill, leaves its missing wedge undrawn.
    void Fan(const Box& b, Norm centre, const std::vector<Norm>& ring, const TexSource* src, SDL_Color color) {
        if (ring.size() < 2) return;
        std::vector<SDL_Vertex> v;
        v.reserve(ring.size() + 1);
        v.push_back(MakeVertex(b, centre, src, color));
        for (auto n : ring) v.push_back(MakeVertex(b, n, src, color));
        std::vector<int> idx;
        idx.reserve((ring.size() - 1) * 3);
        for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) {
            idx.push_back(0);
            idx.push_back(i);
            idx.push_back(i + 1);
        }
        SDL_RenderGeometry(renderer, src ? src->texture : nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
    }

    // A textured rectangle without rounding: a plain copy, exact even for
    // tiny textures (the software renderer's textured triangles are not).
    void Copy(const Box& b, Norm min, Norm max, const TexSource& src, SDL_Color color) {
        // For a mirrored picture the part is taken from the opposite side of the source and then
        // flipped as a whole. A fill showing 0 to 0.25 of the box reads 0.75 to 1 of the sprite,
        // so the visible strip is what the complete mirrored picture would show there.
        const float u0 = src.flipX ? 1 - max.u : min.u, u1 = src.flipX ? 1 - min.u : max.u;
        const int sx = static_cast<int>(std::lround(src.x + u0 * src.w));
        const int sy = static_cast<int>(std::lround(src.y + min.v * src.h));
        const int sx1 = static_cast<int>(std::lround(src.x + u1 * src.w));
        const int sy1 = static_cast<int>(std::lround(src.y + max.v * src.h));
        // At least one source pixel is taken, since a thin part of a small texture may round to
        // nothing.
        const SDL_Rect from{sx, sy, std::max(1, sx1 - sx), std::max(1, sy1 - sy)};
        const SDL_FRect to{b.x + min.u * b.w, b.y + min.v * b.h, (max.u - min.u) * b.w, (max.v - min.v) * b.h};
        // Colour and alpha modulation stay on the texture, and cached textures are shared between
        // graphics, so both are set before each copy.
        SDL_SetTextureColorMod(src.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(src.texture, color.a);
        SDL_RenderCopyExF(renderer, src.texture, &from, &to, 0, nullptr, src.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }

    // A flat rounded rectangle as horizontal spans: the software renderer
    // blends triangles through a scratch picture of their bounding box,
    // far slower than rectangle fills.
    void FillRows(float x0, float y0, float x1, float y1, float radiusPx, SDL_Color color) {
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        const float w = x1 - x0, h = y1 - y0;
        const float r = std::clamp(radiusPx, 0.0f, std::min(w, h) / 2);
        // Rows from the top and from the bottom stop at half the height and so never overlap; an
        // overlap would blend a translucent colour twice. With a height of 5 and a radius of 2.5
        // there are 2 rows at each end and one pixel between them.
        const int rows = std::min(static_cast<int>(std::ceil(r)), static_cast<int>(h / 2));
        std::vector<SDL_FRect> spans;
        spans.reserve(static_cast<std::size_t>(rows) * 2 + 1);
        for (int i = 0; i < rows; ++i) {
            const float dy = r - (static_cast<float>(i) + 0.5f);
            // How far the circle has drawn back from the side at the middle of this row. With a
            // radius of 10 the first row has dy = 9.5 and an inset of 10 - sqrt(9.75), about 6.9
            // pixels.
            const float inset = r - std::sqrt(std::max(0.0f, r * r - dy * dy));
            const float fi = static_cast<float>(i);
            spans.push_back({x0 + inset, y0 + fi, w - 2 * inset, 1});
            spans.push_back({x0 + inset, y1 - fi - 1, w - 2 * inset, 1});
        }
        const float edge = static_cast<float>(rows);
        // The straight middle is one rectangle; it is left out when the rounded rows already fill
        // the height.
        if (h - 2 * edge > 0) spans.push_back({x0, y0 + edge, w, h - 2 * edge});
        SDL_RenderFillRectsF(renderer, spans.data(), static_cast<int>(spans.size()));
    }

    // A flat rounded rectangle through its cached mask: the same pixels as
    // its rows, for one copy. Rows that a renderer places by truncating
    // land alike for any whole-pixel shift, so the mask keeps only the
    // fraction of the position.
    void FillRounded(float x0, float y0, float x1, float y1, float radiusPx, SDL_Color color) {
        const float w = x1 - x0, h = y1 - y0;
        // Clamped before it goes into the key, so that radii beyond half the size, which look
        // alike, share one mask.
        const float r = std::clamp(radiusPx, 0.0f, std::min(w, h) / 2);
        // square corners are one fill anyway; off the top or left edge,
        // truncation no longer agrees with the mask's
        if (r <= 0 || !(w > 0 && h > 0) || x0 < 0 || y0 < 0 || w > 4096 || h > 4096)
            return FillRows(x0, y0, x1, y1, radiusPx, color);
        const float left = std::floor(x0), top = std::floor(y0);
        // At x0 = 12.25 the key keeps 0.25 and the copy goes to 12. The same shape at 300.25 finds
        // the same mask.
        const RoundKey key{x0 - left, y0 - top, w, h, r};
        RoundTexture* mask = RoundMask(key);
        if (!mask) return FillRows(x0, y0, x1, y1, radiusPx, color);
        // RoundMask leaves this to its caller. Without it a mask in use would look old and be
        // dropped by the next sweep.
        mask->used = frame;
        SDL_SetTextureColorMod(mask->texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(mask->texture, color.a);
        const SDL_Rect to{static_cast<int>(left), static_cast<int>(top), mask->width, mask->height};
        SDL_RenderCopy(renderer, mask->texture, nullptr, &to);
    }

    // The mask of the key, made when missing; null when it cannot be made.
    RoundTexture* RoundMask(const RoundKey& key) {
        // An entry with a null texture is a remembered failure; it spares another attempt per
        // frame. The returned pointer holds until the entry is erased, because an unordered_map
        // does not move its elements when it grows.
        if (auto it = rounds.find(key); it != rounds.end()) return it->second.texture ? &it->second : nullptr;
        RoundTexture mask;
        // a pixel of room on the far sides: a row is at least one pixel wide
        mask.width = static_cast<int>(std::ceil(key.fx + key.w)) + 1;
        mask.height = static_cast<int>(std::ceil(key.fy + key.h)) + 1;
        const std::int64_t pixels = std::int64_t{mask.width} * mask.height;
        // Nothing is stored when the limit is hit, unlike a failed creation, so the same key gets
        // its mask as soon as Evict has made room.
        if (roundPixels + pixels > kRoundPixelLimit) return nullptr;
        mask.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, mask.width,
                                         mask.height);
        if (mask.texture) {
            SDL_Texture* before = SDL_GetRenderTarget(renderer);
            if (SDL_SetRenderTarget(renderer, mask.texture) == 0) {
                // Blending is off while the mask is made, so clear and rows write their values
                // straight into it: alpha 0 outside, opaque white inside. It is switched back on
                // below because the frame sets the blend mode just once, at its start.
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, 255, 255, 255, 0);
                SDL_RenderClear(renderer);
                FillRows(key.fx, key.fy, key.fx + key.w, key.fy + key.h, key.r, SDL_Color{255, 255, 255, 255});
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderTarget(renderer, before);
                SDL_SetTextureBlendMode(mask.texture, SDL_BLENDMODE_BLEND);
                // The mask is copied at its own size to whole pixels; nearest scaling keeps its
                // edges exactly as the rows left them.
                SDL_SetTextureScaleMode(mask.texture, SDL_ScaleModeNearest);
            } else {
                SDL_DestroyTexture(mask.texture);
                mask.texture = nullptr;
            }
            // a change of target forgets the clip
            const Clip clip = currentClip;
            // Both the record and the renderer are set to no clip first. Otherwise SetClip would
            // see an equal clip and return without restoring it.
            currentClip = {};
            SDL_RenderSetClipRect(renderer, nullptr);
            SetClip(clip);
        }
        if (mask.texture) roundPixels += pixels;
        auto& kept = rounds.emplace(key, mask).first->second;
        return kept.texture ? &kept : nullptr;
    }

    // A rectangle part [min, max] of the box, rounded by radiusPx.
    void Shape(const Box& b, Norm min, Norm max, float radiusPx, const TexSource* src, SDL_Color color) {
        if (src && radiusPx < 0.5f) return Copy(b, min, max, *src, color);
        if (!src)
            return FillRounded(b.x + min.u * b.w, b.y + min.v * b.h, b.x + max.u * b.w, b.y + max.v * b.h, radiusPx,
                               color);
        Fan(b, {(min.u + max.u) / 2, (min.v + max.v) / 2}, RoundedRing(b, min, max, radiusPx), src, color);
    }

    void Outline(const Box& b, const std::vector<Norm>& ring, SDL_Color color) {
        // half a pixel inwards, so the line lies on the shape's own pixels
        const Box in{b.x + 0.5f, b.y + 0.5f, b.w - 1, b.h - 1};
        std::vector<SDL_FPoint> pts;
        pts.reserve(ring.size());
        for (auto n : ring) pts.push_back({in.x + n.u * in.w, in.y + n.v * in.h});
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderDrawLinesF(renderer, pts.data(), static_cast<int>(pts.size()));
    }

    // Every texture is drawn blended and scaled smoothly.
    static SDL_Texture* Smooth(SDL_Texture* texture) {
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        return texture;
    }

    // A texture of the surface, which is freed; its size in width and height.
    SDL_Texture* TextureOf(SDL_Surface* s, int& width, int& height) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, s);
        width = s->w;
        height = s->h;
        SDL_FreeSurface(s);
        return Smooth(texture);
    }

    const SpriteTexture& Sprite(const std::string& path) {
        auto it = sprites.find(path);
        if (it != sprites.end()) return it->second;
        SpriteTexture st;
        if (SDL_Surface* s = IMG_Load(path.c_str())) st.texture = TextureOf(s, st.width, st.height);
        if (!st.texture) Log::Warning("window: cannot load the texture " + path + ": " + IMG_GetError());
        return sprites.emplace(path, st).first->second;
    }

    // The streaming texture for a render target, brought up to date, or null when there is nothing
    // valid to show. The pixel count is checked first because the upload reads width times height
    // pixels from the vector.
    SDL_Texture* Target(const std::shared_ptr<RenderTarget>& rt) {
        if (!rt || rt->width <= 0 || rt->height <= 0 ||
            rt->pixels.size() < static_cast<std::size_t>(rt->width) * static_cast<std::size_t>(rt->height))
            return nullptr;
        auto& t = targets[rt.get()];
        // A texture is made anew when the entry belonged to another target or the size changed.
        // While the frame was being signed, Seen may already have tied the entry to a new target
        // at the same address; if the size matches too, the texture is reused and the new version
        // forces an upload.
        if (t.texture && (t.target.lock() != rt || t.width != rt->width || t.height != rt->height)) {
            SDL_DestroyTexture(t.texture);
            t.texture = nullptr;
        }
        if (!t.texture) {
            // The packed format puts red in the highest byte of each 32-bit pixel and alpha in the
            // lowest, whatever the machine's byte order.
            t.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING, rt->width,
                                          rt->height);
            if (!Smooth(t.texture)) return nullptr;
            t.target = rt;
            t.width = rt->width;
            t.height = rt->height;
            t.uploaded = 0;
        }
        // uploaded again only once the pixels changed
        if (t.uploaded != Seen(rt)) {
            SDL_UpdateTexture(t.texture, nullptr, rt->pixels.data(), rt->width * 4);
            t.uploaded = t.version;
        }
        t.used = frame;
        return t.texture;
    }

    // The version of the target's pixels: a new one whenever they are seen
    // changed. Whoever draws into it may have changed any pixel, so they are
    // compared with the copy of the last look.
    std::uint64_t Seen(const std::shared_ptr<RenderTarget>& rt) {
        auto& t = targets[rt.get()];
        const std::size_t n = rt->pixels.size();
        // The cheap tests come first and also protect the comparison: memcmp runs only when both
        // buffers have the same length.
        if (t.target.lock() != rt || t.version == 0 || t.seen.size() != n ||
            (n > 0 && std::memcmp(t.seen.data(), rt->pixels.data(), n * sizeof(std::uint32_t)) != 0)) {
            t.target = rt;
            t.seen = rt->pixels;
            t.version = ++lastVersion;
        }
        t.used = frame;
        return t.version;
    }

    TextTexture* TextPiece(int face, int px, bool bold, bool italic, const std::string& utf8) {
        // Face 0 at 24 pixels in bold with the text "Hi" gives "0|24b-Hi". The two style
        // characters are always present, so text that starts with digits cannot be taken for part
        // of the size.
        std::string key = std::to_string(face) + '|' + std::to_string(px) + (bold ? 'b' : '-') + (italic ? 'i' : '-') + utf8;
        auto it = texts.find(key);
        if (it == texts.end()) {
            TextTexture tt;
            if (TtfFont* font = fonts->Get(face, px, bold, italic)) {
                // linear scaling for the emoji strikes
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}))
                    tt.texture = TextureOf(s, tt.width, tt.height);
            }
            // A piece that could not be rendered is stored as well, with a null texture, so the
            // attempt is not repeated while the text stays in use.
            it = texts.emplace(std::move(key), tt).first;
        }
        it->second.used = frame;
        return it->second.texture ? &it->second : nullptr;
    }

    // Runs at the end of a frame, once the pointers handed out by TextPiece and RoundMask are no
    // longer in use. It sweeps on each 60th drawn frame and drops entries unused for 120. An entry
    // last used in frame 100 has age 80 at frame 180 and stays; at 240 its age is 140 and it goes.
    void Evict() {
        if (frame % 60 != 0) return;
        std::erase_if(texts, [&](auto& kv) {
            if (frame - kv.second.used < 120) return false;
            if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
            return true;
        });
        // A mask that could not be made never has its used set, so the sweep at frame 120 or later
        // removes it and the next draw tries again.
        std::erase_if(rounds, [&](auto& kv) {
            if (frame - kv.second.used < 120) return false;
            if (kv.second.texture) {
                SDL_DestroyTexture(kv.second.texture);
                roundPixels -= std::int64_t{kv.second.width} * kv.second.height;
            }
            return true;
        });
        std::erase_if(targets, [&](auto& kv) {
            // A target that no longer exists is dropped at the next sweep without waiting for its
            // age. This also frees the copy of its pixels.
            if (!kv.second.target.expired() && frame - kv.second.used < 120) return false;
            if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
            return true;
        });
    }

    // ---- what a frame would show ------------------------------------------------

    // Mirrors DrawObject: what it reads, it hashes. False when a graphic of
    // a kind it does not know is shown (it may change at any time).
    bool Sign(const GameObject& object, Signature& sig) {
        sig.Add(&object);
        // A hidden object adds a marker and its subtree is skipped, so changes below it cause no
        // redraw until it is shown.
        if (!object.activeSelf() || object.IsDestroyed()) return sig.Add(0), true;
        if (auto* rt = RectOf(&object)) {
            sig.Add(rt->anchorMin);
            sig.Add(rt->anchorMax);
            sig.Add(rt->pivot);
            sig.Add(rt->anchoredPosition);
            sig.Add(rt->sizeDelta);
            sig.Add(rt->localScale);
        }
        bool known = true;
        for (auto& c : object.components()) {
            const Component* comp = c.get();
            if (comp->IsDestroyed()) continue;
            sig.Add(comp);
            sig.Add(comp->enabled());
            if (auto* g = dynamic_cast<const CanvasGroup*>(comp)) {
                sig.Add(g->alpha);
                sig.Add(g->ignoreParentGroups);
            } else if (auto* m = dynamic_cast<const Mask*>(comp)) {
                sig.Add(m->showMaskGraphic);
            } else if (auto* canvas = dynamic_cast<const Canvas*>(comp)) {
                sig.Add(canvas->sortingOrder);
                sig.Add(canvas->scaleFactor());
            } else if (auto* graphic = dynamic_cast<const Graphic*>(comp)) {
                known = SignGraphic(*graphic, sig) && known;
            } else if (auto* fx = dynamic_cast<const ParticleEffect*>(comp)) {
                // under way, the dots move every frame; done, they are gone
                for (const auto& dot : ParticleDots(*fx, Time::time)) {
                    sig.Add(dot.screen);
                    sig.Add(dot.radius);
                    sig.Add(dot.color);
                }
            }
        }
        // The call stands left of &&, so siblings after an unknown graphic are still visited.
        for (auto& child : object.children()) known = Sign(*child, sig) && known;
        return known;
    }

    bool SignGraphic(const Graphic& g, Signature& sig) {
        sig.Add(g.color);
        sig.Add(g.material);
        // The state tint is hashed, not the control's state itself: a hover that does not change
        // the colour costs no redraw.
        if (auto it = tints.find(&g); it != tints.end()) sig.Add(it->second);
        // The exact type is compared, not tested by dynamic_cast. A class derived from Image could
        // draw from fields this function does not read, so it counts as unknown and the frame is
        // drawn each time.
        const std::type_info& kind = typeid(g);
        if (kind == typeid(Image)) {
            const auto& img = static_cast<const Image&>(g);
            // The path and the source rectangle are enough for a sprite; the file's pixels cannot
            // change the picture later, because Sprite loads a path once.
            if (const auto* sp = img.sprite.get()) {
                sig.Add(sp);
                sig.Add(sp->texturePath);
                sig.Add(sp->x);
                sig.Add(sp->y);
                sig.Add(sp->width);
                sig.Add(sp->height);
            }
            sig.Add(img.type);
            sig.Add(img.fillMethod);
            sig.Add(img.fillOrigin);
            sig.Add(img.fillAmount);
            sig.Add(img.preserveAspect);
            sig.Add(img.cornerRadius);
            return true;
        }
        if (kind == typeid(Text)) {
            const auto& t = static_cast<const Text&>(g);
            sig.Add(t.text);
            sig.Add(t.fontSize);
            sig.Add(t.fontStyle);
            sig.Add(t.alignment);
            sig.Add(t.richText);
            sig.Add(t.wrap);
            sig.Add(t.keepEndInView);
            sig.Add(t.lineSpacing);
            sig.Add(t.bestFit);
            sig.Add(t.bestFitMinSize);
            sig.Add(t.bestFitMaxSize);
            // Focus is hashed as the presence of the caret, which is drawn steadily, without a
            // blink that would need the time.
            sig.Add(carets.contains(&t));
            return true;
        }
        if (kind == typeid(RawImage)) {
            const auto& raw = static_cast<const RawImage&>(g);
            if (const auto* rt = raw.texture.get()) {
                sig.Add(rt);
                sig.Add(rt->width);
                sig.Add(rt->height);
                // The version stands in for the pixels, so the signature takes in a number instead
                // of hashing the whole picture.
                sig.Add(Seen(raw.texture));
            }
            return true;
        }
        if (kind == typeid(Stroke)) {
            const auto& stroke = static_cast<const Stroke&>(g);
            sig.Add(stroke.width);
            sig.Add(stroke.points.size());
            for (auto p : stroke.points) sig.Add(p);
            return true;
        }
        return false;
    }

    // The signature of the frame as it would be drawn now; 0 when it cannot tell.
    std::uint64_t FrameSignature() {
        Signature sig;
        sig.Add(Screen::width);
        sig.Add(Screen::height);
        sig.Add(CurrentTheme().background);
        sig.Add(fonts->usable());
        bool known = true;
        for (auto* canvas : Canvas::RootCanvasesInDrawOrder()) known = Sign(canvas->gameObject(), sig) && known;
        if (!known) return 0;
        // 0 is reserved for "cannot tell", so a hash that happens to be 0 is moved to 1.
        return sig.h == 0 ? 1 : sig.h;
    }

    // ---- the tree --------------------------------------------------------------

    void CollectFrameState() {
        tints.clear();
        carets.clear();
        for (auto* s : FindObjectsOfType<Selectable>()) {
            Graphic* g = s->targetGraphic.Get();
            if (!g) continue;
            const auto& c = s->colors;
            Color tint = c.normalColor;
            switch (s->currentSelectionState()) {
                case SelectionState::Normal: tint = c.normalColor; break;
                case SelectionState::Highlighted: tint = c.highlightedColor; break;
                case SelectionState::Pressed: tint = c.pressedColor; break;
                case SelectionState::Selected: tint = c.selectedColor; break;
                case SelectionState::Disabled: tint = c.disabledColor; break;
            }
            tints[g] = tint;
        }
        for (auto* field : FindObjectsOfType<InputField>())
            if (field->isFocused() && field->textComponent) carets.insert(field->textComponent.Get());
    }

    // Draws the object's own graphics, then its children over them, then its particles on top.
    // Inactive or destroyed objects take their whole subtree with them.
    void DrawObject(const GameObject& object, const Clip& clip) {
        if (!object.activeSelf() || object.IsDestroyed()) return;
        const Mask* mask = nullptr;
        if (auto* m = object.GetComponent<Mask>(); m && m->enabled()) mask = m;
        if (!mask || mask->showMaskGraphic) {
            for (auto& c : object.components()) {
                auto* g = dynamic_cast<const Graphic*>(c.get());
                if (!g || !g->enabled() || g->IsDestroyed()) continue;
                // Set again for each graphic, because DrawText may have narrowed the clip to its
                // own rectangle.
                SetClip(clip);
                DrawGraphic(*g);
            }
        }
        Clip inner = clip;
        if (mask) {
            // The mask limits the children only; the object's own graphics above and its particles
            // below use the clip it was given. Nested masks can only shrink the area.
            if (auto* rt = RectOf(&object)) inner = Intersect(clip, ToBox(rt->worldRect()));
            // With no area left, nothing below could show, so the subtree is not walked; the
            // object's particles are left out as well.
            if (inner.rect.w <= 0 || inner.rect.h <= 0) return;
        }
        for (auto& child : object.children()) DrawObject(*child, inner);
        if (auto* fx = object.GetComponent<ParticleEffect>(); fx && fx->enabled()) DrawParticles(*fx, clip);
    }

    // Simple particles: round dots on their way to the attractor target.
    void DrawParticles(const ParticleEffect& fx, const Clip& clip) {
        const float alpha = GroupAlpha(fx.gameObject());
        if (alpha <= 0 || fx.particles().empty()) return;
        SetClip(clip);
        const float screenH = static_cast<float>(Screen::height);
        for (const auto& dot : ParticleDots(fx, Time::time)) {
            Color c = dot.color;
            c.a *= alpha;
            const float x = dot.screen.x, y = screenH - dot.screen.y, r = dot.radius;
            // A square with a radius of half its side is a disc. The rows are drawn directly, as a
            // moving dot would ask FillRounded for another mask at nearly each new position.
            FillRows(x - r, y - r, x + r, y + r, r, ToSdl(c));
        }
    }

    // Combines the control's tint with the alpha of the canvas groups and hands the result to the
    // drawing for the kind. A graphic alpha of 0.8 with a tint alpha of 0.5 and a group alpha of
    // 0.5 ends at 0.2, which is 51 in a byte. A fully transparent result ends the work early.
    void DrawGraphic(const Graphic& g) {
        auto* rt = g.rectTransform();
        if (!rt) return;
        // what the control state and the canvas groups do to every colour
        Color mod = Color::White();
        if (auto it = tints.find(&g); it != tints.end()) mod = it->second;
        mod.a *= GroupAlpha(g.gameObject());
        if (mod.a <= 0) return;
        // Text gets the modifier alone, not the product with its own colour: each run brings a
        // colour, which may come from a span, and multiplying here would apply the label's colour
        // twice.
        if (auto* text = dynamic_cast<const Text*>(&g)) return DrawText(*text, *rt, mod);
        const Color color = Multiply(g.color, mod);
        if (color.a <= 0) return;
        if (auto* image = dynamic_cast<const Image*>(&g)) return DrawImage(*image, *rt, color);
        if (auto* raw = dynamic_cast<const RawImage*>(&g)) return DrawRaw(*raw, *rt, color);
        if (auto* stroke = dynamic_cast<const Stroke*>(&g)) return DrawStroke(*stroke, *rt, color);
    }

    // A round disc at every point and a band between neighbours, so a
    // stroke stays whole however far apart its points are.
    void DrawStroke(const Stroke& stroke, const RectTransform& rt, const Color& color) {
        if (stroke.points.empty() || stroke.width <= 0) return;
        const Affine world = rt.worldTransform();
        // Points and width are in the object's local units; the vertical scale alone decides the
        // thickness. A width of 6 at scale 2 gives a radius of 6 pixels.
        const float r = stroke.width / 2 * std::abs(world.scale.y);
        const SDL_Color c = ToSdl(color);
        const float screenH = static_cast<float>(Screen::height);
        auto toSdl = [&](Vector2 local) {
            const Vector2 p = world.Apply(local);
            return SDL_FPoint{p.x, screenH - p.y};
        };
        SDL_FPoint prev = toSdl(stroke.points.front());
        for (std::size_t i = 0; i < stroke.points.size(); ++i) {
            const SDL_FPoint p = toSdl(stroke.points[i]);
            if (i > 0) {
                const float dx = p.x - prev.x, dy = p.y - prev.y;
                const float len = std::sqrt(dx * dx + dy * dy);
                // Points no farther apart than the radius need no band, since their discs overlap
                // well. The test also keeps the division by len away from zero when two points
                // coincide.
                if (len > r) {
                    // The direction turned by a quarter and brought to length r; adding and
                    // subtracting it at both ends gives the four corners of the band.
                    const float nx = -dy / len * r, ny = dx / len * r;
                    SDL_Vertex v[4];
                    const SDL_FPoint corners[4] = {
                        {prev.x + nx, prev.y + ny}, {p.x + nx, p.y + ny}, {p.x - nx, p.y - ny}, {prev.x - nx, prev.y - ny}};
                    for (int k = 0; k < 4; ++k) v[k] = SDL_Vertex{corners[k], c, {0, 0}};
                    const int idx[6] = {0, 1, 2, 0, 2, 3};
                    SDL_RenderGeometry(renderer, nullptr, v, 4, idx, 6);
                }
            }
            FillRows(p.x - r, p.y - r, p.x + r, p.y + r, r, c);
            prev = p;
        }
    }

    void DrawImage(const Image& img, const RectTransform& rt, const Color& color) {
        Box box = ToBox(rt.worldRect());
        if (Empty(box)) return;
        const Affine world = rt.worldTransform();
        TexSource src;
        bool textured = false;
        if (img.hasSprite()) {
            const auto& st = Sprite(img.sprite->texturePath);
            if (st.texture) {
                textured = true;
                src = {st.texture, static_cast<float>(st.width), static_cast<float>(st.height),
                       static_cast<float>(img.sprite->x), static_cast<float>(img.sprite->y),
                       static_cast<float>(img.sprite->width), static_cast<float>(img.sprite->height),
                       world.scale.x < 0};
                // Shrinks the box to the sprite's proportions and centres it. A square sprite in a
                // box of 200 by 100 has aspect 1 against 2, so the width becomes 100 and x moves
                // by 50. Fill, rounding and corners below work on the shrunken box.
                if (img.preserveAspect && src.w > 0 && src.h > 0) {
                    const float aspect = src.w / src.h;
                    if (box.w / box.h > aspect) {
                        const float w = box.h * aspect;
                        box.x += (box.w - w) / 2;
                        box.w = w;
                    } else {
                        const float h = box.w / aspect;
                        box.y += (box.h - h) / 2;
                        box.h = h;
                    }
                }
            }
        }
        const float radius = img.cornerRadius * std::abs(world.scale.y);
        const SDL_Color c = ToSdl(color);
        // Without a usable texture the image is a flat shape in its colour, also when a sprite is
        // named but could not be loaded.
        const TexSource* tex = textured ? &src : nullptr;

        if (img.type == ImageType::Filled) {
            const float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
            if (f <= 0) return;
            Norm min{0, 0}, max{1, 1};
            switch (img.fillMethod) {
                case FillMethod::Horizontal:
                    // Origin 1 fills from the right, other values from the left. With a fill of
                    // 0.25, origin 1 shows u from 0.75 to 1.
                    if (img.fillOrigin == 1) min.u = 1 - f; else max.u = f;
                    break;
                case FillMethod::Vertical:
                    // v runs down, so origin 1 grows from the top and other values from the
                    // bottom, where a fill of 0.25 starts at v = 0.75.
                    if (img.fillOrigin == 1) max.v = f; else min.v = 1 - f;
                    break;
                case FillMethod::Radial360:
                    // A full circle is the whole shape, so it goes through Shape and keeps its
                    // rounded corners; a partial one is a fan over the square-cornered box.
                    if (f >= 1) break;
                    Fan(box, {0.5f, 0.5f}, RadialRing(f, img.fillOrigin), tex, c);
                    return;
            }
            Shape(box, min, max, radius, tex, c);
            return;
        }
        Shape(box, {0, 0}, {1, 1}, radius, tex, c);
        if (!textured && HasBorder(img)) {
            const auto ring = RoundedRing(box, {0, 0}, {1, 1}, radius);
            const Theme& theme = CurrentTheme();
            Color border = theme.panelBorder;
            // The border takes on the image's final alpha, so it fades together with the panel.
            border.a *= color.a;
            Outline(box, ring, ToSdl(border));
        }
    }

    // Panels, input fields and toggle boxes carry the theme's 1-pixel
    // border, so a white field still shows on a light panel.
    static bool HasBorder(const Image& img) {
        const Theme& theme = CurrentTheme();
        if (img.color == theme.panel) return true;
        const GameObject& o = img.gameObject();
        if (img.color == theme.input && o.GetComponent<InputField>()) return true;
        return img.color == theme.toggleBox && o.parent() && o.parent()->GetComponent<Toggle>();
    }

    void DrawRaw(const RawImage& raw, const RectTransform& rt, const Color& color) {
        const Box box = ToBox(rt.worldRect());
        if (Empty(box)) return;
        TexSource src;
        const TexSource* tex = nullptr;
        if (SDL_Texture* t = Target(raw.texture)) {
            src = {t, static_cast<float>(raw.texture->width), static_cast<float>(raw.texture->height), 0, 0,
                   static_cast<float>(raw.texture->width), static_cast<float>(raw.texture->height),
                   rt.worldTransform().scale.x < 0};
            tex = &src;
        }
        // When Target returns null, the rectangle is filled with the graphic's plain colour.
        Shape(box, {0, 0}, {1, 1}, 0, tex, ToSdl(color));
    }

    // The layout is in unscaled text units and is multiplied by s on the way to pixels. Without a
    // usable font, text is skipped, but a focused field goes on so that its caret still shows.
    void DrawText(const Text& text, const RectTransform& rt, const Color& mod) {
        const Rect rect = rt.worldRect();
        const Box box = ToBox(rect);
        const float s = std::abs(rt.worldTransform().scale.y);
        if (s <= 0) return;
        const bool caret = carets.contains(&text);
        if (!fonts->usable() && !caret) return;

        // a scrolling line stays inside its own rectangle (an input's padding included)
        if (text.keepEndInView) SetClip(Intersect(currentClip, box));
        const TextLayout layout = text.Layout();
        const float frac = VerticalFractionOf(text.alignment);
        const float asc = fonts->ascentPerSize();
        // Half of the gap between lines, in units of font size; it goes above the glyphs so that
        // the text sits centred in its line.
        const float lead = (fonts->lineSkipPerSize() - fonts->heightPerSize()) / 2;

        auto lineLeft = [&](HorizontalAlign align, float widthPx) {
            // room for the caret after the end
            if (text.keepEndInView && widthPx > box.w - 3 * s) return box.x + box.w - 3 * s - widthPx;
            switch (align) {
                case HorizontalAlign::Left: return box.x;
                case HorizontalAlign::Center: return box.x + (box.w - widthPx) / 2;
                case HorizontalAlign::Right: return box.x + box.w - widthPx;
            }
            return box.x;
        };

        // Shares out the free height: a fraction of 0.5 with a rectangle of 100 and a layout of 40
        // starts 30 pixels down.
        float y = box.y + frac * (rect.height - layout.height * s);
        // Starting values for a text without lines, where the loop below does not run; otherwise
        // the loop overwrites them and the caret ends up after the last line.
        float caretX = lineLeft(HorizontalOf(text.alignment), 0), caretTop = y;
        float caretHeight = measurer.LineHeight(static_cast<float>(text.ResolvedFontSize())) * s;
        if (layout.lines.empty()) caretTop = box.y + frac * (rect.height - caretHeight);

        for (const auto& line : layout.lines) {
            float maxLine = 0, baseline = 0;
            for (const auto& run : line.runs) {
                if (run.style.size <= 0) continue;
                maxLine = std::max(maxLine, measurer.LineHeight(run.style.size));
                // The largest value wins, so that runs of different sizes stand on one common
                // baseline and the tallest still fits. With a line height of 30, a tallest run of
                // 24 and a baseline of 19, it lies 3 + 19 = 22 units below the line's top.
                baseline = std::max(baseline, (asc + lead) * run.style.size);
            }
            const float baselinePx = y + ((line.height - maxLine) / 2 + baseline) * s;
            float x = lineLeft(line.align, line.width * s);
            for (const auto& run : line.runs) {
                if (run.style.size <= 0) continue;
                DrawRun(run, x, baselinePx, s, mod);
            }
            caretX = x;
            caretTop = y;
            caretHeight = line.height * s;
            y += line.height * s;
        }
        if (caret) {
            // Never thinner than one pixel, so the caret survives strong downscaling.
            const float w = std::max(1.0f, std::round(2 * s));
            SDL_FRect bar{std::round(caretX), std::round(caretTop), w, std::max(1.0f, std::round(caretHeight))};
            const SDL_Color c = ToSdl(Multiply(text.color, mod));
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &bar);
        }
    }

    // Draws one run from x along the baseline; x moves past it.
    void DrawRun(const TextRun& run, float& x, float baselinePx, float s, const Color& mod) {
        const int px = std::max(1, static_cast<int>(std::lround(run.style.size * s)));
        // the run's colour is the label's unless a <color> span changed it
        const SDL_Color c = ToSdl(Multiply(run.style.color, mod));
        const std::u32string chars = ToUtf32(run.text);
        std::size_t i = 0;
        while (i < chars.size()) {
            const int face = fonts->FaceFor(chars[i]);
            std::string piece;
            float advance = 0;
            bool blank = true;
            std::size_t j = i;
            for (; j < chars.size(); ++j) {
                // A space does not end a piece, whatever face has it, so words in one face stay in
                // one texture. The check on j > i lets the first character in regardless, which
                // guarantees that the outer loop moves on.
                if (j > i && fonts->FaceFor(chars[j]) != face && !IsSpace(chars[j])) break;
                AppendUtf8(piece, chars[j]);
                advance += measurer.Advance(chars[j], run.style.size, run.style.bold, run.style.italic) * s;
                if (!IsSpace(chars[j])) blank = false;
            }
            // A piece of nothing but spaces, or one fully transparent, gets no texture, yet its
            // advance still counts.
            if (!blank && c.a > 0) DrawPiece(face, px, run.style, piece, x, baselinePx, c);
            x += advance;
            i = j;
        }
    }

    void DrawPiece(int face, int px, const TextStyle& style, const std::string& piece, float x, float baselinePx,
                   SDL_Color c) {
        TextTexture* tt = TextPiece(face, px, style.bold, style.italic, piece);
        if (!tt) return;
        TtfFont* font = fonts->Get(face, px, style.bold, style.italic);
        float w = static_cast<float>(tt->width), h = static_cast<float>(tt->height);
        // SDL_ttf renders with the font's ascent above the baseline, so the texture's top lies
        // that far up.
        float top = baselinePx - static_cast<float>(font ? TTF_FontAscent(font) : 0);
        const bool fixedSize = fonts->FaceScale(face) != 1;
        if (fixedSize) {
            // a colour emoji strike: scale to the UI font's height, keep its colours
            const float want = fonts->heightPerSize() * static_cast<float>(px);
            // Scales the width by the same factor as the height. At 1.2 per unit of size and 20
            // pixels the target height is 24; a strike 120 high and 100 wide becomes 20 wide.
            w *= want / h;
            h = want;
            top = baselinePx - fonts->ascentPerSize() * static_cast<float>(px);
            // White leaves the picture's own colours alone; the text colour still lends its alpha
            // below.
            SDL_SetTextureColorMod(tt->texture, 255, 255, 255);
        } else {
            SDL_SetTextureColorMod(tt->texture, c.r, c.g, c.b);
        }
        SDL_SetTextureAlphaMod(tt->texture, c.a);
        // Whole pixels keep ordinary glyphs sharp: their textures are copied at their own size,
        // and linear scaling would blur them at a fractional position.
        SDL_FRect dst{std::round(x), std::round(top), w, h};
        SDL_RenderCopyF(renderer, tt->texture, nullptr, &dst);
    }
};

UiRenderer::UiRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts)
    : impl_(std::make_unique<Impl>(renderer, std::move(fonts))) {}

// Defined here, where Impl is a complete type, as the owning pointer needs that to delete it.
UiRenderer::~UiRenderer() = default;

void UiRenderer::DrawFrame() { DrawFrameIfChanged(true); }

// Returns false, with nothing drawn, when the signature equals that of the last drawn frame and
// force is off. On true the new picture is in the renderer but not yet presented; that is left to
// the caller.
bool UiRenderer::DrawFrameIfChanged(bool force) {
    auto& d = *impl_;
    // the UI's own late pass may not have run yet this frame
    LayoutRebuilder::RebuildAll();
    d.CollectFrameState();
    // Computed even when the frame is forced, so the next unforced call has something to compare
    // with. A signature of 0 never counts as unchanged.
    const std::uint64_t now = d.FrameSignature();
    if (!force && now != 0 && now == d.drawn) return false;
    d.drawn = now;
    ++d.frame;

    // The record and the renderer are reset together, since the clip may have been changed
    // elsewhere between frames and SetClip trusts the record.
    d.currentClip = {};
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    const SDL_Color bg = ToSdl(CurrentTheme().background);
    SDL_SetRenderDrawColor(d.renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(d.renderer);

    for (auto* canvas : Canvas::RootCanvasesInDrawOrder()) d.DrawObject(canvas->gameObject(), Clip{});
    // Lifts the last clip so that it does not limit what is drawn with this renderer afterwards.
    d.SetClip({});
    d.Evict();
    return true;
}

}  // namespace engine::window::detail

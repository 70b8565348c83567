/*
 * Keeps one RGBA image that holds a white block, a baked font and every sprite asked for so far.
 * Row 0 is the bottom: sprites fill shelves upwards from there, and the font takes the last rows.
 * The constructor bakes the font; a sprite is drawn on the CPU the first time SpriteRect sees it,
 * passing through Allocate, Rasterise and StoreCanvas, and is then served from a cache. Touch
 * records which rows have changed. Glyph and LineWidth only read the baked metrics, in units of
 * the bake height.
 */
#include "platform/render/SpriteAtlas.h"

#include "platform/ui/Sprite.h"

#include <stb/stb_truetype.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

namespace br {

namespace {

constexpr int kFontRows = 256;   // the font occupies the top rows of the atlas
constexpr int kFirstChar = 32;
constexpr int kCharCount = 224;  // ASCII and Latin-1: every text the game writes
constexpr const char* kDebianFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Positive when b lies counter-clockwise from a.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

/// Signed distance to a closed polygon (negative inside).
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Distances stay squared until the end, so only one root is taken. The outline must not be
    // empty, and neighbouring points must differ because each edge's squared length is a divisor.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        // Vector from the nearest point of the edge to p; the clamp stops that point at the edge's
        // ends.
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Each edge that crosses the horizontal line through p on one side of it flips the sign,
        // so an odd number of crossings means inside. Upward and downward edges are both handled,
        // so the outline may wind either way.
        const bool c0 = p.y >= v[i].y, c1 = p.y < v[j].y, c2 = Cross(e, w) > 0.0f;
        if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
    }
    return s * std::sqrt(d);
}

// Approximate: exact for circles, too small along the longer axis of an ellipse. With half (10,
// 5), the point (12, 0) gives 1 where the true distance is 2. A scale below 1 measures to a
// smaller ellipse with the same centre.
float EllipseDistance(glm::vec2 q, glm::vec2 half, float scale) {
    return (glm::length(q / half) - scale) * std::min(half.x, half.y);
}

// Builds the corners in pixels around the shape's centre, y up. Kinds with a formula of their own
// in ShapeCoverage get an empty outline.
std::vector<glm::vec2> ShapeOutline(const SpriteShape& s, glm::vec2 half) {
    std::vector<glm::vec2> v;
    const float tau = 2.0f * glm::pi<float>();
    if (s.kind == ShapeKind::Polygon) {
        const int n = std::max(3, s.sides);
        for (int i = 0; i < n; ++i) {
            // Starts at the top and goes clockwise, so four sides make a diamond rather than an
            // upright square.
            const float a = glm::half_pi<float>() - tau * static_cast<float>(i) / static_cast<float>(n);
            v.emplace_back(half.x * std::cos(a), half.y * std::sin(a));
        }
    } else if (s.kind == ShapeKind::Star) {
        const int n = std::max(3, s.points);
        // Tips and notches alternate: five points give ten corners, with the odd ones pulled in to
        // innerRadius.
        for (int i = 0; i < 2 * n; ++i) {
            const float a = glm::half_pi<float>() - tau * static_cast<float>(i) / static_cast<float>(2 * n);
            const float r = (i % 2 == 0) ? 1.0f : s.innerRadius;
            v.emplace_back(half.x * r * std::cos(a), half.y * r * std::sin(a));
        }
    } else if (s.kind == ShapeKind::Heart) {
        // The classic parametric heart, fitted into the box: x in [-16, 16], y in [-17, 12].
        for (int i = 0; i < 72; ++i) {
            const float t = tau * static_cast<float>(i) / 72.0f;
            const float x = 16.0f * std::pow(std::sin(t), 3.0f);
            const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
            // The y range is centred on -2.5 and reaches 14.5 either way, so 12 maps to the top of
            // the box and -17 to the bottom.
            v.emplace_back(half.x * x / 16.0f, half.y * (y + 2.5f) / 14.5f);
        }
        std::reverse(v.begin(), v.end());
    }
    return v;
}

/// How much of the pixel at `q` (the shape's frame, pixels from its centre) a geometric shape
/// covers, from its signed distance: 1 inside, 0 outside, a one-pixel ramp across the edge.
float ShapeCoverage(const SpriteShape& s, glm::vec2 q, glm::vec2 half, const std::vector<glm::vec2>& outline) {
    switch (s.kind) {
    case ShapeKind::Rect: {
        // Outside, the first term is the distance to the nearest edge or corner; inside, the
        // second gives the negative depth. A pixel centred on the edge gets coverage 0.5, and one
        // half a pixel further in gets 1.
        const glm::vec2 e = glm::abs(q) - half;
        const float dist = glm::length(glm::max(e, glm::vec2(0.0f))) + std::min(std::max(e.x, e.y), 0.0f);
        return std::clamp(0.5f - dist, 0.0f, 1.0f);
    }
    case ShapeKind::RoundedRect: {
        // The radius is a fraction of the shorter side: half (20, 10) with cornerRadius 0.25 gives
        // 5 pixels. The box is shrunk by r and the distance then reduced by r, which rounds the
        // corners without changing the outer size.
        const float r = s.cornerRadius * 2.0f * std::min(half.x, half.y);
        const glm::vec2 e = glm::abs(q) - half + glm::vec2(r);
        const float dist = glm::length(glm::max(e, glm::vec2(0.0f))) + std::min(std::max(e.x, e.y), 0.0f) - r;
        return std::clamp(0.5f - dist, 0.0f, 1.0f);
    }
    case ShapeKind::Ellipse: return std::clamp(0.5f - EllipseDistance(q, half, 1.0f), 0.0f, 1.0f);
    case ShapeKind::Ring: {
        const float outer = EllipseDistance(q, half, 1.0f);
        const float inner = EllipseDistance(q, half, 1.0f - s.thickness);
        // Inside the ring means inside the outer ellipse and outside the inner one, hence the
        // larger of outer and negated inner. A thickness of 0.2 puts the inner edge at 80% of the
        // radius.
        return std::clamp(0.5f - std::max(outer, -inner), 0.0f, 1.0f);
    }
    case ShapeKind::Polygon:
    case ShapeKind::Star:
    case ShapeKind::Heart: return std::clamp(0.5f - PolygonDistance(q, outline), 0.0f, 1.0f);
    case ShapeKind::Glyph: break; // covered by its bitmap
    }
    return 0.0f;
}

/// "Over" compositing in straight alpha.
void BlendOver(glm::vec4& dst, const glm::vec4& color, float coverage) {
    // Half-opaque red over half-opaque blue gives alpha 0.75 and a colour of two thirds red, one
    // third blue. Dividing by outA keeps the colour unmultiplied, and the zero check covers two
    // fully transparent inputs.
    const float a = color.a * coverage;
    const float outA = a + dst.a * (1.0f - a);
    const glm::vec3 rgb =
        outA > 0.0f ? (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA : glm::vec3(0.0f);
    dst = glm::vec4(rgb, outA);
}

} // namespace

// info keeps pointers into ttf, so those bytes must stay in place and unchanged for as long as
// glyphs are rasterised.
struct SpriteAtlas::Impl {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    std::array<stbtt_packedchar, kCharCount> chars{};
    std::vector<unsigned char> fontAlpha; ///< the baked font, kSize x kFontRows, rows top-down
};

SpriteAtlas::SpriteAtlas(const std::string& fontPath) : impl_(std::make_unique<Impl>()) {
    pixels_.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
    // A white block for untextured rectangles, sampled at its centre so filtering never reaches
    // the neighbours.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) std::fill_n(&pixels_[(static_cast<std::size_t>(y) * kSize + x) * 4], 4, 255);
    // Both corners are the same point, the middle of the 4 x 4 block, so a rectangle of any size
    // reads pure white.
    white_.uvMin = white_.uvMax = glm::vec2(2.0f / kSize);
    // The first shelf begins to the right of the white block.
    shelfX_ = 4;
    shelfHeight_ = 4;
    // Marks the whole atlas, which also covers the font rows written further down.
    Touch(0, kSize);

    std::ifstream in(fontPath.empty() ? kDebianFont : fontPath, std::ios::binary);
    impl_->ttf.assign(std::istreambuf_iterator<char>(in), {});
    // Leaving early here or below skips setting fontLoaded_; the white block and geometric sprites
    // work without a font.
    if (impl_->ttf.empty() || !stbtt_InitFont(&impl_->info, impl_->ttf.data(), 0)) return;
    impl_->fontAlpha.assign(static_cast<std::size_t>(kSize) * kFontRows, 0);
    stbtt_pack_context pack;
    // One texel of padding keeps neighbouring glyphs apart under filtering.
    if (!stbtt_PackBegin(&pack, impl_->fontAlpha.data(), kSize, kFontRows, 0, 1, nullptr)) return;
    const int ok = stbtt_PackFontRange(&pack, impl_->ttf.data(), 0, kFontBakeHeight, kFirstChar, kCharCount,
                                       impl_->chars.data());
    stbtt_PackEnd(&pack);
    if (!ok) return;
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, kFontBakeHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    // Font units become pixels at the bake height. stb measures upwards from the baseline, so the
    // descent is normally negative.
    ascent_ = static_cast<float>(asc) * scale;
    descent_ = static_cast<float>(desc) * scale;
    for (int r = 0; r < kFontRows; ++r) {
        // stb writes rows top-down while the atlas runs bottom-up, so the rows are flipped; Glyph
        // applies the same flip to its coordinates.
        const int row = kSize - 1 - r;
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t* p = &pixels_[(static_cast<std::size_t>(row) * kSize + x) * 4];
            // White with coverage in alpha lets the vertex colour tint the text.
            p[0] = p[1] = p[2] = 255;
            p[3] = impl_->fontAlpha[static_cast<std::size_t>(r) * kSize + x];
        }
    }
    fontLoaded_ = true;
}

SpriteAtlas::~SpriteAtlas() = default;

void SpriteAtlas::Touch(int y0, int y1) {
    // Equal bounds mean nothing is marked. Otherwise one half-open range grows to hold both: rows
    // 10 to 20 and then 200 to 210 become 10 to 210.
    if (dirtyBegin_ == dirtyEnd_) {
        dirtyBegin_ = y0;
        dirtyEnd_ = y1;
    } else {
        dirtyBegin_ = std::min(dirtyBegin_, y0);
        dirtyEnd_ = std::max(dirtyEnd_, y1);
    }
}

// Places items left to right on a shelf and opens a new one above when the row is full. The open
// shelf can still get taller, since nothing lies above it yet. Returns false if the item is too
// wide or would run into the font rows.
bool SpriteAtlas::Allocate(int w, int h, int& x, int& y) {
    const int limit = kSize - kFontRows;
    if (w + 2 > kSize) return false;
    if (shelfX_ + w + 2 > kSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 2 > limit) return false;
    x = shelfX_ + 1; // one texel of transparent border keeps neighbours out of the filter
    y = shelfY_ + 1;
    shelfX_ += w + 2;
    shelfHeight_ = std::max(shelfHeight_, h + 2);
    return true;
}

const AtlasRect* SpriteAtlas::SpriteRect(const Sprite& sprite) {
    // The key is the sprite's address, so changes made to a sprite after its first request do not
    // show.
    if (auto it = sprites_.find(&sprite); it != sprites_.end()) return &it->second;
    // Twice the natural size keeps sprites crisp on high-density phone screens.
    const int w = std::clamp(static_cast<int>(std::lround(sprite.size.x * 2.0f)), 4, 256);
    // A size of 20 gives 40 texels, 1 is raised to 4, and 200 is held at 256.
    const int h = std::clamp(static_cast<int>(std::lround(sprite.size.y * 2.0f)), 4, 256);
    int x = 0, y = 0;
    // A failure is not cached, so the next request tries again.
    if (!Allocate(w, h, x, y)) return nullptr;
    Rasterise(sprite, x, y, w, h);
    Touch(y, y + h);
    AtlasRect r;
    // The half-texel inset puts the corners on texel centres: x = 1 and w = 40 span 1.5 to 40.5,
    // so filtering stays within the sprite.
    r.uvMin = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) / static_cast<float>(kSize);
    r.uvMax = glm::vec2(static_cast<float>(x + w) - 0.5f, static_cast<float>(y + h) - 0.5f) / static_cast<float>(kSize);
    return &sprites_.emplace(&sprite, r).first->second;
}

/// A glyph's coverage bitmap, rasterised by the font at about the size it is drawn.
struct SpriteAtlas::GlyphBitmap {
    std::vector<unsigned char> alpha;
    int w = 0, h = 0;

    /// Coverage at `unit` (0..1 across the box, y up), the glyph fitted into the box centred.
    float Coverage(glm::vec2 unit, glm::vec2 boxSize) const {
        if (w <= 0 || h <= 0) return 0.0f;
        // One factor for both axes keeps the glyph's proportions. A 10 x 20 bitmap in a 40 x 40
        // box scales by 2 and fills x from 0.25 to 0.75.
        const float fit = std::min(boxSize.x / static_cast<float>(w), boxSize.y / static_cast<float>(h));
        const glm::vec2 size = glm::vec2(static_cast<float>(w), static_cast<float>(h)) * fit / boxSize;
        const glm::vec2 local = (unit - (glm::vec2(1.0f) - size) * 0.5f) / size;
        if (local.x < 0 || local.x >= 1 || local.y < 0 || local.y >= 1) return 0.0f;
        // Texel centres sit at half positions, so 0.5 is taken off before choosing the four
        // neighbours to blend; at() clamps those that fall outside the bitmap.
        const float fx = local.x * static_cast<float>(w) - 0.5f;
        const float fy = (1.0f - local.y) * static_cast<float>(h) - 0.5f; // bitmap rows run top-down
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        auto at = [&](int px, int py) {
            px = std::clamp(px, 0, w - 1);
            py = std::clamp(py, 0, h - 1);
            return static_cast<float>(alpha[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                                            static_cast<std::size_t>(px)]) / 255.0f;
        };
        const float top = at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx;
        const float bottom = at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx;
        return top * (1 - ty) + bottom * ty;
    }
};

SpriteAtlas::GlyphBitmap SpriteAtlas::RasteriseGlyph(char32_t c, float pixelHeight) const {
    GlyphBitmap g;
    // Glyph index 0 is the font's missing-character glyph; returning an empty bitmap draws nothing
    // in its place.
    if (!fontLoaded_ || c == 0 || stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c)) == 0) return g;
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, pixelHeight);
    int xoff = 0, yoff = 0;
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&impl_->info, scale, scale, static_cast<int>(c), &g.w, &g.h, &xoff, &yoff);
    // A fresh value, because the call may already have written g.w and g.h.
    if (!bitmap) return GlyphBitmap{};
    g.alpha.assign(bitmap, bitmap + static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h));
    // stb allocated the bitmap, so it is copied and then released through stb.
    stbtt_FreeBitmap(bitmap, nullptr);
    return g;
}

// Paints the shapes in list order onto a transparent float canvas, later ones on top, and rounds
// to bytes only once at the end.
void SpriteAtlas::Rasterise(const Sprite& sprite, int x0, int y0, int w, int h) {
    std::vector<glm::vec4> canvas(static_cast<std::size_t>(w) * h, glm::vec4(0.0f));
    for (const SpriteShape& s : sprite.shapes) {
        // The box is in fractions of the sprite: 0.25 to 0.75 of 40 texels runs from 10 to 30.
        const glm::vec2 bmin{s.box.x * static_cast<float>(w), s.box.y * static_cast<float>(h)};
        const glm::vec2 bmax{s.box.z * static_cast<float>(w), s.box.w * static_cast<float>(h)};
        const glm::vec2 centre = (bmin + bmax) * 0.5f;
        // The corners may come in either order, and the half-pixel minimum keeps later divisions
        // by half away from zero.
        const glm::vec2 half = glm::max(glm::abs(bmax - bmin) * 0.5f, glm::vec2(0.5f));
        // Negated because pixels are turned back into the shape's frame; a positive rotation
        // therefore turns the shape counter-clockwise.
        const float angle = -glm::radians(s.rotation);
        const float ca = std::cos(angle), sa = std::sin(angle);
        const std::vector<glm::vec2> outline = ShapeOutline(s, half);
        const GlyphBitmap glyph = s.kind == ShapeKind::Glyph ? RasteriseGlyph(s.codepoint(), 2.0f * half.y) : GlyphBitmap{};
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                // The pixel's centre in the shape's own frame: unrotated, from its centre.
                const glm::vec2 d = glm::vec2(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f) - centre;
                const glm::vec2 q{ca * d.x - sa * d.y, sa * d.x + ca * d.y};
                const float coverage = s.kind == ShapeKind::Glyph ? glyph.Coverage((q + half) / (2.0f * half), 2.0f * half)
                                                                  : ShapeCoverage(s, q, half, outline);
                if (coverage <= 0.0f) continue;
                BlendOver(canvas[static_cast<std::size_t>(py) * w + px], s.color, coverage);
            }
        }
    }
    StoreCanvas(canvas, x0, y0, w, h);
}

void SpriteAtlas::StoreCanvas(const std::vector<glm::vec4>& canvas, int x0, int y0, int w, int h) {
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Clamped first, since a value outside 0 to 1 would not fit in a byte.
            const glm::vec4 c = glm::clamp(canvas[static_cast<std::size_t>(py) * w + px], 0.0f, 1.0f);
            std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y0 + py) * kSize + static_cast<std::size_t>(x0 + px)) * 4];
            for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
        }
}

GlyphQuad SpriteAtlas::Glyph(char32_t c) const {
    GlyphQuad q;
    if (!fontLoaded_) return q;
    // Characters outside 32 to 255 are measured and drawn as a space.
    if (c < static_cast<char32_t>(kFirstChar) || c >= static_cast<char32_t>(kFirstChar + kCharCount)) c = U' ';
    const stbtt_packedchar& g = impl_->chars[c - kFirstChar];
    q.advance = g.xadvance;
    // A space has an empty box: not visible, but it still advances.
    q.visible = g.x1 > g.x0 && g.y1 > g.y0;
    // stb's offsets grow downwards from the baseline, so they are negated and swap roles: yoff -20
    // and yoff2 5 give y from -5 to 20.
    q.min = {g.xoff, -g.yoff2};
    q.max = {g.xoff2, -g.yoff};
    const auto size = static_cast<float>(kSize);
    q.uv.uvMin = {static_cast<float>(g.x0) / size, (size - static_cast<float>(g.y1)) / size};
    q.uv.uvMax = {static_cast<float>(g.x1) / size, (size - static_cast<float>(g.y0)) / size};
    return q;
}

float SpriteAtlas::LineWidth(const char* utf8, std::size_t length) const {
    float w = 0.0f;
    // NextCodepoint moves i on by at least one byte, so the loop ends even on malformed text.
    // Advances are simply added, without kerning.
    for (std::size_t i = 0; i < length;) w += Glyph(NextCodepoint(utf8, length, i)).advance;
    return w;
}

// x and y must lie within 0 to kSize - 1, with y counted from the bottom.
glm::vec4 SpriteAtlas::Texel(int x, int y) const {
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Decodes one UTF-8 character and moves i past it; i must be below length on entry. The bytes C3
// A9 give 3 from the first and 0x29 from the second, which combine to 0xE9.
char32_t NextCodepoint(const char* text, std::size_t length, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i++]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    // A stray continuation byte is consumed and becomes the replacement character.
    if (extra < 0) return 0xFFFD;
    char32_t c = b0 & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= length) return 0xFFFD;
        const auto b = static_cast<unsigned char>(text[i]);
        // The byte that breaks a sequence is not consumed, so it is read again as the start of the
        // next character.
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

} // namespace br

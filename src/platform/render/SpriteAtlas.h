#pragma once
// One RGBA texture for everything flat the game draws: the interface font (DejaVu Sans, shipped
// by Debian), the procedural sprites rasterised on first use, and a white texel for plain
// rectangles. One texture means the whole interface goes out in one draw.
//
// Pixels are straight (not premultiplied) alpha, rows bottom-up: texel (x, y) has y up, so a
// sprite's own y-up box lands the right way round.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace br {

class Sprite;

struct AtlasRect {
    glm::vec2 uvMin{0.0f}; ///< bottom-left
    glm::vec2 uvMax{0.0f}; ///< top-right
};

/// One glyph laid out on a pen line, in pixels of the font's bake size, y up from the baseline.
struct GlyphQuad {
    glm::vec2 min{0.0f}, max{0.0f};
    AtlasRect uv;
    float advance = 0.0f;
    bool visible = false; ///< false for spaces and characters the font lacks
};

class SpriteAtlas {
public:
    static constexpr int kSize = 1024;
    static constexpr float kFontBakeHeight = 40.0f; ///< pixels from descent to ascent

    /// Bakes the font found at `fontPath` (an empty path: the Debian location). Without a font
    /// texts are not drawn, and sprites' glyph shapes stay empty; fontLoaded() says so.
    explicit SpriteAtlas(const std::string& fontPath = {});
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    bool fontLoaded() const { return fontLoaded_; }
    /// Where the sprite's pixels are, rasterising it the first time it is asked for. Null when the
    /// atlas is full (the image then draws as a plain rectangle).
    const AtlasRect* SpriteRect(const Sprite& sprite);
    const AtlasRect& whiteRect() const { return white_; }
    /// The glyph of `c` with its pen advance; unknown characters come back invisible with the
    /// advance of a space.
    GlyphQuad Glyph(char32_t c) const;
    float fontAscent() const { return ascent_; }
    float fontDescent() const { return descent_; } ///< negative, below the baseline
    /// Width in bake pixels of one line of UTF-8 text.
    float LineWidth(const char* utf8, std::size_t length) const;

    const std::uint8_t* pixels() const { return pixels_.data(); }
    glm::vec4 Texel(int x, int y) const; ///< 0..1 per channel, for tests
    /// Rows changed since the last MarkUploaded (an empty span when none): what to re-upload.
    int dirtyRowBegin() const { return dirtyBegin_; }
    int dirtyRowEnd() const { return dirtyEnd_; }
    void MarkUploaded() { dirtyBegin_ = dirtyEnd_ = 0; }

private:
    struct Impl;
    bool Allocate(int w, int h, int& x, int& y);
    void Touch(int y0, int y1);
    void Rasterise(const Sprite& sprite, int x0, int y0, int w, int h);
    /// Writes the composited RGBA canvas (w x h, straight alpha) into the pixels at (x0, y0).
    void StoreCanvas(const std::vector<glm::vec4>& canvas, int x0, int y0, int w, int h);
    struct GlyphBitmap;
    GlyphBitmap RasteriseGlyph(char32_t c, float pixelHeight) const;

    std::unique_ptr<Impl> impl_;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<const Sprite*, AtlasRect> sprites_;
    AtlasRect white_;
    float ascent_ = 0.0f, descent_ = 0.0f;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyBegin_ = 0, dirtyEnd_ = 0;
    bool fontLoaded_ = false;
};

/// Next character of UTF-8 text at `i` (advanced past it); malformed bytes read as U+FFFD.
char32_t NextCodepoint(const char* text, std::size_t length, std::size_t& i);

} // namespace br

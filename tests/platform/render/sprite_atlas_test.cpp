/*
 * Checks how shapes and glyphs become texels of one shared atlas. Asking the atlas for a sprite's
 * rectangle draws the sprite on first use; At then reads texels back from inside that rectangle.
 * Shapes are painted in list order, so the order in a sprite's list decides what covers what. A
 * null rectangle means the sprite found no room, and callers must be ready for it.
 */
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

namespace br {
namespace {

/// The atlas texel under a point of the sprite (fractions of its size, y up).
glm::vec4 At(const SpriteAtlas& atlas, const AtlasRect& r, float u, float v) {
    // A fraction is carried into the sprite's own uv range, then scaled to the atlas and
    // truncated, which picks the texel that contains the point.
    const glm::vec2 uv = r.uvMin + (r.uvMax - r.uvMin) * glm::vec2(u, v);
    return atlas.Texel(static_cast<int>(uv.x * SpriteAtlas::kSize), static_cast<int>(uv.y * SpriteAtlas::kSize));
}

// The box is min x, min y, max x, max y in fractions of the sprite: the default covers all of it,
// and {0.4, 0.4, 0.6, 0.6} is the middle fifth each way.
SpriteShape Shape(ShapeKind kind, glm::vec4 color, glm::vec4 box = {0, 0, 1, 1}) {
    SpriteShape s;
    s.kind = kind;
    s.color = color;
    s.box = box;
    return s;
}

TEST(SpriteAtlas, RasterisesShapesInListOrderInsideTheirBoxes) {
    SpriteAtlas atlas;
    Sprite coin;
    coin.size = {32, 32};
    coin.shapes = {Shape(ShapeKind::Ellipse, {1, 0.8f, 0, 1}), Shape(ShapeKind::Rect, {0, 0, 1, 1}, {0.4f, 0.4f, 0.6f, 0.6f})};
    Sprite ring;
    ring.size = {32, 32};
    SpriteShape band = Shape(ShapeKind::Ring, {1, 1, 1, 1});
    band.thickness = 0.2f;
    ring.shapes = {band};
    Sprite star;
    star.size = {32, 32};
    star.shapes = {Shape(ShapeKind::Star, {1, 0, 0, 1})};

    const AtlasRect* c = atlas.SpriteRect(coin);
    ASSERT_NE(c, nullptr);
    // Pointer equality, so the second request must return the stored rectangle and not an equal
    // new one.
    EXPECT_EQ(atlas.SpriteRect(coin), c) << "rasterised once";
    EXPECT_EQ(At(atlas, *c, 0.5f, 0.5f), glm::vec4(0, 0, 1, 1)) << "later shapes on top";
    EXPECT_NEAR(At(atlas, *c, 0.25f, 0.5f).g, 0.8f, 0.01f);
    // This point lies about 0.66 from the centre, and the ellipse ends at 0.5.
    EXPECT_EQ(At(atlas, *c, 0.03f, 0.03f).a, 0.0f) << "outside the ellipse";

    const AtlasRect* r = atlas.SpriteRect(ring);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(At(atlas, *r, 0.5f, 0.5f).a, 0.0f) << "the ring's hole";
    EXPECT_EQ(At(atlas, *r, 0.5f, 0.95f).a, 1.0f);

    const AtlasRect* s = atlas.SpriteRect(star);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(At(atlas, *s, 0.5f, 0.5f).a, 1.0f);
    EXPECT_EQ(At(atlas, *s, 0.5f, 0.95f).a, 1.0f) << "the first point goes up";
    EXPECT_EQ(At(atlas, *s, 0.5f, 0.1f).a, 0.0f) << "between the two lower points";
    EXPECT_GT(atlas.dirtyRowEnd(), atlas.dirtyRowBegin());
}

TEST(SpriteAtlas, BakesTheDebianFontAndDrawsGlyphShapesBeyondLatin1) {
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.fontLoaded()) << "fonts-dejavu-core is a dependency";
    const GlyphQuad w = atlas.Glyph(U'W');
    EXPECT_TRUE(w.visible);
    EXPECT_GT(w.advance, 0.0f);
    EXPECT_GT(w.max.y, 0.0f);
    const GlyphQuad space = atlas.Glyph(U' ');
    EXPECT_FALSE(space.visible);
    EXPECT_GT(space.advance, 0.0f);
    EXPECT_GT(atlas.LineWidth("WW", 2), atlas.LineWidth("ii", 2));
    // The two bytes are one code point, so the width must be one advance and not two.
    EXPECT_EQ(atlas.LineWidth("\xC3\xA9", 2), atlas.Glyph(U'\u00E9').advance) << "UTF-8 decoded";

    Sprite tick;
    tick.size = {32, 32};
    SpriteShape glyph = Shape(ShapeKind::Glyph, {0, 1, 0, 1});
    glyph.character = "\u2714";
    tick.shapes = {glyph};
    const AtlasRect* r = atlas.SpriteRect(tick);
    ASSERT_NE(r, nullptr);
    float covered = 0.0f;
    // Samples the centres of a 16 x 16 grid, so full cover would sum to 256; the bounds below ask
    // for between a sixteenth and roughly 78% of that.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) covered += At(atlas, *r, (static_cast<float>(x) + 0.5f) / 16, (static_cast<float>(y) + 0.5f) / 16).a;
    EXPECT_GT(covered, 16.0f) << "the check mark left ink";
    EXPECT_LT(covered, 200.0f) << "but not a filled square";
}

TEST(SpriteAtlas, AFullAtlasFallsBackToNoRectangle) {
    SpriteAtlas atlas;
    // Each sprite is allocated on its own, so its address stays put while the vector grows.
    std::vector<std::unique_ptr<Sprite>> sprites;
    int placed = 0;
    for (int i = 0; i < 40; ++i) {
        sprites.push_back(std::make_unique<Sprite>());
        sprites.back()->size = {128, 128}; // 256 x 256 texels each
        sprites.back()->shapes = {Shape(ShapeKind::Rect, {1, 1, 1, 1})};
        if (atlas.SpriteRect(*sprites.back())) ++placed;
    }
    // The bounds are loose on purpose of the check: some sprites must fit and some must be
    // refused, whatever the exact packing.
    EXPECT_GT(placed, 4);
    EXPECT_LT(placed, 40);
}

} // namespace
} // namespace br

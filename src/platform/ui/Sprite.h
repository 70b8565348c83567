#pragma once
// Sprite: one of the game's pictures, described as shapes rather than stored as a bitmap.
//
// A sprite is a stack of simple shapes (rectangles, rounded rectangles, ellipses, rings, regular
// polygons, stars, hearts and glyphs of the DejaVu Sans font that Debian ships), each with a box
// inside the sprite, a rotation and a colour, drawn in list order. A renderer rasterises them at
// whatever size the element has; headless runs only need the names and the data.
//
// Each sprite is a file content/sprites/<name>.json; fields name it as "sprite": "<name>", and a
// name with no file is a load error at the field that wrote it:
//   {"size": [64, 64], "shapes": [
//     {"kind": "Ellipse", "color": [1.0, 0.8, 0.2, 1.0]},
//     {"kind": "Ring", "box": [0.1, 0.1, 0.9, 0.9], "thickness": 0.15, "color": [0.8, 0.55, 0.1]}]}
#include "platform/content/Asset.h"
#include "platform/core/Reflection.h"

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace br {

class AssetContext;

enum class ShapeKind { Rect, RoundedRect, Ellipse, Ring, Polygon, Star, Heart, Glyph };

template <> struct EnumNames<ShapeKind> {
    static constexpr std::pair<ShapeKind, const char*> members[] = {
        {ShapeKind::Rect, "Rect"},       {ShapeKind::RoundedRect, "RoundedRect"}, {ShapeKind::Ellipse, "Ellipse"},
        {ShapeKind::Ring, "Ring"},       {ShapeKind::Polygon, "Polygon"},         {ShapeKind::Star, "Star"},
        {ShapeKind::Heart, "Heart"},     {ShapeKind::Glyph, "Glyph"}};
};

struct SpriteShape {
    static void Describe(TypeBuilder<SpriteShape>& t) {
        t.Field("kind", &SpriteShape::kind);
        t.Field("box", &SpriteShape::box).Range(0.0, 1.0);
        t.Field("rotation", &SpriteShape::rotation).Range(-360.0, 360.0);
        t.Field("color", &SpriteShape::color).Range(0.0, 1.0);
        t.Field("cornerRadius", &SpriteShape::cornerRadius).Range(0.0, 0.5);
        t.Field("thickness", &SpriteShape::thickness).Range(0.01, 1.0);
        t.Field("sides", &SpriteShape::sides).Range(0, 64);
        t.Field("points", &SpriteShape::points).Range(3, 32);
        t.Field("innerRadius", &SpriteShape::innerRadius).Range(0.01, 0.99);
        t.Field("char", &SpriteShape::character);
    }

    ShapeKind kind = ShapeKind::Rect;
    glm::vec4 box{0.0f, 0.0f, 1.0f, 1.0f}; ///< x0, y0, x1, y1 as fractions of the sprite, y up [0, 1]
    float rotation = 0.0f;                 ///< degrees, counter-clockwise about the box centre
    glm::vec4 color{1.0f};                 ///< multiplied by the image's colour
    float cornerRadius = 0.25f;            ///< RoundedRect: fraction of the box's shorter side [0, 0.5]
    float thickness = 0.2f;                ///< Ring: band width as a fraction of the radius (0, 1]
    int sides = 0;                         ///< Polygon: number of corners [3, 64]; the first points up
    int points = 5;                        ///< Star: number of points [3, 32]
    float innerRadius = 0.5f;              ///< Star: inner radius as a fraction of the outer (0, 1)
    std::string character;                 ///< Glyph: exactly one character (UTF-8)

    /// The glyph's character, or 0 when `character` is not exactly one.
    char32_t codepoint() const;
};

class Sprite final : public Asset {
public:
    static void Describe(TypeBuilder<Sprite>& t) {
        t.Field("size", &Sprite::size).Range(1.0, 4096.0);
        t.Field("shapes", &Sprite::shapes);
    }

    glm::vec2 size{64.0f, 64.0f}; ///< natural size in pixels [1, 4096]
    std::vector<SpriteShape> shapes;
};

/// Reads one sprite file; every problem is reported to `ctx`. Null when there was any.
std::unique_ptr<Asset> ParseSprite(const nlohmann::json& document, AssetContext& ctx);

/// The character of UTF-8 text that holds exactly one, else 0.
char32_t DecodeSingleCodepoint(std::string_view utf8);

} // namespace br

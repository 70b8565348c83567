/*
 * Turns a sprite's JSON into a Sprite in two passes: the field codecs load the values first, then
 * checks across fields run on the result. Both passes report to the same context, and its error
 * count decides whether a sprite is returned. The UTF-8 decoder also serves the glyph check.
 */
#include "platform/ui/Sprite.h"

#include "platform/content/AssetKinds.h"

#include <nlohmann/json.hpp>

namespace br {

char32_t DecodeSingleCodepoint(std::string_view s) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one.
    const std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || s.size() != len) return 0;
    // Keeps the lead byte's payload bits; each continuation byte then adds six. For C3 A9, 0xC3
    // leaves 3, and (3 << 6) | 0x29 gives 0xE9.
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b >> 6) != 0x2) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    return cp;
}

char32_t SpriteShape::codepoint() const { return DecodeSingleCodepoint(character); }

std::unique_ptr<Asset> ParseSprite(const nlohmann::json& doc, AssetContext& ctx) {
    auto sprite = std::make_unique<Sprite>();
    // The context may already hold errors from elsewhere, so only the growth of the count matters.
    const std::size_t before = ctx.errorCount();
    codec::LoadFields(sprite.get(), StructTypeInfo<Sprite>(), doc, ctx);
    if (ctx.errorCount() != before) return nullptr;

    // What the field codecs cannot see: relations between fields, and what each kind needs.
    if (sprite->shapes.empty()) ctx.ErrorAtPointer("/shapes", "a sprite needs at least one shape");
    // The raw document is consulted because a loaded field at its default looks the same as one
    // never written.
    const nlohmann::json* shapes = doc.is_object() && doc.contains("shapes") ? &doc["shapes"] : nullptr;
    for (std::size_t i = 0; i < sprite->shapes.size(); ++i) {
        const SpriteShape& s = sprite->shapes[i];
        const std::string at = "/shapes/" + std::to_string(i);
        const bool wroteSides = shapes && (*shapes)[i].contains("sides");
        const bool wroteChar = shapes && (*shapes)[i].contains("char");
        if (s.box.z <= s.box.x || s.box.w <= s.box.y) ctx.ErrorAtPointer(at + "/box", "the box needs x1 > x0 and y1 > y0");
        if (s.kind == ShapeKind::Polygon && s.sides < 3) ctx.ErrorAtPointer(at + "/sides", "a polygon needs 3 or more sides");
        if (s.kind != ShapeKind::Polygon && wroteSides) ctx.ErrorAtPointer(at + "/sides", "only polygons have sides");
        if (s.kind == ShapeKind::Glyph && s.codepoint() == 0)
            ctx.ErrorAtPointer(at + "/char", "a glyph needs \"char\": exactly one character");
        if (s.kind != ShapeKind::Glyph && wroteChar) ctx.ErrorAtPointer(at + "/char", "only glyphs have a character");
    }
    if (ctx.errorCount() != before) return nullptr;
    return sprite;
}

} // namespace br

/*
 * Loads sprite definitions through ContentLibrary from in-memory files and checks both what is
 * accepted and how mistakes are reported. Each test starts from the same minimal project, adds
 * sprite or template JSON under its content path, loads the lot and looks at the library's errors
 * and lookups. The first test uses the real sprite folder on disk, the others use text written
 * inline.
 */
#include "platform/content/ContentLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTypesRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace br {
namespace {

// Maps content paths to JSON text. It has to load without errors of its own, because the tests put
// whatever is reported down to the files they add.
ContentFiles MinimalProject() {
    std::string layers = "\"Default\"";
    // Starts at 1 because the default layer is already in the list, which makes 32 entries.
    for (int i = 1; i < 32; ++i) layers += ", \"\"";
    return {{"project.json", "{\"layers\": [" + layers +
                                 "], \"collisions\": {}, \"buildList\": [\"scenes/Empty.json\"], "
                                 "\"tweens\": {\"capacity\": 10, \"sequenceCapacity\": 5}}"},
            {"scenes/Empty.json", R"({"name": "Empty", "objects": []})"}};
}

// One error per line, used both as the failure message and as the text searched for an expected
// location.
std::string Errors(const ContentLibrary& lib) {
    std::string all;
    for (const ContentError& e : lib.errors()) all += e.ToString() + "\n";
    return all;
}

TEST(Sprites, EveryShippedSpriteLoadsAndTheInterfacesPicturesExist) {
    // Registration comes before the load, and each test does it for itself, so one can be run
    // alone.
    RegisterUiTypes();
    ContentFiles files = MinimalProject();
    const std::filesystem::path dir = std::filesystem::path(BR_SOURCE_DIR) / "content" / "sprites";
    // Walking the folder means a newly added sprite is checked without touching this test.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        files["sprites/" + entry.path().filename().string()] = text.str();
    }
    auto lib = ContentLibrary::LoadFiles(files);
    // Fatal, so a broken file is reported with its errors before any lookup is tried.
    ASSERT_TRUE(lib->ok()) << Errors(*lib);
    for (const char* name : {"white", "circle", "rounded_rect", "bar_fill", "joystick_ring", "joystick_knob",
                             "joystick_arrow", "coin", "diamond", "heart", "mute", "unmute", "pause", "crosshair"}) {
        // Sprites are looked up by file name without folder or extension.
        const Sprite* s = lib->Find<Sprite>("sprites", name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->shapes.empty()) << name;
    }
    // The glyph must come out as a single code point, although this check mark takes three bytes
    // in UTF-8.
    EXPECT_EQ(lib->Find<Sprite>("sprites", "level_done")->shapes[1].codepoint(), U'\u2714');
}

TEST(Sprites, BadSpriteFilesAreReportedAtTheOffendingValue) {
    RegisterUiTypes();
    struct Case {
        const char* what;
        const char* file;
        const char* pointer; // expected in the message
    };
    // A missing field is reported at the place where it would stand, as with the polygon's sides
    // or the absent shapes list. The inverted box fails because its first x, 0.8, exceeds its
    // second, 0.2.
    const Case cases[] = {
        {"unknown kind", R"({"shapes": [{"kind": "Blob"}]})", "/shapes/0/kind"},
        {"polygon without sides", R"({"shapes": [{"kind": "Polygon"}]})", "/shapes/0/sides"},
        {"sides on a circle", R"({"shapes": [{"kind": "Ellipse", "sides": 5}]})", "/shapes/0/sides"},
        {"two characters for a glyph", R"({"shapes": [{"kind": "Glyph", "char": "ab"}]})", "/shapes/0/char"},
        {"inverted box", R"({"shapes": [{"kind": "Rect", "box": [0.8, 0, 0.2, 1]}]})", "/shapes/0/box"},
        {"box outside the sprite", R"({"shapes": [{"kind": "Rect", "box": [0, 0, 1.5, 1]}]})", "/shapes/0/box"},
        {"no shapes", R"({"size": [8, 8]})", "/shapes"},
        {"misspelt field", R"({"shapes": [{"kind": "Ring", "thicknes": 0.1}]})", "/shapes/0/thicknes"},
    };
    for (const Case& c : cases) {
        ContentFiles files = MinimalProject();
        files["sprites/bad.json"] = c.file;
        auto lib = ContentLibrary::LoadFiles(files);
        ASSERT_FALSE(lib->ok()) << c.what;
        // A rejected sprite must not be left in the library half-read.
        EXPECT_EQ(lib->Find<Sprite>("sprites", "bad"), nullptr) << c.what;
        const std::string errors = Errors(*lib);
        // The file name is part of the searched text, for example
        // "sprites/bad.json:/shapes/0/kind", so the right path in another file would not pass.
        EXPECT_NE(errors.find(std::string("sprites/bad.json:") + c.pointer), std::string::npos)
            << c.what << "\n" << errors;
    }
}

TEST(Sprites, AnImageNamingAMissingSpriteIsALoadErrorAtItsField) {
    RegisterUiTypes();
    ContentFiles files = MinimalProject();
    // The root image names this sprite correctly; only the child's "coins" has no match.
    files["sprites/coin.json"] = R"({"shapes": [{"kind": "Ellipse"}]})";
    files["templates/Pickup.json"] = R"({"name": "Pickup", "components": [
        {"type": "Image", "fields": {"sprite": "coin"}}], "children": [
        {"name": "Label", "components": [{"type": "Image", "fields": {"sprite": "coins"}}]}]})";
    auto lib = ContentLibrary::LoadFiles(files);
    const std::string errors = Errors(*lib);
    EXPECT_NE(errors.find("templates/Pickup.json:/children/0/components/0/fields/sprite"), std::string::npos) << errors;
    // Exactly one error shows that the valid reference was resolved and the bad one was not
    // reported twice.
    EXPECT_EQ(lib->errors().size(), 1u) << errors;
}

} // namespace
} // namespace br

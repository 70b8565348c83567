#include "ContentFuzzInput.h"

#include "platform/core/World.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace br::fuzz {

namespace {

// Small enough to load in a blink, and reaching every role: the scene instances the watchtower
// and a coin, whose collect effect is the dust puff recipe's pool.
constexpr const char* kScene = R"({"name": "Fuzz", "objects": [
  {"template": "props/Watchtower", "name": "Tower", "position": [0, 0, 0]},
  {"template": "loot/Coin", "name": "Coin", "position": [2, 0, 0]}
]})";

ContentFiles ReadBase() {
    namespace fs = std::filesystem;
    ContentFiles out;
    const fs::path root = BR_CONTENT_DIR;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string rel = e.path().lexically_relative(root).generic_string();
        if (rel.rfind("scenes/", 0) == 0) continue; // the big levels are what made each run slow
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        out[rel] = text.str();
    }
    // The shipped project, its build list cut to the one scene.
    auto project = nlohmann::json::parse(out["project.json"], nullptr, false);
    if (project.is_object()) project["buildList"] = {"scenes/Fuzz.json"};
    out["project.json"] = project.dump();
    out["scenes/Fuzz.json"] = kScene;
    return out;
}

} // namespace

FuzzInput SplitInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {kRoles[0], {}};
    return {kRoles[data[0] % kRoleCount], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

const ContentFiles& FuzzBase() {
    static const ContentFiles base = ReadBase();
    return base;
}

/// Where the base's sounds are kept once rendered: without it every run synthesised the music
/// again, and that, not the input, was nearly all of a run's time. One folder per process, gone at
/// exit.
static const std::filesystem::path& ClipCacheFolder() {
    // Never destroyed: a static path would be gone before the exit handler that removes the
    // folder gets to read it.
    static const std::filesystem::path* folder = [] {
        auto* p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("br-fuzz-clips-" + std::to_string(::getpid())));
        std::error_code ec;
        std::filesystem::create_directories(*p, ec);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ClipCacheFolder(), ignored);
        });
        return p;
    }();
    return *folder;
}

void RunContentInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input = SplitInput(data, size);
    ContentFiles files = FuzzBase();
    files[input.path] = std::string(input.text);
    auto lib = ContentLibrary::LoadFiles(files, {.cacheFolder = ClipCacheFolder()});
    // Instancing what loaded is part of the contract: a scene that loaded cannot fail later.
    World world;
    for (int i = 0; i < lib->sceneCount(); ++i) {
        std::string error;
        lib->InstantiateScene(i, world, error);
    }
    for (auto& e : lib->errors()) (void)e.ToString();
}

} // namespace br::fuzz

// Feeds arbitrary bytes to the content loader in one of the roles a file can play: as the project
// settings, as a scene on the build list, as a template the scenes instance, and as a recipe.
// The rest of the folder is the shipped content, so the bytes meet real references.
// The loader must never crash, hang or leak, whatever it is given.
#include "platform/content/ContentLibrary.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

br::ContentFiles& Shipped() {
    static br::ContentFiles files = [] {
        br::ContentFiles out;
        namespace fs = std::filesystem;
        const fs::path root = BR_CONTENT_DIR;
        for (auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            out[e.path().lexically_relative(root).generic_string()] = text.str();
        }
        return out;
    }();
    return files;
}

void Exercise(const br::ContentFiles& files) {
    auto lib = br::ContentLibrary::LoadFiles(files);
    // Instancing what loaded is part of the contract: a scene that loaded cannot fail later.
    br::World world;
    for (int i = 0; i < lib->sceneCount(); ++i) {
        std::string error;
        lib->InstantiateScene(i, world, error);
    }
    for (auto& e : lib->errors()) (void)e.ToString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // One role per input, picked by its length, so that every seed (a shipped file of any
    // kind) is tried in some role and mutations of it move between roles.
    static const char* const roles[] = {"project.json", "scenes/Level1.json", "templates/props/Watchtower.json",
                                        "recipes/DustPuff.json"};
    br::ContentFiles files = Shipped();
    files[roles[size % 4]] = text;
    Exercise(files);
    return 0;
}

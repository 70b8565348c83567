#include "ContentFuzzInput.h"

#include "app/catalogue/Catalogue.h"
#include "platform/core/World.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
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

/// The base's files by index, with what each one's strings name, found once per process.
struct BaseGraph {
    std::vector<const std::pair<const std::string, std::string>*> files; ///< into FuzzBase()
    /// Every name a reference can use for a file: its path ("scenes/Fuzz.json", a build list's
    /// entry) and its name within its folder ("props/Watchtower" for a template, "DustPuff" for
    /// a recipe, the name assets of every kind go by). Several files can share one.
    std::map<std::string, std::vector<std::size_t>, std::less<>> byName;
    std::vector<std::vector<std::size_t>> names; ///< by file: the files its strings name
    std::vector<bool> exact;                     ///< by file: its strings were all decoded
    std::size_t project = 0;
};

void AddNamed(const BaseGraph& g, const std::vector<std::string>& strings, std::vector<std::size_t>& out) {
    for (const std::string& s : strings)
        if (auto it = g.byName.find(s); it != g.byName.end()) out.insert(out.end(), it->second.begin(), it->second.end());
}

BaseGraph BuildGraph() {
    BaseGraph g;
    const ContentFiles& base = FuzzBase();
    for (const auto& entry : base) {
        const std::size_t i = g.files.size();
        g.files.push_back(&entry);
        const std::string& path = entry.first;
        if (path == "project.json") g.project = i;
        g.byName[path].push_back(i);
        const std::size_t slash = path.find('/');
        if (slash != std::string::npos && path.size() > slash + 6)
            g.byName[path.substr(slash + 1, path.size() - slash - 6)].push_back(i);
    }
    for (const auto* entry : g.files) {
        auto [strings, exact] = QuotedStrings(entry->second);
        g.names.emplace_back();
        AddNamed(g, strings, g.names.back());
        g.exact.push_back(exact);
    }
    return g;
}

const BaseGraph& Graph() {
    static const BaseGraph graph = BuildGraph();
    return graph;
}

} // namespace

std::pair<std::vector<std::string>, bool> QuotedStrings(std::string_view text) {
    std::vector<std::string> out;
    bool exact = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        std::string s;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] != '\\') {
                s += text[i];
                continue;
            }
            if (++i == text.size()) break;
            switch (text[i]) {
            case '"': case '\\': case '/': s += text[i]; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            default: exact = false; // unicode escapes and worse: a name could hide behind them
            }
        }
        out.push_back(std::move(s));
    }
    return {std::move(out), exact};
}

FuzzInput SplitInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {kRoles[0], {}};
    return {kRoles[data[0] % kRoleCount], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

const ContentFiles& FuzzBase() {
    // Every component type and asset kind the game has, so that an input reaches the readers of
    // the fields and files it names and not only "unknown component type".
    static const ContentFiles base = (app::RegisterEverything(), ReadBase());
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

LoadOptions FuzzLoadOptions() { return {.cacheFolder = ClipCacheFolder()}; }

ContentFiles FilesForInput(const FuzzInput& input) {
    const BaseGraph& g = Graph();
    const std::size_t role = g.byName.at(input.path).front();
    const auto [inputStrings, inputExact] = QuotedStrings(input.text);
    std::vector<std::size_t> inputNames;
    AddNamed(g, inputStrings, inputNames);
    // From the project (always loaded: its build list's scene is what uses every role's file)
    // and the role's file, following what each names; the role's file names what the input names.
    std::vector<bool> taken(g.files.size(), false);
    std::vector<std::size_t> walk{g.project, role};
    bool exact = inputExact;
    for (std::size_t k = 0; k < walk.size(); ++k) {
        const std::size_t i = walk[k];
        if (taken[i]) continue;
        taken[i] = true;
        exact = exact && (i == role || g.exact[i]);
        const auto& names = i == role ? inputNames : g.names[i];
        walk.insert(walk.end(), names.begin(), names.end());
    }
    ContentFiles files;
    for (std::size_t i = 0; i < g.files.size(); ++i)
        if (taken[i] || !exact) files.insert(*g.files[i]);
    files[input.path] = std::string(input.text);
    return files;
}

void RunContentInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input = SplitInput(data, size);
    auto lib = ContentLibrary::LoadFiles(FilesForInput(input), FuzzLoadOptions());
    // Instancing what loaded is part of the contract: a scene that loaded cannot fail later.
    World world;
    for (int i = 0; i < lib->sceneCount(); ++i) {
        std::string error;
        lib->InstantiateScene(i, world, error);
    }
    for (auto& e : lib->errors()) (void)e.ToString();
}

} // namespace br::fuzz

/*
 * Turns a set of content files, held in memory or read from a folder laid over its base folders,
 * into a library of templates, assets and scenes. Load reads the folder, LoadChecked runs a
 * ContentLoader over the result, and problems are gathered as ContentErrors in the library. A
 * fingerprint of the files tells whether the same content has loaded without errors before, in
 * which case scenes may be left unbuilt. The library then keeps its loader, and Scene builds each
 * such scene when it is first asked for. The lookups, SceneRoots and InstantiateScene work on what
 * the loader filled in.
 */
#include "platform/content/ContentLibrary.h"

#include "platform/content/internal/ContentLoader.h"
#include "platform/content/internal/KnownGoodContent.h"
#include "platform/content/Curve.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/RegularFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

namespace br {

bool ReadCurveKeys(Curve& curve, const nlohmann::json& j, LoadContext& ctx); // Curve.cpp

std::string ContentError::ToString() const {
    // A whole-file problem (malformed JSON, a stray file) has no pointer: "file: reason".
    return pointer.empty() ? file + ": " + message : file + ":" + pointer + ": " + message;
}

// The index is the name's place in layerNames, and the first of two equal names wins. An empty
// name gives -1 before the search, so it cannot match a slot without a name.
int ProjectSettings::LayerIndex(std::string_view name) const {
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < layerNames.size(); ++i)
        if (layerNames[i] == name) return static_cast<int>(i);
    return -1;
}

// Row a holds one bit per layer: with row value 5 (binary 101), layer 2 gives 5 >> 2 & 1 = 1 and
// collides, layer 1 gives 0. Just row a is read, so the answer is the same both ways round only if
// the matrix was filled symmetrically. The range check also keeps the shift below 32.
bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (collisionMatrix[static_cast<std::size_t>(a)] >> b & 1u) != 0;
}

// Runs at every load; Register ignores a folder it already has, so repeats change nothing.
void RegisterContentTypes() {
    AssetKinds::RegisterDescribed<PoolRecipe>("recipes", [](const nlohmann::json& doc, PoolRecipe&, AssetContext& ctx) {
        // contains() is false for anything but an object, so going on would add three "missing"
        // errors for a document of the wrong type.
        if (!doc.is_object()) return;
        for (const char* required : {"startingPoolSize", "poolType", "poolablePrefab"})
            if (!doc.contains(required)) ctx.Error(std::string("missing \"") + required + "\"");
        // A null member still counts as contained, so it passes the loop above and needs its own
        // check. Either error makes RegisterDescribed drop the asset.
        if (doc.contains("poolablePrefab") && doc["poolablePrefab"].is_null())
            ctx.ErrorAt("poolablePrefab", "a recipe needs a template to copy");
    });
    AssetKinds::Register({"curves", "Curve", [](const nlohmann::json& doc, AssetContext& ctx) -> std::unique_ptr<Asset> {
                              auto asset = std::make_unique<CurveAsset>();
                              if (!ReadCurveKeys(asset->curve, doc, ctx)) return nullptr;
                              return asset;
                          }});
}

ContentLibrary::ContentLibrary() : assets_(std::make_unique<World>(World::Kind::Assets)) {}

ContentLibrary::~ContentLibrary() {
    // Templates hold references to assets and the other way round; all are weak, so the order
    // only matters for the world, which goes first (the loader only points into it).
    loader_.reset();
    assets_.reset();
}

std::unique_ptr<ContentLibrary> ContentLibrary::LoadFiles(const ContentFiles& files, const LoadOptions& options) {
    return LoadChecked(files, options, {});
}

std::unique_ptr<ContentLibrary> ContentLibrary::LoadChecked(const ContentFiles& files, const LoadOptions& options,
                                                            std::vector<ContentError> readErrors) {
    RegisterContentTypes();
    std::unique_ptr<ContentLibrary> lib(new ContentLibrary());
    // Files that could not be read are missing from `files`: such a load is never trusted.
    std::uint64_t fingerprint = 0;
    bool fingerprinted = false;
    // The fingerprint is worked out just when the caller allows deferring and every file was read;
    // otherwise the load neither looks up nor records a known-good mark.
    if (options.deferKnownGoodScenes && readErrors.empty())
        if (const auto f = ContentFingerprint(files)) {
            fingerprint = *f;
            fingerprinted = true;
        }
    const bool known = fingerprinted && IsKnownGood(options.cacheFolder, fingerprint);
    // Scenes are deferred either because these very files are known good or because the caller
    // wants all of them deferred, whatever their state.
    auto loader = std::make_unique<ContentLoader>(*lib, files, std::set<std::string>{}, options,
                                                  known || options.deferAllScenes);
    loader->Run();
    // Read errors go in front of the loader's own, since a file that could not be read may be the
    // cause of later ones.
    lib->errors_.insert(lib->errors_.begin(), readErrors.begin(), readErrors.end());
    // The loader outlives this call just while scenes wait to be built. Content is recorded as
    // good only in the other branch, when no scene is left unbuilt: a problem in a waiting scene
    // would not have shown yet.
    if (loader->hasDeferredScenes()) lib->loader_ = std::move(loader);
    else if (fingerprinted && !known && lib->ok()) RecordKnownGood(options.cacheFolder, fingerprint);
    return lib;
}

namespace {

/// A base chain this long is a mistake (two folders naming each other end here too).
constexpr int kMaxBaseDepth = 8;

ContentFiles ReadOneFolder(const std::filesystem::path& dir, std::vector<ContentError>& readErrors);

/// The folder's own files laid over those of the folder its project.json names as "base": a file
/// at the same path replaces the base's, project.json's members replace the base's one by one.
/// So a showcase or a test folder holds only what it changes, and the build list stays the game's.
ContentFiles ReadLayered(const std::filesystem::path& dir, std::vector<ContentError>& readErrors, int depth) {
    ContentFiles own = ReadOneFolder(dir, readErrors);
    auto project = own.find("project.json");
    if (project == own.end()) return own;
    // Parsing without exceptions: malformed text comes back as a discarded value, and the folder
    // is returned as read.
    nlohmann::json doc = nlohmann::json::parse(project->second, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("base")) return own; // the loader reports the rest
    // Copied, because the erase on the next line destroys the member. The erase keeps "base" out
    // of the merged project.json written at the end.
    const nlohmann::json base = doc["base"];
    doc.erase("base");
    if (!base.is_string() || base.get<std::string>().empty()) {
        readErrors.push_back({"project.json", "/base", "expected the path of a content folder (relative to this one)"});
        return own;
    }
    // The top folder has depth 0, so eight bases can stack below it; a folder at depth 8 that
    // names yet another is refused. This is also what ends the recursion when folders name each
    // other.
    if (depth >= kMaxBaseDepth) {
        readErrors.push_back({"project.json", "/base", "content folders stack more than " + std::to_string(kMaxBaseDepth) +
                                                            " deep (do two folders name each other?)"});
        return own;
    }
    const std::filesystem::path baseDir = dir / base.get<std::string>();
    // Collected apart from this folder's errors so that each can be marked with the base it came
    // from. An error from a deeper base gains one such note per level.
    std::vector<ContentError> baseErrors;
    ContentFiles files = ReadLayered(baseDir, baseErrors, depth + 1);
    for (ContentError& e : baseErrors)
        readErrors.push_back({e.file, e.pointer, e.message + " (in the base folder " + baseDir.generic_string() + ")"});
    if (auto baseProject = files.find("project.json"); baseProject != files.end()) {
        nlohmann::json merged = nlohmann::json::parse(baseProject->second, nullptr, false);
        if (merged.is_object()) {
            // Members are replaced whole, not merged inside: a base of {"a": 1, "b": [1, 2]} under
            // {"b": [3]} gives {"a": 1, "b": [3]}. If the base's project.json is missing or no
            // object, this folder's members stand alone.
            for (auto m = doc.begin(); m != doc.end(); ++m) merged[m.key()] = m.value();
            doc = std::move(merged);
        }
    }
    for (auto& [path, text] : own) files[path] = std::move(text);
    // Must follow the loop above, which also copies this folder's raw project.json, "base"
    // included, over the base's.
    files["project.json"] = doc.dump(2);
    return files;
}

} // namespace

ContentFiles ContentLibrary::ReadFolder(const std::filesystem::path& dir, std::vector<ContentError>& readErrors) {
    return ReadLayered(dir, readErrors, 0);
}

namespace {

ContentFiles ReadOneFolder(const std::filesystem::path& dir, std::vector<ContentError>& readErrors) {
    namespace fs = std::filesystem;
    ContentFiles files;
    std::error_code ec;
    // Resolved first, so that the link check below compares two paths that are both free of links.
    const fs::path root = fs::weakly_canonical(dir, ec);
    if (ec || !fs::is_directory(root, ec)) {
        readErrors.push_back({dir.string(), "", "not a content folder (no such directory)"});
        return files;
    }
    // The closing slash matters to the prefix test: without it, a file in "/data/content2" would
    // pass as lying inside "/data/content".
    const std::string rootText = root.generic_string() + "/";
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string rel = p.lexically_relative(root).generic_string();
        // This test follows links, so a link to a regular file goes on to the check below, while
        // folders are skipped here and left to the iterator.
        if (!it->is_regular_file(ec)) continue;
        // A link may lead anywhere; content only reads what lies inside its folder. The walk never
        // enters a linked folder, so only a file that is itself a link can lead out, and only
        // those are resolved (resolving every path costs a system call per folder on its way).
        if (it->is_symlink(ec)) {
            const fs::path real = fs::weakly_canonical(p, ec);
            if (ec || real.generic_string().rfind(rootText, 0) != 0) {
                readErrors.push_back({rel, "", "leads outside the content folder (through a link)"});
                // The loop stops on a set error code, so one link that cannot be resolved would
                // otherwise end the whole walk.
                ec.clear();
                continue;
            }
        }
        if (p.extension() != ".json") {
            files[rel]; // known to exist (asset kinds may name it), never read
            continue;
        }
        std::string text;
        std::string why;
        if (ReadRegularFile(p, text, why, ContentLibrary::kMaxFileBytes) != FileRead::Ok) {
            // One unreadable or oversized file is reported and the walk goes on, so a single load
            // can list several of them.
            readErrors.push_back({rel, "", "cannot be read: " + (why.empty() ? std::string("it vanished") : why)});
            continue;
        }
        files[rel] = std::move(text);
    }
    // Reached with an error when the walk broke off early; the files read until then are still
    // returned, along with this error.
    if (ec) readErrors.push_back({"", "", "cannot list the content folder: " + ec.message()});
    return files;
}

} // namespace

// Puts the scene at build index 0 and moves the others up by one: "Demo" becomes
// "scenes/Demo.json", replacing a file already at that path. All checks come before the first
// change, so on false the files are as they were.
bool ContentLibrary::AddSceneFirst(ContentFiles& files, const std::string& name, std::string scene) {
    auto project = files.find("project.json");
    if (project == files.end()) return false;
    nlohmann::json doc = nlohmann::json::parse(project->second, nullptr, false);
    if (!doc.is_object() || !doc.contains("buildList") || !doc["buildList"].is_array()) return false;
    const std::string path = "scenes/" + name + ".json";
    doc["buildList"].insert(doc["buildList"].begin(), path);
    project->second = doc.dump(2);
    files[path] = std::move(scene);
    return true;
}

bool ContentLibrary::KnownGood(const ContentFiles& files, const std::filesystem::path& cacheFolder) {
    const auto fingerprint = ContentFingerprint(files);
    return fingerprint.has_value() && IsKnownGood(cacheFolder, *fingerprint);
}

namespace {

/// "templates/units/Golem.json" is what content calls "units/Golem"; "sounds/Hit.json" is "Hit".
std::string NameOfFile(const std::string& path) {
    // Needs a path with a folder that ends in ".json", whose 5 characters are the last term. For
    // "sounds/Hit.json" the slash is at 6 and the size 15, so 15 - 6 - 1 - 5 = 3 characters:
    // "Hit".
    const std::size_t slash = path.find('/');
    return path.substr(slash + 1, path.size() - slash - 1 - 5);
}

// Bounded like the loader's own walks: a file nested deeper is refused when it is loaded.
void EveryString(const nlohmann::json& j, const std::function<void(const std::string&)>& visit, int depth = 0) {
    // Looping over an object yields its values, not its keys, so a name that appears only as a key
    // is not visited. A document that failed to parse is neither string nor structured and visits
    // nothing.
    if (j.is_string()) visit(j.get_ref<const std::string&>());
    else if (j.is_structured() && depth < 96)
        for (const auto& v : j) EveryString(v, visit, depth + 1);
}

} // namespace

// Keeps what the first scene can reach by name and leaves out other template and asset files. Any
// string equal to a file's name counts as a reference, so it may keep a file too many. Files that
// are not JSON, project.json and all scenes stay in. Without a usable first build list entry,
// everything is returned.
ContentFiles ContentLibrary::FirstSceneFiles(const ContentFiles& files) {
    ContentFiles out;
    std::multimap<std::string, std::string, std::less<>> byName; // template and asset files by name
    for (const auto& [path, text] : files) {
        const bool json = path.ends_with(".json");
        if (!json || path == "project.json" || path.starts_with("scenes/")) out.emplace(path, text);
        else if (path.find('/') != std::string::npos) byName.emplace(NameOfFile(path), path);
    }
    const auto project = files.find("project.json");
    if (project == files.end()) return files;
    const nlohmann::json doc = nlohmann::json::parse(project->second, nullptr, false);
    const auto list = doc.is_object() ? doc.find("buildList") : doc.end();
    if (list == doc.end() || !list->is_array() || list->empty() || !(*list)[0].is_string()) return files;
    std::vector<std::string> wanted{(*list)[0].get<std::string>()};
    while (!wanted.empty()) {
        const std::string path = std::move(wanted.back());
        wanted.pop_back();
        const auto file = files.find(path);
        if (file == files.end()) continue;
        EveryString(nlohmann::json::parse(file->second, nullptr, false), [&](const std::string& name) {
            // A string does not tell its kind, so every file of that name is taken, say a sound
            // and a clip both called "Hit". emplace succeeds once per path, so each file is queued
            // at most once and templates that name each other cannot loop forever.
            auto [first, last] = byName.equal_range(name);
            for (auto it = first; it != last; ++it)
                if (out.emplace(it->second, files.at(it->second)).second) wanted.push_back(it->second);
        });
    }
    return out;
}

std::unique_ptr<ContentLibrary> ContentLibrary::Load(const std::filesystem::path& dir, const LoadOptions& options) {
    std::vector<ContentError> readErrors;
    const ContentFiles files = ReadFolder(dir, readErrors);
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::weakly_canonical(dir, ec), ec) || ec) {
        // Nothing to load: the one error says so, without the ones an empty folder would add.
        std::unique_ptr<ContentLibrary> lib(new ContentLibrary());
        lib->errors_ = std::move(readErrors);
        return lib;
    }
    return LoadChecked(files, options, std::move(readErrors));
}

GameObject* ContentLibrary::FindTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second;
}

// Null for an unknown kind as well as an unknown name. The library keeps ownership of the asset.
Asset* ContentLibrary::FindAsset(std::string_view kind, std::string_view name) const {
    auto k = assetsByKind_.find(kind);
    if (k == assetsByKind_.end()) return nullptr;
    auto it = k->second.find(name);
    return it == k->second.end() ? nullptr : it->second.get();
}

std::vector<Asset*> ContentLibrary::AssetsOfKind(std::string_view kind) const {
    std::vector<Asset*> out;
    auto k = assetsByKind_.find(kind);
    if (k != assetsByKind_.end())
        for (auto& [name, asset] : k->second) out.push_back(asset.get());
    return out;
}

std::vector<SceneEntry> ContentLibrary::SceneEntries() const {
    std::vector<SceneEntry> out;
    for (int i = 0; i < sceneCount(); ++i) {
        const SceneData& s = scenes_[static_cast<std::size_t>(i)];
        // Listing builds no scene: the entry holds just this library's address and the index, and
        // InstantiateScene does the work when called. Entries must therefore not outlive the
        // library.
        out.push_back({s.name.empty() ? s.file : s.name,
                       [this, i](World& world, std::string& error) { return InstantiateScene(i, world, error); }});
    }
    return out;
}

int ContentLibrary::deferredSceneCount() const {
    return static_cast<int>(std::count_if(scenes_.begin(), scenes_.end(), [](const SceneData& s) { return s.deferredFile.has_value(); }));
}

// Though const, the first request for a deferred scene builds it and so changes the library. The
// loader is released once no scene waits for it.
const ContentLibrary::SceneData* ContentLibrary::Scene(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) return nullptr;
    SceneData& s = scenes_[static_cast<std::size_t>(buildIndex)];
    if (s.deferredFile && loader_) {
        loader_->BuildDeferredScene(s);
        if (!loader_->hasDeferredScenes()) loader_.reset();
    }
    return &s;
}

// Null both for an index out of range and for a scene that did not load; InstantiateScene tells
// the two apart in its error text.
const std::vector<const GameObject*>* ContentLibrary::SceneRoots(int buildIndex) const {
    const SceneData* s = Scene(buildIndex);
    return s && s->loaded ? &s->roots : nullptr;
}

bool ContentLibrary::InstantiateScene(int buildIndex, World& world, std::string& error) const {
    const SceneData* found = Scene(buildIndex);
    if (!found) {
        error = "no scene at build index " + std::to_string(buildIndex);
        return false;
    }
    const SceneData& s = *found;
    if (!s.loaded) {
        error = s.problems;
        return false;
    }
    // Lives until the return, so the scope covers the whole copying of the roots. Both failures
    // return before it, leaving the world untouched.
    World::BuildScope scope(world);
    world.InstantiateRoots(s.roots);
    return true;
}

// The library is gone when this statement ends, so the caller gets its own copy of the errors.
std::vector<ContentError> ValidateContent(const std::filesystem::path& dir) { return ContentLibrary::Load(dir)->errors(); }

} // namespace br

#pragma once
// The game's authored data, loaded and checked in one go from the content folder.
//
//   auto content = ContentLibrary::Load(dir);
//   if (!content->ok()) for (auto& e : content->errors()) print(e.ToString());
//   world.SetBuildList(content->SceneEntries());   // the library must outlive the world
//
// Every scene and template is built (into the library's asset world) and every reference bound at
// load time, so a scene whose file has no errors cannot fail when it is later instanced into a
// live world; a scene whose file has errors gets a builder that refuses with the messages.
// Registered component types and asset kinds must be registered before Load.
//
// The file format is documented in content/README.md.
#include "platform/content/Asset.h"
#include "platform/core/World.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace br {

struct ContentError {
    std::string file;    ///< relative to the content folder, "/"-separated
    std::string pointer; ///< RFC 6901 JSON pointer of the offending value ("" = the whole file)
    std::string message;
    /// The file fails only because content it uses failed; the message names the files at the
    /// root of it, whose own errors are reported apart.
    bool dependant = false;
    /// "scenes/Level1.json:/objects/3/components/0/fields/speed: expected a number, got \"fast\"";
    /// "file: reason" when the problem is the whole file.
    std::string ToString() const;
};

struct BuildEntry {
    std::string file; ///< "scenes/Level1.json"
    std::string name; ///< the scene's name, from its file ("" when the file failed to load)
};

struct ProjectSettings {
    std::array<std::string, 32> layerNames; ///< "" for unnamed layers
    /// Bit j of entry i: colliders on layers i and j touch. Symmetric.
    std::array<std::uint32_t, 32> collisionMatrix{};
    std::vector<BuildEntry> buildList; ///< by build index
    int tweenCapacity = 0;    ///< tweens reserved at start
    int sequenceCapacity = 0; ///< tween sequences reserved at start

    /// Index of the named layer, or -1.
    int LayerIndex(std::string_view name) const;
    bool LayersCollide(int a, int b) const;
};

/// Files by path relative to the content folder ("scenes/Entry.json") and their text.
using ContentFiles = std::map<std::string, std::string>;

struct LoadOptions {
    /// A folder where asset kinds keep, between runs, what is slow to make from a file and the
    /// same every time (rendered sounds). Empty: nothing is kept and everything is made afresh.
    /// It need not exist or be writable: a kind that cannot use it makes its assets anyway.
    std::filesystem::path cacheFolder;
    /// For starting the game. When the cache folder records that this very program loaded exactly
    /// these files before and found no error, scenes are not read now but when first wanted
    /// (SceneRoots, InstantiateScene): starting costs the same however many levels there are.
    /// Their names are read now all the same. Any other load checks every file as usual and, when
    /// it finds no error, records them for the next one.
    bool deferKnownGoodScenes = false;
    /// Every scene is built when first wanted, whatever the files: for a library of part of a
    /// folder (FirstSceneFiles), whose other scenes are never meant to be built from it.
    bool deferAllScenes = false;
};

class ContentLoader;

class ContentLibrary {
public:
    /// The largest content file read: our biggest is a few hundred KB, and a file far past this
    /// is a mistake that would otherwise cost gigabytes to parse.
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    /// The files under `dir` as Load reads them: JSON files with their text, other files known by
    /// name only; links that lead out, unreadable files and files past kMaxFileBytes are left out
    /// with an error each. For a caller that adds to a folder's files before loading them.
    static ContentFiles ReadFolder(const std::filesystem::path& dir, std::vector<ContentError>& errors);
    /// Adds `scene` as scenes/<name>.json and puts it first in the build list of `files`: how a
    /// test or a benchmark plays one scene of its own over the shipped content. False (and the
    /// files unchanged) when the project has no readable build list.
    static bool AddSceneFirst(ContentFiles& files, const std::string& name, std::string scene);
    /// Whether this program loaded exactly these files before and found no error (recorded by a
    /// load with deferKnownGoodScenes under `cacheFolder`).
    static bool KnownGood(const ContentFiles& files, const std::filesystem::path& cacheFolder);
    /// The part of `files` that the first scene of the build list needs: project.json, every scene
    /// (to be deferred), every file that is not JSON, and the templates and assets the first scene
    /// names, and those they name in turn. Names are matched as plain strings, so this may take a
    /// file too many, never one too few for content that loads without errors.
    static ContentFiles FirstSceneFiles(const ContentFiles& files);
    /// Loads every file under `dir`. Never throws; problems are in errors().
    static std::unique_ptr<ContentLibrary> Load(const std::filesystem::path& dir, const LoadOptions& options = {});
    /// The same from files held in memory (tests, the fuzzer).
    static std::unique_ptr<ContentLibrary> LoadFiles(const ContentFiles& files, const LoadOptions& options = {});
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    bool ok() const { return errors_.empty(); }
    /// Every error of every file, in file order (a scene built late adds its own, if any, at the end).
    const std::vector<ContentError>& errors() const { return errors_; }
    /// Scenes of the build list not built yet (see LoadOptions::deferKnownGoodScenes).
    int deferredSceneCount() const;
    const ProjectSettings& project() const { return project_; }

    /// The world holding templates (and the prebuilt scenes). Nothing in it ever runs.
    World& assets() { return *assets_; }
    /// The root of the template content/templates/<name>.json, or null (missing or failed).
    GameObject* FindTemplate(std::string_view name) const;
    /// The asset content/<kind>/<name>.json, or null (missing or failed).
    Asset* FindAsset(std::string_view kind, std::string_view name) const;
    template <class T> T* Find(std::string_view kind, std::string_view name) const {
        return dynamic_cast<T*>(FindAsset(kind, name));
    }
    /// Every loaded asset of a kind, by name.
    std::vector<Asset*> AssetsOfKind(std::string_view kind) const;

    int sceneCount() const { return static_cast<int>(project_.buildList.size()); }
    /// One entry per build index; each instances its scene into the world it is given.
    std::vector<SceneEntry> SceneEntries() const;
    /// The roots of the scene at `buildIndex` as built in the asset world, for checks over the
    /// content (nothing in them runs); null when the index or its file is bad. A deferred scene
    /// is built by the first call that wants it, here or in InstantiateScene.
    const std::vector<const GameObject*>* SceneRoots(int buildIndex) const;
    /// Copies the scene at `buildIndex` into `world` (inside a BuildScope, so creation hooks run
    /// once the whole scene exists). False with a message when the index or its file is bad.
    bool InstantiateScene(int buildIndex, World& world, std::string& error) const;

private:
    friend class ContentLoader;
    struct SceneData;
    ContentLibrary();
    static std::unique_ptr<ContentLibrary> LoadChecked(const ContentFiles& files, const LoadOptions& options,
                                                       std::vector<ContentError> readErrors);
    /// The scene at `buildIndex`, built first if it was deferred; null for a bad index.
    const SceneData* Scene(int buildIndex) const;

    std::vector<ContentError> errors_;
    ProjectSettings project_;
    std::unique_ptr<World> assets_;
    std::map<std::string, GameObject*, std::less<>> templates_;
    std::map<std::string, std::map<std::string, std::unique_ptr<Asset>, std::less<>>, std::less<>> assetsByKind_;
    /// By build index. Mutable with loader_: building a deferred scene fills its entry in.
    mutable std::vector<SceneData> scenes_;
    std::vector<std::unique_ptr<Asset>> retiredAssets_; ///< failed late; kept alive, never found
    /// Kept while scenes wait to be built. Building one changes the library (its scene entry, its
    /// errors, the asset world) from const lookups: to a caller it was there all along.
    mutable std::unique_ptr<ContentLoader> loader_;
};

/// Loads the folder and returns every error (empty when all is well): `bannerroad --validate`.
std::vector<ContentError> ValidateContent(const std::filesystem::path& dir);

/// Registers the content module's own asset kinds (recipes, curves). Load calls it too.
void RegisterContentTypes();

} // namespace br

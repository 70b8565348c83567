#pragma once
// Internal: the one-shot loader behind ContentLibrary::Load. Not for use outside this folder.
#include "platform/content/AssetKinds.h"
#include "platform/content/ContentLibrary.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>

namespace br {

class ContentLoader {
public:
    /// `deferScenes`: scene files are kept as text and only their names read; each is parsed and
    /// built by BuildDeferredScene when first wanted. The loader must then live as long as the
    /// library (which keeps it).
    ContentLoader(ContentLibrary& library, const ContentFiles& files, std::set<std::string> otherFiles,
                  LoadOptions options = {}, bool deferScenes = false);
    void Run();
    /// Whether any scene waits to be built.
    bool hasDeferredScenes() const { return deferredScenes_ > 0; }
    /// Parses and builds the deferred scene behind `scene` (a library entry Publish made) and fills
    /// it in: its roots, or why it cannot be instanced (its errors are added to the library's).
    void BuildDeferredScene(ContentLibrary::SceneData& scene);

private:
    enum class FileRole : std::uint8_t { Project, Scene, Template, Asset, Unknown };
    enum class BuildState : std::uint8_t { NotStarted, Building, Done };

    struct PendingRef {
        LoadContext::RefSource source;
        std::string name;
        std::string what;
        std::string pointer;
        LoadContext::RefBinder bind;
    };

    struct File {
        std::string path;  ///< relative, "/"-separated
        FileRole role = FileRole::Unknown;
        const AssetKind* kind = nullptr;
        std::string name;  ///< template or asset name
        nlohmann::json doc;
        bool parsed = false;
        std::size_t errors = 0;
        std::set<std::size_t> dependsOn; ///< files whose failure breaks this one
        /// Uses of content that failed elsewhere: counted as errors of this file, reported in one
        /// line that names the files at the root of it, so one mistake is not told once per use.
        struct Blocked {
            std::string pointer;
            std::string message; ///< "template \"A\" failed to load"
            std::size_t cause;   ///< the file that failed
        };
        std::vector<Blocked> blocked;
        bool broken = false;
        // Templates.
        BuildState state = BuildState::NotStarted;
        GameObject* root = nullptr;
        std::vector<Component*> rootComponents; ///< made before any build, by index in "components"
        /// The longest chain of templates instanced inside this one (0: it instances none), and
        /// the template that starts it, for naming the chain in an error.
        std::size_t instanceDepth = 0;
        std::size_t deepestInstance = 0;
        // Assets.
        Asset* asset = nullptr;
        // Scenes.
        std::vector<const GameObject*> sceneRoots;
        std::string sceneName;
        bool deferred = false; ///< not parsed yet: `text` holds it
        std::string text;
    };

    class FileContext;
    friend class FileContext;

    // ContentLoader.cpp
    void AddError(std::size_t file, std::string pointer, std::string message);
    /// `file` cannot use `cause`, which failed to load.
    void AddBlocked(std::size_t file, std::string pointer, std::string message, std::size_t cause);
    /// The one line for every use in `file` of content that failed: the first use, and the files
    /// whose own errors are behind it (a dependency of a dependency is followed to its root).
    ContentError BlockedLine(std::size_t file) const;
    void ReadFiles(const ContentFiles& files);
    void ClassifyAndParse(File& f, const std::string& text);
    /// Parses `text` into f.doc (false, with the file's error, when it is not JSON we read).
    bool Parse(File& f, const std::string& text);
    /// Why scene file `index` cannot be instanced: its errors and those of what it depends on.
    std::string SceneProblems(std::size_t index, const std::string& file) const;
    /// project.json: layer names, the collision matrix, the build list and tween capacities.
    void LoadProject();
    void CheckProjectKeys(const nlohmann::json& doc, FileContext& ctx);
    void ReadLayers(const nlohmann::json& layers, FileContext& ctx);
    void ReadCollisions(const nlohmann::json& rows, FileContext& ctx);
    void ReadBuildList(const nlohmann::json& list, FileContext& ctx);
    void ReadTweenCapacities(const nlohmann::json& tweens, FileContext& ctx);
    void ParseAssets();
    /// Binds the references the file asked for; each that cannot be bound is an error of the file.
    void ResolveRefs(FileContext& ctx);
    GameObject* FindObjectAtPath(const FileContext& ctx, const PendingRef& r);
    GameObject* FindTemplateRoot(std::size_t self, const PendingRef& r);
    void Bind(std::size_t self, PendingRef& r, Object* found);
    void BindAsset(std::size_t self, PendingRef& r);
    bool CheckPath(std::string_view path, std::string& why) const;
    static GameObject* ResolvePath(const std::vector<GameObject*>& roots, const std::string& path, std::string& error);
    void PropagateBroken();
    void Publish();

    // TreeLoader.cpp
    void PrecreateTemplateRoots();
    void BuildTemplate(std::size_t file);
    void BuildScene(std::size_t file);
    GameObject* BuildEntry(const nlohmann::json& j, Transform* parent, FileContext& ctx);
    GameObject* BuildObject(const nlohmann::json& j, Transform* parent, FileContext& ctx, GameObject* pre,
                            const std::vector<Component*>* preComponents);
    GameObject* BuildInstance(const nlohmann::json& j, Transform* parent, FileContext& ctx);
    /// The "children" of an object or an instance, built below `parent`.
    void BuildChildren(const nlohmann::json& j, Transform& parent, FileContext& ctx);
    void ApplyObjectProperties(const nlohmann::json& j, GameObject& g, FileContext& ctx);
    void ApplyOverride(const nlohmann::json& j, GameObject& copy, FileContext& ctx, std::set<const GameObject*>& seen);
    bool ReadLayer(const nlohmann::json& j, int& layer, FileContext& ctx);
    GameObject* FindTemplateFile(const std::string& name, std::size_t& index) const;

    ContentLibrary& lib_;
    LoadOptions options_;
    std::vector<File> files_;
    std::set<std::string> allPaths_;
    std::map<std::string, std::size_t, std::less<>> templates_;
    std::map<std::string, std::size_t, std::less<>> scenes_;
    /// Asset files by name, every kind (a reference by name may match several kinds).
    std::multimap<std::string, std::size_t, std::less<>> assets_;
    std::vector<std::size_t> buildStack_; ///< templates being built, outermost first
    /// Templates instancing templates deeper than this are refused: every copy, destroy and
    /// transform walk over the tree recurses, and a chain thousands deep overflows the stack.
    static constexpr std::size_t kMaxInstanceDepth = 32;
    /// "A -> B -> C": the chain of instances that starts at template `file`.
    std::string InstanceChain(std::size_t file) const;
    std::vector<std::vector<ContentError>> errors_; ///< by file index
    std::vector<ContentError> globalErrors_;
    bool projectOk_ = false;
    bool deferScenes_ = false;
    std::size_t deferredScenes_ = 0;
};

/// What the codecs see while one file is read.
class ContentLoader::FileContext final : public AssetContext {
public:
    FileContext(ContentLoader& loader, std::size_t file);
    const std::string& file() const override;
    void ErrorAtPointer(std::string pointer, std::string message) override;
    bool CheckContentPath(std::string_view path) override;
    void RequestRef(RefSource source, std::string name, std::string what, RefBinder bind) override;
    int LayerIndex(std::string_view name) const override;
    const std::filesystem::path& cacheFolder() const override;
    std::size_t index() const { return index_; }

    std::vector<PendingRef> pending;
    std::vector<GameObject*> roots; ///< where object paths start

protected:
    void Report(const std::string& pointer, std::string message) override;

private:
    ContentLoader& loader_;
    std::size_t index_;
};

struct ContentLibrary::SceneData {
    std::string file;
    std::string name;
    std::vector<const GameObject*> roots; ///< prebuilt in the asset world
    bool loaded = false;
    std::string problems; ///< why it cannot be instanced
    /// Not built yet: the loader's file that holds it (ContentLoader::BuildDeferredScene).
    std::optional<std::size_t> deferredFile;
};

} // namespace br

#include "app/StagedContent.h"

#include "app/GameSession.h"

#include <ostream>

#include <malloc.h>

namespace br::app {

namespace {

// Reading a level parses its file into a document many times its size, freed again at once; the
// allocator keeps those pages unless told, and after a few levels that is most of the process.
// Telling it costs well under a millisecond, once per scene load.
void ReturnFreedMemory() { malloc_trim(0); }

LoadOptions Whole(const std::filesystem::path& cacheFolder) {
    return {.cacheFolder = cacheFolder, .deferKnownGoodScenes = true};
}

} // namespace

bool StagedContent::Load(const std::filesystem::path& dir, const std::filesystem::path& cacheFolder, std::ostream& err) {
    cacheFolder_ = cacheFolder;
    std::vector<ContentError> readErrors;
    files_ = ContentLibrary::ReadFolder(dir, readErrors);
    if (readErrors.empty() && ContentLibrary::KnownGood(files_, cacheFolder)) {
        // Part of a folder is never known good itself: its scenes are simply all left for later.
        first_ = ContentLibrary::LoadFiles(ContentLibrary::FirstSceneFiles(files_),
                                           {.cacheFolder = cacheFolder, .deferAllScenes = true});
        if (first_->ok()) return true;
        first_.reset(); // the part did not stand alone after all: load everything now
    }
    // Read again through Load, which also tells a missing folder apart: this path is taken only by
    // content not yet known, where checking every file costs far more than reading it twice.
    files_.clear();
    all_ = ContentLibrary::Load(dir, Whole(cacheFolder));
    if (all_->ok()) return true;
    for (const ContentError& e : all_->errors()) err << e.ToString() << "\n";
    err << "bannerroad: the content in " << dir << " has " << all_->errors().size() << " error(s)\n";
    return false;
}

const ProjectSettings& StagedContent::project() const { return (first_ ? *first_ : *all_).project(); }

ContentLibrary& StagedContent::All() {
    if (!all_) {
        all_ = ContentLibrary::LoadFiles(files_, Whole(cacheFolder_));
        files_.clear();
        ReturnFreedMemory();
    }
    return *all_;
}

std::vector<SceneEntry> StagedContent::SceneEntries() {
    std::vector<SceneEntry> scenes = PlayableScenes(first_ ? *first_ : *all_);
    // A staged start builds its first scene from its own library, every other one from the whole.
    if (first_)
        for (std::size_t i = 1; i < scenes.size(); ++i)
            scenes[i].build = [this, i](World& world, std::string& error) { return PlayableScenes(All())[i].build(world, error); };
    for (SceneEntry& s : scenes)
        s.build = [inner = std::move(s.build)](World& world, std::string& error) {
            const bool built = inner(world, error);
            ReturnFreedMemory();
            return built;
        };
    return scenes;
}

} // namespace br::app

#include "app/StagedContent.h"

#include "app/GameSession.h"

#include <ostream>

namespace br::app {

namespace {

LoadOptions Whole(const std::filesystem::path& cacheFolder) {
    return {.cacheFolder = cacheFolder, .deferKnownGoodScenes = true};
}

} // namespace

bool StagedContent::Load(const std::filesystem::path& dir, const std::filesystem::path& cacheFolder, std::ostream& err) {
    cacheFolder_ = cacheFolder;
    std::vector<ContentError> readErrors;
    files_ = ContentLibrary::ReadFolder(dir, readErrors);
    if (readErrors.empty() && ContentLibrary::KnownGood(files_, cacheFolder)) {
        LoadOptions part = Whole(cacheFolder);
        part.deferAllScenes = true;
        first_ = ContentLibrary::LoadFiles(ContentLibrary::FirstSceneFiles(files_), part);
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
    }
    return *all_;
}

std::vector<SceneEntry> StagedContent::SceneEntries() {
    std::vector<SceneEntry> scenes = PlayableScenes(first_ ? *first_ : *all_);
    if (!first_) return scenes;
    // The first scene builds from the start's library; every other one from the whole content.
    for (std::size_t i = 1; i < scenes.size(); ++i)
        scenes[i].build = [this, i](World& world, std::string& error) {
            std::vector<SceneEntry> whole = PlayableScenes(All());
            return whole[i].build(world, error);
        };
    return scenes;
}

} // namespace br::app

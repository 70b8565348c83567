#pragma once
// The game's content as a start wants it.
//
// Checking every file at every start is what a developer editing content needs; a player's phone
// starts on the same files each time. So when this program has already loaded these very files
// without an error (ContentLibrary::KnownGood), the first scene — the splash that says the game
// is loading — is built from the few files it uses, and everything else loads when another scene
// is first asked for, behind that splash. Files never seen clean before are loaded and checked
// whole right away, as a single library, exactly as without staging.
//
// Whatever the path, the scenes are the same, in the same build list, and play the same.
#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <vector>

namespace br::app {

class StagedContent {
public:
    /// Reads the folder and loads what the start needs. False (with every error written to
    /// `err`) when the content has errors.
    bool Load(const std::filesystem::path& dir, const std::filesystem::path& cacheFolder, std::ostream& err);

    const ProjectSettings& project() const;
    /// One entry per build index, each building its walkable mesh once its objects exist. The
    /// first scene's entry may build from the start's small library; every other entry loads the
    /// whole content first if it is not loaded yet. Valid while this object lives.
    std::vector<SceneEntry> SceneEntries();

    /// Whether the whole content is loaded (always, unless the start was staged).
    bool whole() const { return all_ != nullptr; }
    /// Whether the start built its first scene from part of the files.
    bool staged() const { return first_ != nullptr; }

private:
    /// The whole content, loaded now if it was not. A load that fails here (files that changed
    /// since the start, say) leaves its errors in the library, and scenes refuse with them.
    ContentLibrary& All();

    std::filesystem::path cacheFolder_;
    ContentFiles files_; ///< kept until the whole content is loaded from them
    std::unique_ptr<ContentLibrary> first_;
    std::unique_ptr<ContentLibrary> all_;
};

} // namespace br::app

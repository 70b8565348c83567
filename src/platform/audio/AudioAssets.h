#pragma once
// Sound and music definitions as content assets: every file in content/sounds/ and content/music/
// becomes an AudioClipAsset. Authored fields refer to them by name ("deathSound": "Death") as
// Ref<AudioClipAsset>.
//
// Every definition is parsed when content loads, so its errors are the load's. Sound effects are
// rendered (or read back from the load's cache folder, LoadOptions::cacheFolder, when an earlier
// run rendered the same definition: internal/ClipCache.h) right then, since a one-shot must play
// on the frame it is asked for. A music loop is megabytes of samples and a level plays one or two
// of them, so its samples are made the first time it is asked for, and once nothing plays it they
// are let go and read back from the cache the next time (a loop with no cache file to read back
// from is kept instead: rendering it again would cost far more than the memory).
#include "platform/audio/AudioClip.h"
#include "platform/content/Asset.h"

#include <functional>
#include <mutex>

namespace br {

class AudioClipAsset final : public Asset {
public:
    /// What authors call it in messages ("no sound named \"Gong\""): sounds and music files both
    /// make one.
    static constexpr const char* kTypeName = "sound";

    /// Makes the clip's samples when first asked for. `onDisk` tells whether they can be had again
    /// from a file (so they need not be held between uses).
    using Maker = std::function<AudioClip(bool& onDisk)>;

    /// A clip that is ready now.
    explicit AudioClipAsset(AudioClipPtr clip) : held_(std::move(clip)) {}
    /// A clip made on first use.
    explicit AudioClipAsset(Maker make) : make_(std::move(make)) {}

    /// The clip (never null for an asset the loader kept). The first call of a clip made on use
    /// makes it, which reads a file or renders: music players ask as a scene starts.
    AudioClipPtr clip() const;
    /// Whether the samples are in memory now (without making them).
    bool resident() const;

private:
    Maker make_;
    mutable std::mutex mutex_;
    mutable AudioClipPtr held_;                      ///< kept for good
    mutable std::weak_ptr<const AudioClip> lent_;    ///< made on use, alive while something plays it
};

/// Registers the "sounds" and "music" asset kinds. Call before loading content.
void RegisterAudioTypes();

} // namespace br

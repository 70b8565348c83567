#pragma once
// Sound and music definitions as content assets: every file in content/sounds/ and content/music/
// becomes an AudioClipAsset, rendered when content loads, or read back from the load's cache
// folder (LoadOptions::cacheFolder) when an earlier run rendered the same definition
// (internal/ClipCache.h). Authored fields refer to them by name ("deathSound": "Death") as
// Ref<AudioClipAsset>.
#include "platform/audio/AudioClip.h"
#include "platform/content/Asset.h"

namespace br {

class AudioClipAsset final : public Asset {
public:
    /// What authors call it in messages ("no sound named \"Gong\""): sounds and music files both
    /// make one.
    static constexpr const char* kTypeName = "sound";

    explicit AudioClipAsset(AudioClipPtr clip) : clip_(std::move(clip)) {}
    const AudioClipPtr& clip() const { return clip_; }

private:
    AudioClipPtr clip_;
};

/// Registers the "sounds" and "music" asset kinds. Call before loading content.
void RegisterAudioTypes();

} // namespace br

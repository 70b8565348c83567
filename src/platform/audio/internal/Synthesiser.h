#pragma once
// Renders sound definitions to clips. Deterministic: the same definition gives the same samples.
#include "platform/audio/AudioClip.h"
#include "platform/audio/internal/SoundDefinition.h"

namespace br {

/// How a sound is played as an instrument note (the sequencer's use); the defaults render the
/// sound as authored.
struct RenderOptions {
    float pitchRatio = 1.0f;   ///< multiplies every frequency (a note against the authored A4)
    float noteLength = 0.0f;   ///< seconds; > 0 replaces every voice's duration (the envelope's release included)
    float gain = 1.0f;         ///< on top of the definition's own gain
    float pan = 0.0f;          ///< added to every voice's pan, for stereo output
};

/// Adds the rendered sound into `out` (interleaved, `channels` 1 or 2) from frame `offset` on;
/// frames past the end wrap to the start when `wrap` is set (loops), else are dropped.
void RenderSoundInto(const SoundDefinition& def, const RenderOptions& options, std::vector<float>& out, int channels,
                     std::size_t offset, bool wrap);

/// The clip of a sound definition, named `name`.
AudioClip RenderSound(const SoundDefinition& def, const std::string& name);

} // namespace br

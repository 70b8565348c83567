#pragma once
// A music track as authored in content/music/<name>.json: a step sequencer. The loop is `steps`
// steps long at `tempo` beats per minute and `stepsPerBeat` steps per beat; each track plays
// notes on an instrument, which is a sound definition authored at A4 (440 Hz) and transposed to
// each note. Notes that ring past the loop's end wrap to its start, so the loop is seamless.
//
//   { "tempo": 100, "stepsPerBeat": 4, "steps": 32,
//     "instruments": { "bass": { "voices": [ { "wave": "saw", "frequency": 440, "duration": 0.3 } ] } },
//     "tracks": [ { "instrument": "bass", "gain": 0.5, "notes": [ [0, "C2", 2], [8, "G2", 2] ] },
//                 { "instrument": "kick", "pattern": "x...x...", "note": "A4" } ] }
//
// A note is [step, pitch, length in steps (optional; 0 = the instrument's own length), velocity
// (optional)] or the same as an object; pitch is a name ("C4", "F#3", "Bb2") or a MIDI number.
// A pattern is one character per step, repeated over the loop: 'x' a hit, 'o' a soft hit, '.' a rest.
#include "platform/audio/AudioClip.h"
#include "platform/audio/DefinitionError.h"
#include "platform/audio/internal/SoundDefinition.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace br {

struct NoteEvent {
    int step = 0;          ///< [0, steps)
    float frequency = 440; ///< Hz
    int length = 0;        ///< steps; 0 = the instrument's authored length
    float velocity = 1.0f; ///< [0, 1]
};

struct MusicTrack {
    std::string instrument;
    float gain = 1.0f; ///< [0, 4]
    float pan = 0.0f;  ///< -1 .. 1
    std::vector<NoteEvent> notes;
};

struct MusicDefinition {
    static constexpr float kMaxLoopSeconds = 300.0f;

    std::string name;
    float tempo = 120.0f;  ///< beats per minute [20, 400]
    int stepsPerBeat = 4;  ///< [1, 16]
    int steps = 16;        ///< loop length in steps [1, 4096]
    float gain = 1.0f;     ///< [0, 4]
    bool stereo = true;
    std::map<std::string, SoundDefinition> instruments;
    std::vector<MusicTrack> tracks;

    float StepSeconds() const { return 60.0f / (tempo * static_cast<float>(stepsPerBeat)); }
    float LoopSeconds() const { return StepSeconds() * static_cast<float>(steps); }
};

/// Frequency of a note name ("A4" = 440 Hz, "C#3", "Eb5") or nothing when it is not one.
std::optional<float> NoteFrequency(const std::string& name);

std::optional<MusicDefinition> ParseMusicDefinition(const nlohmann::json& value, std::vector<DefinitionError>& errors,
                                                    const std::string& pointer = "");

/// The whole loop as one clip.
AudioClip RenderMusic(const MusicDefinition& def, const std::string& name);

} // namespace br

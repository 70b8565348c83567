#pragma once
// A sound effect as authored in content/sounds/<name>.json: layered voices, each an oscillator
// with a pitch slide, an ADSR envelope and an optional filter. Rendered once at load.
//
//   { "gain": 0.8,
//     "voices": [ { "wave": "square", "frequency": 660, "slideTo": 990, "duration": 0.12,
//                   "envelope": { "attack": 0.002, "decay": 0.04, "sustain": 0.5, "release": 0.05 },
//                   "filter": { "type": "lowpass", "cutoff": 3000 } } ] }
#include "platform/audio/DefinitionError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace br {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };
enum class SlideCurve { Exponential, Linear };
enum class FilterType { None, LowPass, HighPass };

struct Envelope {
    float attack = 0.002f;  ///< seconds from silence to full level [>= 0]
    float decay = 0.0f;     ///< seconds from full level to the sustain level [>= 0]
    float sustain = 1.0f;   ///< level held after the decay [0, 1]
    float release = 0.01f;  ///< seconds to silence at the end of the voice [>= 0]; cuts into the
                            ///< sustain, so a voice always ends silent and never clicks
};

struct FilterDef {
    FilterType type = FilterType::None;
    float cutoff = 1000.0f;    ///< Hz at the voice's start [10, 20000]
    float cutoffEnd = 1000.0f; ///< Hz at its end (a sweep); equals `cutoff` unless authored
    float resonance = 0.707f;  ///< the filter's Q [0.1, 20]; 0.707 is flat
};

struct VoiceDef {
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;    ///< Hz at the start [1, 20000]; for noise, the rate at which a new
                                 ///< random value is drawn (0 = every sample, i.e. white noise)
    float slideTo = 440.0f;      ///< Hz at the end; equals `frequency` unless authored
    SlideCurve slide = SlideCurve::Exponential;
    float duty = 0.5f;           ///< square wave's high fraction [0.05, 0.95]
    float start = 0.0f;          ///< seconds after the sound's start [>= 0]
    float duration = 0.1f;       ///< seconds, release included (0, 30]
    float gain = 1.0f;           ///< [0, 4]
    float pan = 0.0f;            ///< -1 left .. 1 right; used by stereo sounds
    Envelope envelope;
    FilterDef filter;
    std::uint32_t seed = 1;      ///< noise seed: the same definition renders the same samples
};

struct SoundDefinition {
    std::string name;
    float gain = 1.0f;    ///< applied after the voices are summed [0, 4]
    bool stereo = false;
    std::vector<VoiceDef> voices;

    /// Seconds until the last voice ends.
    float Length() const;
};

/// Parses one definition. `pointer` prefixes every error pointer (empty for a whole file).
/// Returns nothing when any error was found; `errors` then lists every problem of the value.
std::optional<SoundDefinition> ParseSoundDefinition(const nlohmann::json& value, std::vector<DefinitionError>& errors,
                                                    const std::string& pointer = "");

} // namespace br

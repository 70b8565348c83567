/*
 * Sound definitions are read from JSON into a list of voices, each with its waveform, pitch slide,
 * envelope and filter. ParseSoundDefinition handles the outer object and passes each voice to
 * ParseVoice, which passes nested objects to ParseEnvelope and ParseFilter. They all append to the
 * same error list, so one run can report several mistakes. Fields are read in a deliberate order
 * where one supplies the default or the range of another.
 */
#include "platform/audio/internal/SoundDefinition.h"

#include "platform/audio/internal/JsonFields.h"

#include <algorithm>

namespace br {

using audio_detail::JsonFields;
using audio_detail::PointerTo;

// Voices may overlap or leave gaps, so the length is the latest end, not a sum: voices at 0 s for
// 0.3 s and at 0.2 s for 0.5 s give 0.7 s. Without voices it is 0.
float SoundDefinition::Length() const {
    float end = 0.0f;
    for (const VoiceDef& v : voices) end = std::max(end, v.start + v.duration);
    return end;
}

namespace {

void ParseEnvelope(const nlohmann::json& value, const std::string& pointer, Envelope& env,
                   std::vector<DefinitionError>& errors) {
    JsonFields f(value, pointer, errors);
    if (!f.ok()) return;
    f.RejectUnknown({"attack", "decay", "sustain", "release"});
    f.Number("attack", env.attack, 0.0f, 30.0f);
    f.Number("decay", env.decay, 0.0f, 30.0f);
    f.Number("sustain", env.sustain, 0.0f, 1.0f);
    f.Number("release", env.release, 0.0f, 30.0f);
}

void ParseFilter(const nlohmann::json& value, const std::string& pointer, FilterDef& filter,
                 std::vector<DefinitionError>& errors) {
    JsonFields f(value, pointer, errors);
    if (!f.ok()) return;
    f.RejectUnknown({"type", "cutoff", "cutoffEnd", "resonance"});
    int type = 0;
    if (f.Choice("type", type, {"lowpass", "highpass"}))
        filter.type = type == 0 ? FilterType::LowPass : FilterType::HighPass;
    else if (!f.Has("type"))
        f.Error(pointer, "missing required field \"type\"");
    f.Number("cutoff", filter.cutoff, 10.0f, 20000.0f, true);
    // Copying the cutoff first means a filter without "cutoffEnd" has equal ends, which
    // RenderVoice takes as no sweep. This must stay after the cutoff is read.
    filter.cutoffEnd = filter.cutoff;
    f.Number("cutoffEnd", filter.cutoffEnd, 10.0f, 20000.0f);
    f.Number("resonance", filter.resonance, 0.1f, 20.0f);
}

void ParseVoice(const nlohmann::json& value, const std::string& pointer, std::size_t index, VoiceDef& voice,
                std::vector<DefinitionError>& errors) {
    JsonFields f(value, pointer, errors);
    if (!f.ok()) return;
    f.RejectUnknown({"wave", "frequency", "slideTo", "slide", "duty", "start", "duration", "gain", "pan",
                     "envelope", "filter", "seed"});
    int wave = 0;
    // The chosen index is cast directly, so the names above must stay in the order of the Waveform
    // enumerators. The same holds for "slide" and SlideCurve.
    if (f.Choice("wave", wave, {"sine", "square", "saw", "triangle", "noise"}))
        voice.wave = static_cast<Waveform>(wave);
    else if (!f.Has("wave"))
        f.Error(pointer, "missing required field \"wave\"");

    // The wave has to be known by now because it decides the frequency rules. For noise the
    // frequency is optional, and 0 makes RenderVoice draw a new value for each sample. The other
    // waves must give at least 1 Hz.
    if (voice.wave == Waveform::Noise) {
        voice.frequency = 0.0f;
        f.Number("frequency", voice.frequency, 0.0f, 44100.0f);
    } else {
        f.Number("frequency", voice.frequency, 1.0f, 20000.0f, true);
    }
    // Without "slideTo" the pitch stays constant, since Slide returns its start when both ends are
    // equal.
    voice.slideTo = voice.frequency;
    f.Number("slideTo", voice.slideTo, voice.wave == Waveform::Noise ? 0.0f : 1.0f, 20000.0f);
    int slide = 0;
    if (f.Choice("slide", slide, {"exponential", "linear"})) voice.slide = static_cast<SlideCurve>(slide);
    f.Number("duty", voice.duty, 0.05f, 0.95f);
    f.Number("start", voice.start, 0.0f, 60.0f);
    // The accepted range includes 0, so a zero duration needs this separate check.
    if (f.Number("duration", voice.duration, 0.0f, 30.0f, true) && voice.duration <= 0.0f)
        f.Error(PointerTo(pointer, "duration"), "a voice must last longer than 0 s");
    f.Number("gain", voice.gain, 0.0f, 4.0f);
    f.Number("pan", voice.pan, -1.0f, 1.0f);
    // The default seed depends on the voice's position, so layered noise voices differ from each
    // other yet render the same each time: voice 0 gets 1 and voice 1 gets 2654435762. Reordering
    // voices therefore changes their noise.
    voice.seed = static_cast<std::uint32_t>(index) * 2654435761u + 1u;
    int seed = 0;
    // Adding 1 keeps an authored seed of 0 from becoming 0, a state the noise generator could
    // never leave.
    if (f.Integer("seed", seed, 0, 1 << 30)) voice.seed = static_cast<std::uint32_t>(seed) + 1u;
    if (const nlohmann::json* env = f.Get("envelope")) ParseEnvelope(*env, PointerTo(pointer, "envelope"), voice.envelope, errors);
    if (const nlohmann::json* filter = f.Get("filter")) ParseFilter(*filter, PointerTo(pointer, "filter"), voice.filter, errors);
}

} // namespace

std::optional<SoundDefinition> ParseSoundDefinition(const nlohmann::json& value, std::vector<DefinitionError>& errors,
                                                    const std::string& pointer) {
    // ParseMusicDefinition passes one list through all its instruments, so only errors added from
    // here on count against this sound.
    const std::size_t before = errors.size();
    SoundDefinition def;
    JsonFields f(value, pointer, errors);
    if (!f.ok()) return std::nullopt;
    f.RejectUnknown({"gain", "stereo", "voices", "comment"});
    f.Number("gain", def.gain, 0.0f, 4.0f);
    f.Bool("stereo", def.stereo);
    const nlohmann::json* voices = f.Get("voices");
    const std::string voicesPointer = PointerTo(pointer, "voices");
    if (voices == nullptr) {
        f.Error(pointer, "missing required field \"voices\"");
    } else if (!voices->is_array() || voices->empty()) {
        f.Error(voicesPointer, "expected a non-empty array of voices");
    } else {
        def.voices.resize(voices->size());
        for (std::size_t i = 0; i < voices->size(); ++i)
            ParseVoice((*voices)[i], PointerTo(voicesPointer, i), i, def.voices[i], errors);
    }
    if (errors.size() != before) return std::nullopt;
    return def;
}

} // namespace br

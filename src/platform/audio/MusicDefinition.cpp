/*
 * Music definitions are turned from JSON into a MusicDefinition, which is then rendered into a
 * single loop clip. ParseMusicDefinition reads the timing first, then the instruments, then the
 * tracks, because ParseTrack and ParseNote check against the step count and the instrument names.
 * Problems are appended to a shared error list instead of stopping at the first, and a definition
 * is returned only if that list did not grow. RenderMusic relies on those checks and does not
 * repeat them. It synthesises each distinct note once, then adds it at its step and wraps whatever
 * runs past the end.
 */
#include "platform/audio/internal/MusicDefinition.h"

#include "platform/audio/internal/JsonFields.h"
#include "platform/audio/internal/Synthesiser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

namespace br {

using audio_detail::JsonFields;
using audio_detail::PointerTo;

namespace {
// Note 69 is the A at 440 Hz and twelve semitones double the frequency, so 81 gives 880 Hz.
float MidiToFrequency(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }
} // namespace

// Accepts a letter in either case, an optional # or b, and a single-digit octave with an optional
// minus. "Bb2" gives 11 - 1 = 10 semitones, then (2 + 1) * 12 + 10 = note 46, about 116.5 Hz. The
// semitone may leave 0..11: "Cb4" gives 59, the same note as "B3".
std::optional<float> NoteFrequency(const std::string& name) {
    if (name.size() < 2) return std::nullopt;
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') { ++semitone; ++i; }
    else if (name[i] == 'b') { --semitone; ++i; }
    // A name such as "C#" is used up by its accidental, so this must come before the next
    // character is read.
    if (i >= name.size()) return std::nullopt;
    bool negative = false;
    if (name[i] == '-') { negative = true; ++i; }
    // The digit has to be the last character, which rejects "C10" and trailing text.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    return MidiToFrequency(static_cast<float>((octave + 1) * 12 + semitone));
}

namespace {

// On failure `out` keeps its previous value and one error is added.
bool ParsePitch(const nlohmann::json& v, const std::string& pointer, float& out, std::vector<DefinitionError>& errors) {
    if (v.is_string()) {
        if (auto f = NoteFrequency(v.get<std::string>())) { out = *f; return true; }
        errors.push_back({pointer, "\"" + v.get<std::string>() + "\" is not a note name (like C4, F#3 or Bb2)"});
        return false;
    }
    if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 127) {
        out = MidiToFrequency(static_cast<float>(v.get<int>()));
        return true;
    }
    errors.push_back({pointer, "expected a note name or a MIDI note number in [0, 127]"});
    return false;
}

// Fills `note` from either the short array form or the object form. The checks at the end apply to
// both and run only if this note has added no error so far, so a step that failed to parse is not
// also reported as out of range.
void ParseNote(const nlohmann::json& v, const std::string& pointer, const MusicDefinition& def, NoteEvent& note,
               std::vector<DefinitionError>& errors) {
    const std::size_t before = errors.size();
    if (v.is_array()) {
        if (v.size() < 2 || v.size() > 4) {
            errors.push_back({pointer, "a note is [step, pitch, length?, velocity?]"});
            return;
        }
        if (!v[0].is_number_integer()) errors.push_back({PointerTo(pointer, 0), "the step must be an integer"});
        else note.step = v[0].get<int>();
        ParsePitch(v[1], PointerTo(pointer, 1), note.frequency, errors);
        if (v.size() > 2) {
            if (!v[2].is_number_integer() || v[2].get<int>() < 0)
                errors.push_back({PointerTo(pointer, 2), "the length must be an integer number of steps >= 0"});
            else note.length = v[2].get<int>();
        }
        if (v.size() > 3) {
            if (!v[3].is_number() || v[3].get<double>() < 0.0 || v[3].get<double>() > 1.0)
                errors.push_back({PointerTo(pointer, 3), "the velocity must be a number in [0, 1]"});
            else note.velocity = v[3].get<float>();
        }
    } else {
        JsonFields f(v, pointer, errors);
        if (!f.ok()) return;
        f.RejectUnknown({"step", "pitch", "length", "velocity"});
        f.Integer("step", note.step, -1000000, 1000000, true);
        if (const nlohmann::json* p = f.Get("pitch")) ParsePitch(*p, PointerTo(pointer, "pitch"), note.frequency, errors);
        else f.Error(pointer, "missing required field \"pitch\"");
        f.Integer("length", note.length, 0, 1 << 20);
        f.Number("velocity", note.velocity, 0.0f, 1.0f);
    }
    // Steps count from 0, so a loop of 16 steps accepts 0 to 15.
    if (errors.size() == before && (note.step < 0 || note.step >= def.steps))
        errors.push_back({pointer, "step " + std::to_string(note.step) + " is outside the loop [0, " +
                                       std::to_string(def.steps) + ")"});
    // Longer would make the wrapped tail overlap the note's own start.
    if (errors.size() == before && note.length > def.steps)
        errors.push_back({pointer, "a note lasts at most the loop (" + std::to_string(def.steps) + " steps)"});
}

// `def` must already hold its step count and all its instruments. Both ways of writing a track end
// up as entries in track.notes, so RenderMusic does not need to know which one was used.
void ParseTrack(const nlohmann::json& v, const std::string& pointer, const MusicDefinition& def, MusicTrack& track,
                std::vector<DefinitionError>& errors) {
    JsonFields f(v, pointer, errors);
    if (!f.ok()) return;
    f.RejectUnknown({"instrument", "gain", "pan", "notes", "pattern", "note"});
    if (f.String("instrument", track.instrument, true) && !def.instruments.contains(track.instrument))
        f.Error(PointerTo(pointer, "instrument"), "no instrument named \"" + track.instrument + "\"");
    f.Number("gain", track.gain, 0.0f, 4.0f);
    f.Number("pan", track.pan, -1.0f, 1.0f);

    const nlohmann::json* notes = f.Get("notes");
    const nlohmann::json* pattern = f.Get("pattern");
    // The two null tests are equal when both fields are present and when both are absent, so one
    // comparison rejects either case.
    if ((notes == nullptr) == (pattern == nullptr)) {
        f.Error(pointer, "a track has either \"notes\" or \"pattern\"");
        return;
    }
    if (notes != nullptr) {
        const std::string np = PointerTo(pointer, "notes");
        if (!notes->is_array()) {
            f.Error(np, "expected an array of notes");
            return;
        }
        track.notes.resize(notes->size());
        for (std::size_t i = 0; i < notes->size(); ++i)
            ParseNote((*notes)[i], PointerTo(np, i), def, track.notes[i], errors);
        return;
    }
    std::string text;
    if (!f.String("pattern", text)) return;
    // RenderMusic divides by 440 to get the pitch ratio, so a pattern without a "note" plays its
    // instrument at the authored pitch.
    float pitch = 440.0f;
    if (const nlohmann::json* n = f.Get("note")) ParsePitch(*n, PointerTo(pointer, "note"), pitch, errors);
    // The step loop below takes a remainder by the text's length, so an empty pattern must stop
    // here.
    if (text.empty()) {
        f.Error(PointerTo(pointer, "pattern"), "empty pattern");
        return;
    }
    for (std::size_t c = 0; c < text.size(); ++c) {
        if (text[c] != 'x' && text[c] != 'o' && text[c] != '.') {
            f.Error(PointerTo(pointer, "pattern"), std::string("character ") + std::to_string(c) + " ('" + text[c] +
                                                       "') is not one of x, o, .");
            return;
        }
    }
    // The pattern repeats until the loop is full and is cut off if it does not divide evenly:
    // "x.o" over 8 steps hits on 0, 2, 3, 5 and 6. An x plays at full velocity, an o at 0.6.
    // Length 0 lets the instrument keep its own durations.
    for (int step = 0; step < def.steps; ++step) {
        const char c = text[static_cast<std::size_t>(step) % text.size()];
        if (c == '.') continue;
        track.notes.push_back({step, pitch, 0, c == 'x' ? 1.0f : 0.6f});
    }
}

/// Seconds a note of `noteLength` (0 = as authored) rings on this instrument.
float NoteSpan(const SoundDefinition& instrument, float noteLength) {
    // Must agree with RenderVoice, where a note length replaces each voice's duration but not its
    // start. Voices starting at 0 s and 0.05 s with a length of 0.5 s need 0.55 s.
    if (noteLength <= 0.0f) return instrument.Length();
    float end = 0.0f;
    for (const VoiceDef& v : instrument.voices) end = std::max(end, v.start + noteLength);
    return end;
}

} // namespace

std::optional<MusicDefinition> ParseMusicDefinition(const nlohmann::json& value, std::vector<DefinitionError>& errors,
                                                    const std::string& pointer) {
    // The caller's list may already hold errors from elsewhere, so success is judged by growth,
    // not by emptiness.
    const std::size_t before = errors.size();
    MusicDefinition def;
    JsonFields f(value, pointer, errors);
    if (!f.ok()) return std::nullopt;
    f.RejectUnknown({"tempo", "stepsPerBeat", "steps", "gain", "stereo", "instruments", "tracks", "comment"});
    f.Number("tempo", def.tempo, 20.0f, 400.0f, true);
    f.Integer("stepsPerBeat", def.stepsPerBeat, 1, 16);
    f.Integer("steps", def.steps, 1, 4096, true);
    f.Number("gain", def.gain, 0.0f, 4.0f);
    f.Bool("stereo", def.stereo);
    // The loop is rendered whole into memory: keep a typo in the tempo from asking for gigabytes.
    if (def.LoopSeconds() > MusicDefinition::kMaxLoopSeconds)
        f.Error(PointerTo(pointer, "steps"), "the loop lasts " + std::to_string(def.LoopSeconds()) +
                                                 " s; at most " + std::to_string(static_cast<int>(MusicDefinition::kMaxLoopSeconds)) + " s");

    const nlohmann::json* instruments = f.Get("instruments");
    const std::string ip = PointerTo(pointer, "instruments");
    if (instruments == nullptr || !instruments->is_object() || instruments->empty()) {
        f.Error(instruments ? ip : pointer, "expected \"instruments\": an object of sound definitions");
    } else {
        for (auto it = instruments->begin(); it != instruments->end(); ++it)
            if (auto sound = ParseSoundDefinition(it.value(), errors, PointerTo(ip, it.key())))
                def.instruments.emplace(it.key(), std::move(*sound));
            else
                def.instruments.emplace(it.key(), SoundDefinition{}); // keeps the tracks' references quiet
    }

    const nlohmann::json* tracks = f.Get("tracks");
    const std::string tp = PointerTo(pointer, "tracks");
    if (tracks == nullptr || !tracks->is_array() || tracks->empty()) {
        f.Error(tracks ? tp : pointer, "expected \"tracks\": a non-empty array");
    } else {
        // Sizing the vector first keeps the references handed to ParseTrack valid while the tracks
        // are filled.
        def.tracks.resize(tracks->size());
        for (std::size_t i = 0; i < tracks->size(); ++i) ParseTrack((*tracks)[i], PointerTo(tp, i), def, def.tracks[i], errors);
    }
    if (errors.size() != before) return std::nullopt;
    return def;
}

// Each track must name an instrument that exists in `def`, since the lookup throws otherwise.
// Samples are summed without a limit, so a dense loop can exceed [-1, 1] until the mixer clamps
// it.
AudioClip RenderMusic(const MusicDefinition& def, const std::string& name) {
    AudioClip clip;
    clip.name = name;
    clip.channels = def.stereo ? 2 : 1;
    // At tempo 120 with 4 steps per beat a step lasts 60 / 480 = 0.125 s, so 16 steps make a 2 s
    // loop.
    const double stepSeconds = 60.0 / (static_cast<double>(def.tempo) * def.stepsPerBeat);
    // Positions are rounded from the step number, not built by adding rounded step lengths, so the
    // rounding error does not grow along the loop.
    const auto frameOfStep = [&](int step) {
        return static_cast<std::size_t>(std::llround(step * stepSeconds * kAudioSampleRate));
    };
    const std::size_t frames = frameOfStep(def.steps);
    clip.samples.assign(frames * static_cast<std::size_t>(clip.channels), 0.0f);
    // The wrapping below takes a remainder by the frame count.
    if (frames == 0) return clip;

    // A note rendered once is reused for every repeat of it: loops repeat the same drum hit and
    // bass note many times, and rendering is the whole cost of loading music.
    std::map<std::tuple<const SoundDefinition*, float, int, float>, std::vector<float>> cache;
    for (const MusicTrack& track : def.tracks) {
        const SoundDefinition& instrument = def.instruments.at(track.instrument);
        for (const NoteEvent& note : track.notes) {
            RenderOptions options;
            options.pitchRatio = note.frequency / 440.0f;
            options.noteLength = note.length > 0 ? static_cast<float>(note.length * stepSeconds) : 0.0f;
            options.pan = track.pan;
            // The key holds what changes the rendered samples. Gain and velocity are left out
            // because they are applied while adding, so a loud and a soft hit share one buffer.
            // Anything new that alters the rendering must join the key. The instrument's address
            // can identify it because `def` does not change during the call.
            auto key = std::make_tuple(&instrument, note.frequency, note.length, track.pan);
            auto it = cache.find(key);
            if (it == cache.end()) {
                const float length = NoteSpan(instrument, options.noteLength);
                // The note gets a buffer of its own, long enough for its last voice, and is
                // rendered from frame 0 without wrapping. Wrapping here would fold the sound onto
                // itself and spoil it for reuse.
                std::vector<float> buffer(static_cast<std::size_t>(std::ceil(length * kAudioSampleRate)) *
                                          static_cast<std::size_t>(clip.channels), 0.0f);
                RenderSoundInto(instrument, options, buffer, clip.channels, 0, false);
                it = cache.emplace(key, std::move(buffer)).first;
            }
            const float gain = def.gain * track.gain * note.velocity;
            const std::size_t width = static_cast<std::size_t>(clip.channels);
            const std::size_t start = frameOfStep(note.step);
            const std::vector<float>& src = it->second;
            for (std::size_t i = 0; i < src.size(); ++i) {
                // Here i / width is the frame within the note and i % width its channel. In a loop
                // of 1000 frames, a note starting at 900 puts its frame 150 at (900 + 150) % 1000
                // = 50. The tail therefore sounds over the loop's beginning, and the repeat has no
                // gap.
                const std::size_t frame = (start + i / width) % frames;
                clip.samples[frame * width + i % width] += gain * src[i];
            }
        }
    }
    return clip;
}

} // namespace br

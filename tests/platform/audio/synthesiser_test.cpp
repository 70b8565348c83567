/*
 * Builds sound and music definitions from inline JSON, renders them and judges the samples by
 * measurement instead of comparing them with stored audio. Parsing gives an optional definition
 * and fills an error list; a parsed definition then goes to RenderSound or RenderMusic. Level is
 * read as a peak, pitch as a count of zero crossings, and timing through windows turned into
 * sample indexes with kAudioSampleRate. Other tests feed in faulty JSON and compare the pointers
 * and reasons of the errors. The music rendering and error cases start from one small valid track
 * and change parts of it.
 */
#include "platform/audio/internal/MusicDefinition.h"
#include "platform/audio/internal/SoundDefinition.h"
#include "platform/audio/internal/Synthesiser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace br {
namespace {

using nlohmann::json;

// A failed parse is recorded but does not stop the test: the caller gets a default definition and
// carries on. The fatal ASSERT macros cannot be used here, because they return no value and this
// function must return one.
SoundDefinition ParseOrDie(const json& j) {
    std::vector<DefinitionError> errors;
    auto def = ParseSoundDefinition(j, errors);
    EXPECT_TRUE(def.has_value());
    for (const auto& e : errors) ADD_FAILURE() << e.pointer << ": " << e.reason;
    return def ? *def : SoundDefinition{};
}

float Peak(const AudioClip& c) {
    float p = 0.0f;
    for (float s : c.samples) p = std::max(p, std::fabs(s));
    return p;
}

// Counts upward zero crossings in [from, to) seconds: the pitch in Hz over that window.
float MeasuredPitch(const AudioClip& c, float from, float to) {
    // Seconds are turned straight into sample indexes with no factor for channels, so the result
    // holds for mono clips only.
    const auto a = static_cast<std::size_t>(from * kAudioSampleRate);
    const auto b = static_cast<std::size_t>(to * kAudioSampleRate);
    int crossings = 0;
    // Starts one past the window's first sample because each step looks back at the one before.
    // The window must lie inside the clip, as the indexes are not checked.
    for (std::size_t i = a + 1; i < b; ++i)
        if (c.samples[i - 1] < 0.0f && c.samples[i] >= 0.0f) ++crossings;
    // One crossing more or less shifts the result by 1 / (to - from): 10 Hz for a window of 0.1 s,
    // 2 Hz for one of 0.5 s. Tolerances in the tests have to allow for that.
    return static_cast<float>(crossings) / (to - from);
}

TEST(Synthesiser, RendersTheAuthoredLengthPitchAndGain) {
    // Zero attack and release keep the tone at full level from end to end, so the peak shows the
    // gain alone.
    const auto def = ParseOrDie(json::parse(R"({ "gain": 0.5, "voices": [
        { "wave": "sine", "frequency": 441, "duration": 0.5, "envelope": { "attack": 0, "release": 0 } } ] })"));
    const AudioClip clip = RenderSound(def, "tone");
    EXPECT_EQ(clip.name, "tone");
    EXPECT_EQ(clip.channels, 1);
    EXPECT_NEAR(clip.duration(), 0.5, 1.0 / kAudioSampleRate);
    // Half a second of 441 Hz holds 220.5 periods, so 220 or 221 crossings are counted, giving 440
    // or 442 Hz.
    EXPECT_NEAR(MeasuredPitch(clip, 0.0f, 0.5f), 441.0f, 3.0f);
    EXPECT_NEAR(Peak(clip), 0.5f, 0.01f);
}

TEST(Synthesiser, PitchSlidesFromTheStartFrequencyToTheEnd) {
    const auto def = ParseOrDie(json::parse(R"({ "voices": [
        { "wave": "square", "frequency": 200, "slideTo": 800, "slide": "linear", "duration": 1.0 } ] })"));
    const AudioClip clip = RenderSound(def, "slide");
    // The expected value is the mean pitch of the window, which is the pitch at its middle: 200 +
    // 600 * 0.05 = 230 Hz here and 200 + 600 * 0.95 = 770 Hz below.
    EXPECT_NEAR(MeasuredPitch(clip, 0.0f, 0.1f), 230.0f, 15.0f);
    EXPECT_NEAR(MeasuredPitch(clip, 0.9f, 1.0f), 770.0f, 15.0f);
}

TEST(Synthesiser, EnvelopeStartsAndEndsSilentAndHoldsTheSustainLevel) {
    // A square wave stays at its full level between flips, so a window's peak reads the envelope
    // directly. The level reaches 1 at 0.1 s and has fallen to 0.25 by 0.2 s; the window from 0.3
    // s to 0.7 s keeps clear of the decay and the release.
    const auto def = ParseOrDie(json::parse(R"({ "voices": [ { "wave": "square", "frequency": 100, "duration": 1.0,
        "envelope": { "attack": 0.1, "decay": 0.1, "sustain": 0.25, "release": 0.2 } } ] })"));
    const AudioClip clip = RenderSound(def, "env");
    const auto windowPeak = [&](float from, float to) {
        float p = 0.0f;
        for (auto i = static_cast<std::size_t>(from * kAudioSampleRate); i < static_cast<std::size_t>(to * kAudioSampleRate); ++i)
            p = std::max(p, std::fabs(clip.samples[i]));
        return p;
    };
    EXPECT_LT(std::fabs(clip.samples[0]), 0.01f);
    EXPECT_NEAR(windowPeak(0.09f, 0.11f), 1.0f, 0.05f);
    EXPECT_NEAR(windowPeak(0.3f, 0.7f), 0.25f, 0.02f);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
}

TEST(Synthesiser, LowPassFilterQuietensHighNotesMoreThanLowOnes) {
    const auto render = [](int frequency) {
        json j = json::parse(R"({ "voices": [ { "wave": "sine", "duration": 0.3,
            "filter": { "type": "lowpass", "cutoff": 500 } } ] })");
        // The frequency is added before parsing because a sine voice without one is rejected.
        j["voices"][0]["frequency"] = frequency;
        return Peak(RenderSound(ParseOrDie(j), "f"));
    };
    EXPECT_GT(render(100), 0.9f);
    // The tone is ten times the cutoff. A first-order filter would still let about a tenth of it
    // through, so this bound calls for a steeper slope.
    EXPECT_LT(render(5000), 0.05f);
}

TEST(Synthesiser, NoiseIsTheSameOnEveryRenderAndDiffersBySeed) {
    json j = json::parse(R"({ "voices": [ { "wave": "noise", "duration": 0.05 } ] })");
    const AudioClip a = RenderSound(ParseOrDie(j), "n");
    const AudioClip b = RenderSound(ParseOrDie(j), "n");
    // Compares every sample exactly. The two clips come from separate parses and renders, so noise
    // state carried over from one render to the next would show up here.
    EXPECT_EQ(a.samples, b.samples);
    j["voices"][0]["seed"] = 7;
    EXPECT_NE(RenderSound(ParseOrDie(j), "n").samples, a.samples);
    EXPECT_GT(Peak(a), 0.5f);
}

TEST(Synthesiser, StereoSoundsPanTheirVoices) {
    const auto def = ParseOrDie(json::parse(R"({ "stereo": true, "voices": [
        { "wave": "sine", "frequency": 300, "duration": 0.1, "pan": -1 } ] })"));
    const AudioClip clip = RenderSound(def, "left");
    ASSERT_EQ(clip.channels, 2);
    float left = 0.0f, right = 0.0f;
    for (std::size_t i = 0; i < clip.frameCount(); ++i) {
        // Samples are interleaved, left then right, so frame i sits at 2 * i and 2 * i + 1, and
        // the loop runs over frames, not samples.
        left = std::max(left, std::fabs(clip.samples[2 * i]));
        right = std::max(right, std::fabs(clip.samples[2 * i + 1]));
    }
    EXPECT_GT(left, 0.9f);
    // Exactly zero, not merely close: a voice panned fully left must add nothing at all to the
    // right channel.
    EXPECT_EQ(right, 0.0f);
}

// One faulty definition and its expected first error. The pointer must match in full, while
// reasonPart only has to occur somewhere in the reason, so the wording can change around it.
struct BadSound {
    const char* what;
    const char* json;
    const char* pointer;
    const char* reasonPart;
};

TEST(SoundDefinition, ReportsEachProblemWithItsPointer) {
    // A wrong value is reported at the field itself, but a missing one at the object that lacks
    // it: no frequency gives "/voices/0", and no voices gives the empty pointer, which is the
    // root. In a JSON pointer '~' is written "~0" and '/' is written "~1", so "vol/ume~" becomes
    // "vol~1ume~0".
    const BadSound cases[] = {
        {"no voices", R"({ "gain": 1 })", "", "voices"},
        {"empty voices", R"({ "voices": [] })", "/voices", "non-empty"},
        {"unknown wave", R"({ "voices": [ { "wave": "organ", "frequency": 1, "duration": 1 } ] })", "/voices/0/wave", "organ"},
        {"missing frequency", R"({ "voices": [ { "wave": "sine", "duration": 1 } ] })", "/voices/0", "frequency"},
        {"string for a number", R"({ "voices": [ { "wave": "sine", "frequency": "high", "duration": 1 } ] })",
         "/voices/0/frequency", "number"},
        {"zero duration", R"({ "voices": [ { "wave": "sine", "frequency": 9, "duration": 0 } ] })", "/voices/0/duration", "0 s"},
        {"sustain above 1", R"({ "voices": [ { "wave": "sine", "frequency": 9, "duration": 1, "envelope": { "sustain": 2 } } ] })",
         "/voices/0/envelope/sustain", "range"},
        {"filter without type", R"({ "voices": [ { "wave": "saw", "frequency": 9, "duration": 1, "filter": { "cutoff": 100 } } ] })",
         "/voices/0/filter", "type"},
        {"unknown field", R"({ "voices": [ { "wave": "sine", "frequency": 9, "duration": 1, "volume": 1 } ] })",
         "/voices/0/volume", "unknown field \"volume\" (fields: wave, frequency, slideTo"},
        {"a field named with '~' and '/'", R"({ "voices": [ { "wave": "sine", "frequency": 9, "duration": 1, "vol/ume~": 1 } ] })",
         "/voices/0/vol~1ume~0", "unknown field"},
        {"not an object", R"([1, 2])", "", "object"},
    };
    for (const BadSound& c : cases) {
        std::vector<DefinitionError> errors;
        EXPECT_FALSE(ParseSoundDefinition(json::parse(c.json), errors).has_value()) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        // Only the first error is compared; a case may produce more.
        EXPECT_EQ(errors[0].pointer, c.pointer) << c.what;
        EXPECT_NE(errors[0].reason.find(c.reasonPart), std::string::npos) << c.what << ": " << errors[0].reason;
    }
}

TEST(SoundDefinition, ReportsEveryBadVoiceInOnePass) {
    std::vector<DefinitionError> errors;
    const auto j = json::parse(R"({ "voices": [ { "wave": "sine", "frequency": -5, "duration": 1 },
                                                 { "wave": "sine", "frequency": 5, "duration": 1 },
                                                 { "wave": "sqare", "frequency": 5, "duration": 1 } ] })");
    // The third argument is put in front of every pointer, so a sound nested in a larger document
    // is reported at its place there.
    EXPECT_FALSE(ParseSoundDefinition(j, errors, "/instruments/lead").has_value());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].pointer, "/instruments/lead/voices/0/frequency");
    // The index counts the valid voice in between, so it is the position in the JSON array.
    EXPECT_EQ(errors[1].pointer, "/instruments/lead/voices/2/wave");
}

TEST(MusicDefinition, NoteNamesGiveEqualTemperedFrequencies) {
    EXPECT_NEAR(*NoteFrequency("A4"), 440.0f, 0.01f);
    EXPECT_NEAR(*NoteFrequency("A3"), 220.0f, 0.01f);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.63 Hz.
    EXPECT_NEAR(*NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(*NoteFrequency("C#4"), *NoteFrequency("Db4"), 0.001f);
    EXPECT_FALSE(NoteFrequency("H2").has_value());
    // The octave is required, and in the next case one of two digits is refused.
    EXPECT_FALSE(NoteFrequency("C").has_value());
    EXPECT_FALSE(NoteFrequency("C10").has_value());
}

// The smallest valid track, which the tests below alter. A step lasts 60 / (120 * 2) = 0.25 s. A
// note lists its step and name, then optionally its length in steps and its velocity; the first
// note gives no length and rings for the voice's own 0.05 s.
json SimpleTrack() {
    return json::parse(R"({ "tempo": 120, "stepsPerBeat": 2, "steps": 4, "stereo": false,
        "instruments": { "beep": { "voices": [ { "wave": "square", "frequency": 440, "duration": 0.05,
                                                  "envelope": { "attack": 0, "release": 0 } } ] } },
        "tracks": [ { "instrument": "beep", "notes": [ [0, "A4"], [2, "A5", 0, 0.5] ] } ] })");
}

TEST(MusicDefinition, RendersTheLoopWithNotesAtTheirSteps) {
    std::vector<DefinitionError> errors;
    const auto def = ParseMusicDefinition(SimpleTrack(), errors);
    ASSERT_TRUE(def) << (errors.empty() ? "" : errors[0].pointer + ": " + errors[0].reason);
    const AudioClip clip = RenderMusic(*def, "loop");
    // 4 steps of a quarter second: one second; notes at 0 s and 0.5 s, silence between.
    EXPECT_NEAR(clip.duration(), 1.0, 1e-6);
    const auto peak = [&](float from, float to) {
        float p = 0.0f;
        for (auto i = static_cast<std::size_t>(from * kAudioSampleRate); i < static_cast<std::size_t>(to * kAudioSampleRate); ++i)
            p = std::max(p, std::fabs(clip.samples[i]));
        return p;
    };
    EXPECT_NEAR(peak(0.0f, 0.05f), 1.0f, 0.1f);
    // Exact silence is expected, so the window leaves 10 ms clear after the first note and before
    // the second.
    EXPECT_EQ(peak(0.06f, 0.49f), 0.0f);
    EXPECT_NEAR(peak(0.5f, 0.55f), 0.5f, 0.06f) << "velocity scales the note";
    // The window of 0.05 s resolves pitch in steps of 20 Hz, so the tolerance is two crossings
    // around the expected 44.
    EXPECT_NEAR(MeasuredPitch(clip, 0.5f, 0.55f), 880.0f, 40.0f) << "A5 plays the A4 instrument an octave up";
}

TEST(MusicDefinition, NotesRingingPastTheLoopEndWrapToItsStart) {
    json j = SimpleTrack();
    // The note starts at 0.75 s and lasts 0.5 s, so its last 0.25 s falls past the end of the
    // one-second loop. It replaces the note at step 0, leaving the wrapped tail as the only sound
    // at the start.
    j["tracks"][0]["notes"] = json::parse(R"([ [3, "A4", 2] ])"); // two steps from the last step
    std::vector<DefinitionError> errors;
    const AudioClip clip = RenderMusic(*ParseMusicDefinition(j, errors), "wrap");
    float head = 0.0f;
    for (std::size_t i = 0; i < kAudioSampleRate / 8; ++i) head = std::max(head, std::fabs(clip.samples[i]));
    EXPECT_GT(head, 0.5f);
}

TEST(MusicDefinition, PatternsRepeatOverTheLoop) {
    json j = SimpleTrack();
    j["steps"] = 8;
    // A track with both notes and a pattern is rejected, so the notes have to go first.
    j["tracks"][0].erase("notes");
    j["tracks"][0]["pattern"] = "x.o.";
    std::vector<DefinitionError> errors;
    const auto def = ParseMusicDefinition(j, errors);
    ASSERT_TRUE(def);
    const auto& notes = def->tracks[0].notes;
    // Four characters over eight steps play twice. Each pass has a note at 0 and 2, giving steps
    // 0, 2, 4 and 6; 'o' is the softer one.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[1].step, 2);
    EXPECT_FLOAT_EQ(notes[1].velocity, 0.6f);
    EXPECT_EQ(notes[3].step, 6);

    j["tracks"][0]["pattern"] = "x-x-";
    errors.clear();
    EXPECT_FALSE(ParseMusicDefinition(j, errors).has_value());
    // The pattern has two bad characters but gives one error, which points at the whole string.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].pointer, "/tracks/0/pattern");
}

TEST(MusicDefinition, ReportsBadTracksAndInstrumentsWithPointers) {
    // Each case writes value at path in a fresh track. The expected pointer is shorter than the
    // path when the fault lies in how fields combine: step 4 is a valid number but lies outside a
    // loop of steps 0 to 3, so the whole note is named.
    const struct {
        const char* what;
        const char* path;
        json value;
        const char* pointer;
    } cases[] = {
        {"unknown instrument", "/tracks/0/instrument", "drum", "/tracks/0/instrument"},
        {"note outside the loop", "/tracks/0/notes/1/0", 4, "/tracks/0/notes/1"},
        {"bad note name", "/tracks/0/notes/0/1", "Q4", "/tracks/0/notes/0/1"},
        {"bad instrument voice", "/instruments/beep/voices/0/wave", "buzz", "/instruments/beep/voices/0/wave"},
        {"tempo out of range", "/tempo", 0, "/tempo"},
        {"note longer than the loop", "/tracks/0/notes/0/2", 5, "/tracks/0/notes/0"},
        {"loop too long to render", "/steps", 4096, "/steps"},
        {"notes and a pattern", "/tracks/0/pattern", "x...", "/tracks/0"},
    };
    for (const auto& c : cases) {
        json j = SimpleTrack();
        // Indexing by pointer also creates what is not there yet, which is how the first note
        // gains a length and the track gains a pattern.
        j[json::json_pointer(c.path)] = c.value;
        std::vector<DefinitionError> errors;
        EXPECT_FALSE(ParseMusicDefinition(j, errors).has_value()) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors[0].pointer, c.pointer) << c.what << ": " << errors[0].reason;
    }
}

} // namespace
} // namespace br

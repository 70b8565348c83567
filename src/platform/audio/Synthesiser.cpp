/*
 * Sound definitions are rendered to samples by adding their voices into one float buffer.
 * RenderSoundInto calls RenderVoice for each voice, which runs oscillator, filter, envelope and
 * pan sample by sample. RenderSound allocates a clip of the right length for a single sound, while
 * RenderMusic supplies its own buffer and options for each note. Output is added to what the
 * buffer holds, so callers must start from zeroed samples. Nothing here limits the level.
 */
#include "platform/audio/internal/Synthesiser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace br {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Rounds off the steps of square and saw waves over one sample, which removes most of the
// aliasing that makes naive versions of them sound harsh at high pitches.
float PolyBlep(float t, float dt) {
    // `t` is the phase in [0, 1) and `dt` its advance per sample. The result goes from -1 at t = 0
    // up to 0 at t = dt, and approaches +1 just below t = 1. A square wave at phase 0 thus becomes
    // 1 - 1 = 0, the middle of its jump. With dt = 0 neither branch is taken, so nothing divides
    // by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Only the coefficients change and the sample history stays, so a sweep can call this in
    // mid-sound without restarting the filter.
    void Set(FilterType type, float cutoff, float q) {
        // The upper limit stays below half the sample rate. Beyond that the sine turns negative
        // and the filter would become unstable.
        const float fc = std::clamp(cutoff, 10.0f, 0.45f * kAudioSampleRate);
        const float w0 = kTwoPi * fc / kAudioSampleRate;
        const float c = std::cos(w0);
        const float alpha = std::sin(w0) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        if (type == FilterType::LowPass) {
            b0 = (1.0f - c) * 0.5f / a0;
            b1 = (1.0f - c) / a0;
            b2 = b0;
        } else {
            b0 = (1.0f + c) * 0.5f / a0;
            b1 = -(1.0f + c) / a0;
            b2 = b0;
        }
        a1 = -2.0f * c / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float Process(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The release lies inside the duration, not after it. With attack 0.1, decay 0.1, sustain 0.5,
// release 0.2 and duration 1, the level is 0.5 at t = 0.05, 0.75 at 0.15 and 0.25 at 0.9. A zero
// attack or decay makes its condition false, which also avoids the division.
float EnvelopeAt(const Envelope& e, float t, float duration) {
    float level;
    if (t < e.attack) level = t / e.attack;
    else if (t < e.attack + e.decay) level = 1.0f - (1.0f - e.sustain) * (t - e.attack) / e.decay;
    else level = e.sustain;
    if (e.release > 0.0f) level *= std::clamp((duration - t) / e.release, 0.0f, 1.0f);
    return level;
}

// Halfway from 400 to 100 the exponential curve gives 200 and the linear one 250. A ratio needs
// two positive ends, so a noise slide to or from 0 falls back to linear.
float Slide(float from, float to, SlideCurve curve, float p) {
    if (from == to) return from;
    if (curve == SlideCurve::Exponential && from > 0.0f && to > 0.0f) return from * std::pow(to / from, p);
    return from + (to - from) * p;
}

void RenderVoice(const VoiceDef& v, const RenderOptions& o, float gain, std::vector<float>& out, int channels,
                 std::size_t offset, bool wrap) {
    // The slide and the filter sweep run over this duration, so a note length stretches or
    // squeezes them as well.
    const float duration = o.noteLength > 0.0f ? o.noteLength : v.duration;
    const std::size_t frames = static_cast<std::size_t>(std::ceil(duration * kAudioSampleRate));
    const std::size_t width = static_cast<std::size_t>(channels);
    const std::size_t total = out.size() / width;
    if (total == 0) return;
    const std::size_t first = offset + static_cast<std::size_t>(std::lround(v.start * kAudioSampleRate));

    float left = 1.0f, right = 1.0f;
    if (channels == 2) {
        // Linear pan with both sides at full level in the middle: centred layers keep their loudness.
        const float pan = std::clamp(v.pan + o.pan, -1.0f, 1.0f);
        // A pan of 0.5 leaves the right side at 1 and lowers the left to 0.5.
        left = std::min(1.0f, 1.0f - pan);
        right = std::min(1.0f, 1.0f + pan);
    }

    const float f0 = v.frequency * o.pitchRatio;
    const float f1 = v.slideTo * o.pitchRatio;
    Biquad filter;
    const bool filtered = v.filter.type != FilterType::None;
    const bool sweeping = filtered && v.filter.cutoff != v.filter.cutoffEnd;
    if (filtered) filter.Set(v.filter.type, v.filter.cutoff, v.filter.resonance);

    float phase = 0.0f;
    // The xorshift steps below turn 0 into 0 for ever, so the state must start non-zero.
    std::uint32_t noise = v.seed == 0 ? 1u : v.seed;
    float held = 0.0f;
    float holdPhase = 1.0f; // draws at the first sample
    const float inv = 1.0f / kAudioSampleRate;
    const float amp = v.gain * gain;

    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) * inv;
        const float p = frames > 1 ? static_cast<float>(i) / static_cast<float>(frames - 1) : 0.0f;
        const float freq = Slide(f0, f1, v.slide, p);
        // The cap keeps PolyBlep's two correction zones from overlapping. The phase itself still
        // advances by the full frequency.
        const float dt = std::min(freq * inv, 0.5f);
        float s = 0.0f;
        switch (v.wave) {
            case Waveform::Sine: s = std::sin(kTwoPi * phase); break;
            case Waveform::Saw: s = 2.0f * phase - 1.0f - PolyBlep(phase, dt); break;
            case Waveform::Square: {
                s = phase < v.duty ? 1.0f : -1.0f;
                s += PolyBlep(phase, dt);
                // Measures the phase from the falling edge, so the same correction can be
                // subtracted there: with duty 0.25, phase 0.25 becomes 1.0 and wraps to 0.
                float shifted = phase + 1.0f - v.duty;
                if (shifted >= 1.0f) shifted -= 1.0f;
                s -= PolyBlep(shifted, dt);
                break;
            }
            case Waveform::Triangle: s = 1.0f - 4.0f * std::fabs(phase - 0.5f); break;
            case Waveform::Noise: {
                // The frequency sets how often a new random value is drawn. At a quarter of the
                // sample rate the phase grows by 0.25, so after the first draws a value holds for
                // four samples.
                holdPhase += freq > 0.0f ? freq * inv : 1.0f;
                if (holdPhase >= 1.0f) {
                    holdPhase -= std::floor(holdPhase);
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    held = static_cast<float>(noise) / 2147483648.0f - 1.0f;
                }
                s = held;
                break;
            }
        }
        phase += freq * inv;
        phase -= std::floor(phase);

        if (filtered) {
            // Set computes a sine and a cosine, so a sweep refreshes the coefficients only every
            // 16 samples.
            if (sweeping && (i & 15u) == 0)
                filter.Set(v.filter.type, Slide(v.filter.cutoff, v.filter.cutoffEnd, SlideCurve::Exponential, p),
                           v.filter.resonance);
            s = filter.Process(s);
        }
        s *= amp * EnvelopeAt(v.envelope, t, duration);

        std::size_t frame = first + i;
        if (frame >= total) {
            // Frames only increase, so once past the end without wrapping, nothing later can fit.
            if (!wrap) break;
            frame %= total;
        }
        if (channels == 2) {
            out[2 * frame] += s * left;
            out[2 * frame + 1] += s * right;
        } else {
            out[frame] += s;
        }
    }
}

} // namespace

void RenderSoundInto(const SoundDefinition& def, const RenderOptions& options, std::vector<float>& out, int channels,
                     std::size_t offset, bool wrap) {
    for (const VoiceDef& v : def.voices) RenderVoice(v, options, def.gain * options.gain, out, channels, offset, wrap);
}

AudioClip RenderSound(const SoundDefinition& def, const std::string& name) {
    AudioClip clip;
    clip.name = name;
    clip.channels = def.stereo ? 2 : 1;
    // Start and duration are rounded separately in RenderVoice, so a voice may reach a frame past
    // this length. Without wrapping, that frame is dropped.
    const std::size_t frames = static_cast<std::size_t>(std::ceil(def.Length() * kAudioSampleRate));
    clip.samples.assign(frames * static_cast<std::size_t>(clip.channels), 0.0f);
    RenderSoundInto(def, RenderOptions{}, clip.samples, clip.channels, 0, false);
    return clip;
}

} // namespace br

#include "audio/mixer.h"

#include <cmath>

enum { GLIDE_FADE_FRAMES = WAV_RATE * 40 / 1000 };

// A car closes 1/32 of its gap every 10 ms: per sample (at 22050 Hz) that
// is the 220.5th root of 31/32.
static const double speedKeptPerFrame = 0.9998560253389764;

static MixerVoice& freeVoice(Mixer& mixer)
{
    MixerVoice* oldest = &mixer.voices[0];
    for (MixerVoice& v : mixer.voices) {
        if (v.clip == nullptr)
            return v;
        if (v.started - oldest->started > 0x80000000u) // started before `oldest`, across a wrap too
            oldest = &v;
    }
    return *oldest;
}

static void start(Mixer& mixer, const SoundClip& clip, float gain, int glide, int frames)
{
    if (mixer.muted || clip.length == 0)
        return;
    MixerVoice& v = freeVoice(mixer);
    v.clip = &clip;
    v.position = 0;
    v.gain = gain;
    v.glide = glide;
    v.framesLeft = frames;
    v.speed = 1;
    v.started = mixer.startCount++;
}

void mixerPlay(Mixer& mixer, const SoundClip& clip, float gain)
{
    start(mixer, clip, gain, 0, 0);
}

void mixerPlayGlide(Mixer& mixer, const SoundClip& clip, int frames)
{
    if (frames > 0)
        start(mixer, clip, 1, 1, frames);
}

void mixerMute(Mixer& mixer, int muted)
{
    mixer.muted = muted;
    if (muted)
        for (MixerVoice& v : mixer.voices)
            v.clip = nullptr;
}

int mixerBusy(const Mixer& mixer)
{
    for (const MixerVoice& v : mixer.voices)
        if (v.clip != nullptr)
            return 1;
    return 0;
}

float softLimit(float x)
{
    const float knee = 0.75f;
    float size = std::fabs(x);
    if (size <= knee)
        return x;
    // Slope 1 at the knee, then ever flatter: the rest of the way to full
    // scale is approached, never reached.
    float over = size - knee;
    float room = 1 - knee;
    float bent = knee + room * over / (over + room);
    return x < 0 ? -bent : bent;
}

// One sample of a one-shot voice, or 0 once it has ended (and then frees it).
static float oneShotSample(MixerVoice& v)
{
    int i = static_cast<int>(v.position);
    if (i >= v.clip->length) {
        v.clip = nullptr;
        return 0;
    }
    v.position += 1;
    return v.clip->samples[i] * v.gain;
}

// One sample of a glide: the loop read at the car's pitch, between two
// recorded samples where the pitch falls between them.
static float glideSample(MixerVoice& v)
{
    if (v.framesLeft <= 0) {
        v.clip = nullptr;
        return 0;
    }
    const short* s = v.clip->samples;
    const int n = v.clip->length;
    int i = static_cast<int>(v.position);
    float between = static_cast<float>(v.position - i);
    float here = s[i];
    float next = s[i + 1 < n ? i + 1 : 0];
    float level = std::sqrt(v.speed) * v.gain;
    if (v.framesLeft < GLIDE_FADE_FRAMES)
        level *= static_cast<float>(v.framesLeft) / GLIDE_FADE_FRAMES;

    v.position += 0.7 + 0.3 * v.speed;
    if (v.position >= n)
        v.position -= n;
    v.speed = static_cast<float>(v.speed * speedKeptPerFrame);
    v.framesLeft--;
    return (here + (next - here) * between) * level;
}

void mixerRender(Mixer& mixer, short* out, int frames)
{
    for (int f = 0; f < frames; f++) {
        float sum = 0;
        if (!mixer.muted)
            for (MixerVoice& v : mixer.voices)
                if (v.clip != nullptr)
                    sum += v.glide ? glideSample(v) : oneShotSample(v);
        long sample = std::lround(softLimit(sum / 32768.0f) * 32768.0f);
        out[f] = static_cast<short>(sample > 32767 ? 32767 : sample);
    }
}

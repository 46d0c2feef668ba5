// The mixer: what comes out for the voices started, and that it never
// leaves the 16-bit range however many sound at once.
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A clip of these samples, freed at the end of the scope.
struct Clip {
    SoundClip clip{};
    explicit Clip(const std::vector<short>& samples)
    {
        clip.samples = static_cast<short*>(std::malloc(samples.size() * sizeof(short)));
        std::memcpy(clip.samples, samples.data(), samples.size() * sizeof(short));
        clip.length = static_cast<int>(samples.size());
    }
    ~Clip() { clearSoundClip(clip); }
    operator const SoundClip&() const { return clip; }
};

std::vector<short> render(Mixer& m, int frames)
{
    std::vector<short> out(frames, 12345);
    mixerRender(m, out.data(), frames);
    return out;
}

int busyVoices(const Mixer& m)
{
    int n = 0;
    for (const MixerVoice& v : m.voices)
        n += v.clip != nullptr;
    return n;
}

TEST(Mixer, ASoundPlaysOnceAsRecordedThenTheVoiceIsFree)
{
    Mixer m{};
    EXPECT_EQ(render(m, 3), (std::vector<short>{ 0, 0, 0 }));
    Clip c({ 0, 1000, -1000, 20000, -20000 });
    mixerPlay(m, c, 1.0f);
    EXPECT_EQ(render(m, 3), (std::vector<short>{ 0, 1000, -1000 }));
    EXPECT_EQ(mixerBusy(m), 1);
    EXPECT_EQ(render(m, 4), (std::vector<short>{ 20000, -20000, 0, 0 }));
    EXPECT_EQ(busyVoices(m), 0);
    EXPECT_EQ(mixerBusy(m), 0);

    // Two at once add up; a gain scales.
    Clip d({ 100, 100 });
    mixerPlay(m, c, 0.5f);
    mixerPlay(m, d, 1.0f);
    EXPECT_EQ(render(m, 3), (std::vector<short>{ 100, 600, -500 }));
}

TEST(Mixer, TheSumBendsTowardFullScaleAndNeverPastIt)
{
    EXPECT_EQ(softLimit(0.5f), 0.5f);
    EXPECT_EQ(softLimit(-0.75f), -0.75f);
    float last = -2;
    for (float x = -8; x <= 8; x += 0.01f) {
        float y = softLimit(x);
        EXPECT_LT(std::fabs(y), 1.0f) << x;
        EXPECT_GT(y, last) << x; // rising: louder stays louder
        last = y;
    }

    // Eight voices at full scale, both ways.
    for (short full : { short(32767), short(-32768) }) {
        Mixer m{};
        Clip c(std::vector<short>(64, full));
        for (int k = 0; k < MIXER_VOICES; k++)
            mixerPlay(m, c, 1.0f);
        for (short s : render(m, 64)) {
            EXPECT_GT(std::abs(s), 32000);
            EXPECT_EQ(s > 0, full > 0); // no wrap to the other side
        }
    }
}

TEST(Mixer, ANinthSoundTakesTheVoiceStartedFirst)
{
    Mixer m{};
    std::vector<std::unique_ptr<Clip>> clips;
    for (int k = 0; k <= MIXER_VOICES; k++)
        clips.emplace_back(new Clip(std::vector<short>(4, static_cast<short>(100 * (k + 1)))));
    for (const auto& c : clips)
        mixerPlay(m, *c, 1.0f);
    EXPECT_EQ(busyVoices(m), MIXER_VOICES);
    // 200 + 300 + ... + 900: all but the first.
    EXPECT_EQ(render(m, 1)[0], 4400);
}

TEST(Mixer, MutedItPlaysSilenceAndStartsNothing)
{
    Mixer m{};
    Clip c(std::vector<short>(100, 5000));
    mixerPlay(m, c, 1.0f);
    mixerPlayGlide(m, c, 100);
    mixerMute(m, 1);
    mixerPlay(m, c, 1.0f);
    for (short s : render(m, 50))
        EXPECT_EQ(s, 0);
    // Unmuted, what was cut off does not come back; new sounds play.
    mixerMute(m, 0);
    EXPECT_EQ(render(m, 1)[0], 0);
    mixerPlay(m, c, 1.0f);
    EXPECT_EQ(render(m, 1)[0], 5000);
}

TEST(Mixer, AGlideLastsItsFramesSlowingAndFadesOutAtTheEnd)
{
    Mixer m{};
    // A steady loop shows the loudness; a short one is read round and round.
    Clip c(std::vector<short>(37, 10000));
    const int frames = WAV_RATE; // a one-second glide
    mixerPlayGlide(m, c, frames);
    std::vector<short> out = render(m, frames + 10);
    EXPECT_EQ(out[0], 10000);
    for (int f = 1; f < frames; f++)
        ASSERT_LE(out[f], out[f - 1]) << "frame " << f; // slowing down, never louder
    // After 100 ms the car has 0.968^10 of its speed; loudness follows its
    // square root.
    EXPECT_NEAR(out[WAV_RATE / 10], 10000 * std::sqrt(std::pow(31.0 / 32.0, 10.0)), 20);
    EXPECT_GT(out[frames - WAV_RATE / 20], 0); // still heard 50 ms before its end
    EXPECT_LE(out[frames - 1], 5);             // faded out: no click where it stops
    for (int f = frames; f < frames + 10; f++)
        EXPECT_EQ(out[f], 0);
    EXPECT_EQ(busyVoices(m), 0);

    mixerPlayGlide(m, c, 0); // no glide, no voice
    EXPECT_EQ(busyVoices(m), 0);
}

} // namespace

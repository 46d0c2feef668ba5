// The eight sounds of the game (sounds.h), each from the building blocks
// of sound_synth.h with a noise seed of its own.
#include "sound_synth.h"
#include "sounds.h"

namespace {

const double PI = 3.14159265358979323846;

// Pitches in hertz, equal temperament from A4 = 440 Hz.
double note(int semitonesFromA4)
{
    return 440 * twoTo(semitonesFromA4 / 12.0);
}
const int C5 = 3, E5 = 7, G5 = 10, C6 = 15, G4 = -2, E4 = -5, A4 = 0, E6 = 19, B5 = 14;

Wave button()
{
    Wave w = bellTone(1600, { { 1, 1, 0.012 }, { 2.01, 0.35, 0.006 }, { 3.2, 0.15, 0.004 } }, 0.05, 0.0008);
    // The first two milliseconds carry a little bright noise: the tick.
    Noise noise{ 0x0B0770E1u };
    OnePole bright = OnePole::highPass(3000);
    const int burst = samplesFor(0.002);
    for (int i = 0; i < burst; i++) {
        double in = i < 4 ? i / 4.0 : 1;
        w[i] += 0.4 * bright.highPassStep(noise.next()) * in * (1 - static_cast<double>(i) / burst);
    }
    return w;
}

Wave card()
{
    // Noise through a band that sweeps up as the card leaves the deck,
    // over a soft low thump.
    const int n = samplesFor(0.12);
    Wave w(n, 0.0);
    Noise noise{ 0xCA4D0002u };
    BandPass band;
    const int attack = samplesFor(0.004);
    const double fall = expOf(-1.0 / (0.03 * SOUND_RATE));
    double level = 1;
    for (int i = 0; i < n; i++) {
        double t = static_cast<double>(i) / n;
        double centre = 1200 + 2000 * t;
        double envelope = i < attack ? static_cast<double>(i) / attack : level;
        if (i >= attack)
            level *= fall;
        w[i] = envelope * band.step(noise.next(), centre, 0.9);
    }
    mixInto(w, bellTone(180, { { 1, 1, 0.02 } }, 0.12, 0.002), 0, 0.5);
    return w;
}

Wave glide()
{
    // An engine that loops without a seam: every partial is a whole number
    // of cycles in the loop (112.5 Hz, 196 samples a cycle, 45 cycles), the
    // firing rhythm too (12.5 Hz, 5 cycles), and the noise is filtered
    // round the loop's end back into its start.
    const int cycle = 196;
    const int length = 45 * cycle;
    const int rhythm = 9 * cycle;
    const double base = static_cast<double>(SOUND_RATE) / cycle;
    Wave w(length, 0.0);
    Noise noise{ 0xE4614E03u };
    for (int n = 1; n <= 24; n++) {
        // A formant near 500 Hz gives the hum its growl.
        double d = (n * base - 500) / 300;
        double amplitude = (1 + 1.5 * expOf(-d * d)) / n;
        double offset = PI * (noise.next() + 1);
        for (int i = 0; i < length; i++)
            w[i] += amplitude * sine(2 * PI * n * i / cycle + offset);
    }
    std::vector<double> rumble(2 * length);
    for (double& r : rumble)
        r = noise.next();
    OnePole low = OnePole::lowPass(800);
    for (int i = 0; i < 2 * length; i++) {
        double r = low.lowPassStep(rumble[i]);
        if (i >= length)
            w[i - length] += 0.8 * r;
    }
    for (int i = 0; i < length; i++) {
        double firing = 1 + 0.3 * sine(2 * PI * i / rhythm) + 0.15 * sine(4 * PI * i / rhythm + 1);
        w[i] *= firing;
    }
    return w;
}

const std::vector<Partial> chime = { { 1, 1, 0.25 }, { 2, 0.35, 0.12 }, { 3, 0.12, 0.08 }, { 4.2, 0.06, 0.05 } };

Wave lap()
{
    Wave w;
    mixInto(w, bellTone(note(B5), chime, 0.44, 0.003), 0);
    mixInto(w, bellTone(note(E6), chime, 0.44, 0.003), samplesFor(0.11));
    return w;
}

Wave fillUp()
{
    const std::vector<Partial> glass = { { 1, 1, 0.22 }, { 2, 0.25, 0.12 }, { 3, 0.12, 0.07 }, { 4.02, 0.05, 0.04 } };
    Wave w;
    const int notes[] = { C5, E5, G5, C6 };
    for (int k = 0; k < 4; k++)
        mixInto(w, bellTone(note(notes[k]), glass, k == 3 ? 0.54 : 0.3, 0.004), samplesFor(0.07 * k));
    return w;
}

Wave pass()
{
    const std::vector<Partial> soft = { { 1, 1, 0.09 }, { 2, 0.3, 0.05 }, { 3, 0.08, 0.03 } };
    Wave w;
    mixInto(w, bellTone(note(A4), soft, 0.25, 0.004), 0);
    mixInto(w, bellTone(note(E4), soft, 0.27, 0.004), samplesFor(0.13));
    return w;
}

// A horn: harmonics 1/n, brighter as it sounds (`bright` from its start
// to its middle, then back to its start value: a plunger's wah when they
// differ), a vibrato of `vibrato` (a share of the pitch) growing in over
// 0.2 s, a 25 ms attack and a 60 ms release.
Wave horn(double hertz, double seconds, double vibrato, double dull, double bright)
{
    const int n = samplesFor(seconds);
    Wave w(n, 0.0);
    const int attack = samplesFor(0.025);
    const int release = samplesFor(0.06);
    double phase = 0;
    for (int i = 0; i < n; i++) {
        double t = static_cast<double>(i) / SOUND_RATE;
        double grow = t < 0.2 ? t / 0.2 : 1;
        double pitch = hertz * (1 + vibrato * grow * sine(2 * PI * 5.5 * t));
        double half = static_cast<double>(i) / n;
        double swell = half < 0.5 ? 2 * half : 2 - 2 * half;
        double brightness = dull + (bright - dull) * swell;
        double sum = 0;
        double weight = 1;
        for (int k = 1; k <= 12 && k * hertz < 8000; k++) {
            sum += weight / k * sine(k * phase);
            weight *= brightness;
        }
        double envelope = 1;
        if (i < attack)
            envelope = static_cast<double>(i) / attack;
        if (i > n - release)
            envelope = static_cast<double>(n - i) / release;
        w[i] = envelope * sum;
        phase += 2 * PI * pitch / SOUND_RATE;
        if (phase > 2 * PI)
            phase -= 2 * PI;
    }
    return w;
}

// A crowd: bands of noise at a voice's pitches, each swelling and sinking
// at its own slow pace, the whole rising in `rise` seconds and dying away
// over the rest.
Wave crowd(double seconds, double rise)
{
    const int n = samplesFor(seconds);
    Wave w(n, 0.0);
    Noise noise{ 0xC4EE4005u };
    const double centres[] = { 650, 900, 1250, 1600, 2100, 2700 };
    for (double centre : centres) {
        BandPass band;
        OnePole pace = OnePole::lowPass(4);
        for (int i = 0; i < n; i++) {
            double swing = pace.lowPassStep(noise.next());
            double voice = band.step(noise.next(), centre, 0.5);
            w[i] += voice * (0.3 + 12 * (swing > 0 ? swing : -swing));
        }
    }
    const int up = samplesFor(rise);
    OnePole soft = OnePole::lowPass(3000);
    for (int i = 0; i < n; i++) {
        double envelope = i < up ? static_cast<double>(i) / up : static_cast<double>(n - i) / (n - up);
        w[i] = envelope * soft.lowPassStep(w[i]);
    }
    return w;
}

Wave finish()
{
    Wave w;
    const int notes[] = { G4, C5, E5 };
    for (int k = 0; k < 3; k++)
        mixInto(w, horn(note(notes[k]), 0.14, 0, 0.45, 0.6), samplesFor(0.13 * k));
    mixInto(w, horn(note(G5), 0.85, 0.006, 0.45, 0.65), samplesFor(0.39));
    mixInto(w, crowd(1.15, 0.3), samplesFor(0.3), 0.3);
    return w;
}

Wave nobody()
{
    Wave w;
    const int steps[] = { G4, G4 - 1, G4 - 2 };
    for (int k = 0; k < 3; k++)
        mixInto(w, horn(note(steps[k]), 0.25, 0, 0.2, 0.55), samplesFor(0.27 * k));
    mixInto(w, horn(note(G4 - 3), 0.7, 0.02, 0.2, 0.55), samplesFor(0.81));
    return w;
}

Wave drawSound(int index)
{
    switch (index) {
    case 0: return button();
    case 1: return card();
    case 2: return glide();
    case 3: return lap();
    case 4: return fillUp();
    case 5: return pass();
    case 6: return finish();
    default: return nobody();
    }
}

} // namespace

const GameSoundFile gameSoundFiles[GAME_SOUND_FILES] = {
    { "button.wav", false }, { "card.wav", false },   { "glide.wav", true },   { "lap.wav", false },
    { "fillup.wav", false }, { "pass.wav", false }, { "finish.wav", false }, { "nobody.wav", false },
};

std::vector<unsigned char> gameSoundBytes(int index)
{
    Wave wave = drawSound(index);
    normalise(wave, gameSoundFiles[index].loops);
    return wavBytes(wave);
}

bool writeGameSounds(const std::string& dir)
{
    bool ok = true;
    for (int k = 0; k < GAME_SOUND_FILES; k++)
        ok = writeBytes(dir + "/" + gameSoundFiles[k].name, gameSoundBytes(k)) && ok;
    return ok;
}

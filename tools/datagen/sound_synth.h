#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The building blocks of the game's sounds: tones, noise, filters and the
// WAV file. Every sound is worked out in double precision with nothing but
// +, -, * and / (the sine and the exponential here are our own series, not
// the C library's, and the build keeps the compiler from fusing a multiply
// with an add), so the same code gives the same bytes on every machine.

const int SOUND_RATE = 22050; // samples per second: the game's mixer rate

typedef std::vector<double> Wave; // one sample per entry, full scale +-1

double sine(double radians);
double expOf(double x);      // e^x
double twoTo(double x);      // 2^x, for pitches in semitones: twoTo(n / 12.0)

// The pseudo-random noise that every sound draws from its own seed.
struct Noise {
    std::uint32_t state;
    double next(); // uniform in [-1, 1)
};

// A first-order low-pass or high-pass at `hertz`.
struct OnePole {
    double a, y;
    double x1;
    static OnePole lowPass(double hertz);
    static OnePole highPass(double hertz);
    double lowPassStep(double x);
    double highPassStep(double x);
};

// A band-pass of about one octave around `hertz` (state-variable filter);
// the centre may move while it runs.
struct BandPass {
    double low = 0, band = 0;
    double step(double x, double hertz, double damping);
};

// Seconds to samples.
int samplesFor(double seconds);

// Adds `from` into `into` starting at sample `at`, times `gain`; `into`
// grows as needed.
void mixInto(Wave& into, const Wave& from, int at, double gain = 1.0);

// A tone of partials over the time `seconds`: frequencies in multiples of
// `hertz`, amplitudes, and each partial's decay time (seconds to fall to
// 1/e); a short attack of `attack` seconds and a 30 ms release at the end.
struct Partial {
    double multiple, amplitude, decay;
};
Wave bellTone(double hertz, const std::vector<Partial>& partials, double seconds, double attack);

// Scales the wave to the game's common loudness and keeps it clear of full
// scale; fades out its last few milliseconds unless it loops.
void normalise(Wave& wave, bool loops);

// The loudness that normalise() sets, and how it is measured: the loudest
// 50 ms stretch (10 ms apart) of the wave's root mean square after a
// 150 Hz high-pass (low rumble counts less, as it does to the ear).
const double SOUND_LOUDNESS = 0.1; // -20 dB below full scale
const double SOUND_PEAK = 0.89;    // no sample beyond -1 dB
double loudnessOf(const std::vector<double>& wave);

// 16-bit mono PCM at SOUND_RATE in a 44-byte RIFF header: samples rounded
// to the nearest step.
std::vector<unsigned char> wavBytes(const Wave& wave);
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

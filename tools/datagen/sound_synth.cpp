/*
 * Builds the game's sounds from doubles: its own sine and exponential series, xorshift noise, and
 * one-pole and state-variable filters produce Wave vectors. mixInto lays waves over one another,
 * normalise scales the result by loudnessOf and its peak, wavBytes packs it as 16-bit mono PCM,
 * and writeBytes stores it. The filter structs keep state between calls, so each instance must be
 * fed its samples in order.
 */
#include "sound_synth.h"

#include <cmath>
#include <cstdio>

static const double PI = 3.14159265358979323846;

double sine(double radians)
{
    // Into -pi..pi, then into -pi/2..pi/2 by symmetry, where the series up
    // to x^15 is exact to well below a 16-bit step.
    double turns = std::floor((radians + PI) / (2 * PI));
    // This puts x in [-pi, pi). For example, radians 4 gives turns 1 and x = -2.283, which the
    // fold below turns into -0.858, with the same sine.
    double x = radians - turns * 2 * PI;
    if (x > PI / 2)
        x = PI - x;
    else if (x < -PI / 2)
        x = -PI - x;
    double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 7; n++) {
        // Each term is the last one times -x²/((2n)(2n+1)), giving -x³/3!, then x⁵/5!, and so on
        // up to x¹⁵/15! at n = 7.
        term = -term * x2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double expOf(double x)
{
    // e^x = (e^(x / 2^k))^(2^k) with x / 2^k small enough for a short series.
    int halvings = 0;
    // For example, x = -3 halves to -0.375 after three halvings. The series then gives e^-0.375,
    // and squaring it three times gives e^-3.
    while (x > 0.5 || x < -0.5) {
        x /= 2;
        halvings++;
    }
    double term = 1;
    double sum = 1;
    for (int n = 1; n <= 12; n++) {
        term = term * x / n;
        sum += term;
    }
    while (halvings-- > 0)
        sum *= sum;
    return sum;
}

double twoTo(double x)
{
    // The constant is ln 2, since 2^x = e^(x ln 2).
    return expOf(x * 0.69314718055994530942);
}

double Noise::next()
{
    // xorshift32
    state ^= state << 13;
    // A zero state stays zero through every shift, so a zero seed would make next() return -1
    // every time.
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing by 2^31 maps 0 to 2^32-1 onto [0, 2); subtracting 1 gives [-1, 1).
    return static_cast<double>(state) / 2147483648.0 - 1.0;
}

OnePole OnePole::lowPass(double hertz)
{
    OnePole f;
    // For 800 Hz, the step is 0.228, so a = 1 - e^-0.228, about 0.204. Each lowPassStep moves y
    // that share of the way toward the input.
    f.a = 1 - expOf(-2 * PI * hertz / SOUND_RATE);
    f.y = 0;
    f.x1 = 0;
    return f;
}

OnePole OnePole::highPass(double hertz)
{
    OnePole f;
    // highPassStep feeds y the change in the input (x - x1), decayed by a, so a steady input dies
    // away.
    f.a = expOf(-2 * PI * hertz / SOUND_RATE);
    f.y = 0;
    f.x1 = 0;
    return f;
}

double OnePole::lowPassStep(double x)
{
    y += a * (x - y);
    return y;
}

double OnePole::highPassStep(double x)
{
    y = a * (y + x - x1);
    x1 = x;
    return y;
}

double BandPass::step(double x, double hertz, double damping)
{
    // The coefficient is worked out again on every step, so the centre may change from one sample
    // to the next.
    double f = 2 * sine(PI * hertz / SOUND_RATE);
    double high = x - low - damping * band;
    band += f * high;
    low += f * band;
    return band;
}

int samplesFor(double seconds)
{
    // Rounds to the nearest sample: 0.002 s is 44.1 samples, giving 44.
    return static_cast<int>(seconds * SOUND_RATE + 0.5);
}

void mixInto(Wave& into, const Wave& from, int at, double gain)
{
    // The wave is padded with zeros so that sample at + from.size() - 1 exists.
    if (into.size() < from.size() + at)
        into.resize(from.size() + at, 0.0);
    for (size_t i = 0; i < from.size(); i++)
        into[at + i] += from[i] * gain;
}

Wave bellTone(double hertz, const std::vector<Partial>& partials, double seconds, double attack)
{
    Wave wave(samplesFor(seconds), 0.0);
    int attackSamples = samplesFor(attack);
    for (const Partial& p : partials) {
        double step = 2 * PI * hertz * p.multiple / SOUND_RATE;
        // Multiplying by this each sample makes the partial fall to 1/e of its amplitude after
        // decay seconds.
        double fall = expOf(-1.0 / (p.decay * SOUND_RATE));
        double level = p.amplitude;
        double phase = 0;
        for (size_t i = 0; i < wave.size(); i++) {
            wave[i] += level * sine(phase);
            phase += step;
            if (phase > 2 * PI)
                phase -= 2 * PI;
            level *= fall;
        }
    }
    const int n = static_cast<int>(wave.size());
    for (int i = 0; i < attackSamples && i < n; i++)
        wave[i] *= static_cast<double>(i) / attackSamples;
    // Cut off while still ringing, a tone would click: it fades out over
    // its last 30 ms.
    const int release = samplesFor(0.03);
    // k = 0 is the last sample, which is scaled to 0.
    for (int k = 0; k < release && k < n; k++)
        wave[n - 1 - k] *= static_cast<double>(k) / release;
    return wave;
}

double loudnessOf(const std::vector<double>& wave)
{
    OnePole weight = OnePole::highPass(150);
    std::vector<double> squares(wave.size());
    for (size_t i = 0; i < wave.size(); i++) {
        double w = weight.highPassStep(wave[i]);
        squares[i] = w * w;
    }
    // A window is 1103 samples and the hop is 221. Windows cut short at the end still divide by
    // the full window.
    const int window = samplesFor(0.05);
    const int hop = samplesFor(0.01);
    double loudest = 0;
    for (size_t start = 0; start < squares.size(); start += hop) {
        double sum = 0;
        for (int k = 0; k < window; k++)
            if (start + k < squares.size())
                sum += squares[start + k];
        if (sum > loudest)
            loudest = sum;
    }
    return std::sqrt(loudest / window);
}

void normalise(Wave& wave, bool loops)
{
    if (!loops) {
        // The last 5 ms fade to nothing: no click where the sound stops.
        int fade = samplesFor(0.005);
        int n = static_cast<int>(wave.size());
        for (int k = 0; k < fade && k < n; k++)
            wave[n - 1 - k] *= static_cast<double>(k) / fade;
    }
    double gain = SOUND_LOUDNESS / loudnessOf(wave);
    double peak = 0;
    for (double s : wave)
        peak = std::fabs(s) > peak ? std::fabs(s) : peak;
    // For example, a loudness of 0.05 gives gain 2. A peak of 0.6 would then reach 1.2, so the
    // gain drops to 0.89 / 0.6, about 1.48.
    if (peak * gain > SOUND_PEAK)
        gain = SOUND_PEAK / peak;
    for (double& s : wave)
        s *= gain;
}

static void put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8 & 0xFF));
}

static void put32(std::vector<unsigned char>& out, unsigned v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

static void putTag(std::vector<unsigned char>& out, const char* tag)
{
    for (int k = 0; k < 4; k++)
        out.push_back(static_cast<unsigned char>(tag[k]));
}

std::vector<unsigned char> wavBytes(const Wave& wave)
{
    const unsigned dataBytes = static_cast<unsigned>(wave.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, SOUND_RATE);
    // Byte rate and block align are for 2 bytes a sample, one channel.
    put32(out, SOUND_RATE * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (double s : wave) {
        double scaled = std::floor(s * 32767 + 0.5);
        if (scaled > 32767)
            scaled = 32767;
        // Clamping to ±32767 keeps the scale symmetric, so -32768 is never written. The & 0xFFFF
        // stores negatives as two's complement, little-endian through put16.
        if (scaled < -32767)
            scaled = -32767;
        put16(out, static_cast<unsigned>(static_cast<int>(scaled)) & 0xFFFF);
    }
    return out;
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

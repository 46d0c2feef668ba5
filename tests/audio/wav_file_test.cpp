// The game's WAV reader against files built here: ours, and the ways a file
// can be other than ours.
#include "audio/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

// Writes `v` low byte first, as WAV stores its numbers: 0x1234 becomes 0x34 then 0x12; bits above
// 16 are dropped.
void put16(Bytes& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back(v >> 8 & 0xFF);
}
void put32(Bytes& b, std::uint32_t v)
{
    // The low half goes first, so the four bytes come out little-endian too.
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void chunk(Bytes& b, const char* tag, const Bytes& body, long length = -1)
{
    b.insert(b.end(), tag, tag + 4);
    // A negative `length` means the body's true size; any other value is written as given, so a
    // chunk can claim more bytes than follow it.
    put32(b, length < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(length));
    b.insert(b.end(), body.begin(), body.end());
    // An odd body gets a pad byte that its length does not count, keeping the next chunk on an
    // even offset.
    if (body.size() & 1)
        b.push_back(0);
}
// The defaults give 22050 Hz 16-bit mono PCM: a byte rate of 44100, a block of 2 and a 16-byte
// body.
Bytes format(unsigned kind = 1, unsigned channels = 1, std::uint32_t rate = 22050, unsigned bits = 16)
{
    Bytes f;
    put16(f, kind);
    put16(f, channels);
    put32(f, rate);
    put32(f, rate * channels * bits / 8);
    put16(f, channels * bits / 8);
    put16(f, bits);
    return f;
}
Bytes samples(const std::vector<int>& values)
{
    Bytes d;
    for (int v : values)
        put16(d, static_cast<unsigned>(v) & 0xFFFF);
    return d;
}
// RIFF WAVE around the chunks, with its length right unless told.
Bytes riff(const Bytes& chunks, long length = -1)
{
    Bytes b = { 'R', 'I', 'F', 'F' };
    // The correct RIFF length counts the four bytes of "WAVE" plus every chunk after it.
    put32(b, length < 0 ? static_cast<std::uint32_t>(4 + chunks.size()) : static_cast<std::uint32_t>(length));
    b.insert(b.end(), { 'W', 'A', 'V', 'E' });
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}
Bytes ours(const std::vector<int>& values)
{
    Bytes c;
    chunk(c, "fmt ", format());
    chunk(c, "data", samples(values));
    return riff(c);
}

std::vector<short> samplesOf(const SoundClip& clip)
{
    return std::vector<short>(clip.samples, clip.samples + clip.length);
}

TEST(WavFile, OursIsReadSampleForSample)
{
    SoundClip clip{};
    const char* failure = nullptr;
    Bytes file = ours({ 0, 1, -1, 32767, -32768, 1234 });
    // On failure the reason is printed beside the assertion.
    ASSERT_EQ(decodeWav(file.data(), file.size(), clip, &failure), 1) << failure;
    EXPECT_EQ(samplesOf(clip), (std::vector<short>{ 0, 1, -1, 32767, -32768, 1234 }));

    // Other chunks before the samples are stepped over, an odd one with
    // its pad byte; a stray byte after the last whole sample is dropped.
    Bytes c;
    chunk(c, "LIST", Bytes{ 'a', 'b', 'c' });
    chunk(c, "fmt ", format());
    chunk(c, "fact", Bytes(4, 0));
    Bytes odd = samples({ 5, -5 });
    // A stray fifth byte makes the data chunk odd, so it also gets a pad.
    odd.push_back(0x7F);
    chunk(c, "data", odd);
    file = riff(c);
    ASSERT_EQ(decodeWav(file.data(), file.size(), clip, &failure), 1) << failure;
    EXPECT_EQ(samplesOf(clip), (std::vector<short>{ 5, -5 }));
    clearSoundClip(clip);
}

TEST(WavFile, EveryOtherFileIsRefusedWithItsReason)
{
    std::vector<std::pair<Bytes, std::string>> cases;
    auto add = [&](Bytes b, const char* why) { cases.push_back({ b, why }); };
    Bytes good = ours({ 1, 2, 3 });

    add(Bytes(), "not a WAV file");
    // Eleven bytes are too few for the header of "RIFF", a length and "WAVE".
    add(Bytes(good.begin(), good.begin() + 11), "not a WAV file");
    Bytes notRiff = good;
    notRiff[0] = 'X';
    add(notRiff, "not a WAV file");
    Bytes notWave = good;
    // Offset 8 is the first letter of "WAVE".
    notWave[8] = 'X';
    add(notWave, "not a WAV file");
    add(riff(Bytes()), "not a WAV file");
    // Dropping the last byte leaves the RIFF length one byte larger than the file.
    add(Bytes(good.begin(), good.end() - 1), "cut short"); // the RIFF length claims more
    Bytes c;
    chunk(c, "fmt ", format());
    chunk(c, "data", samples({ 1, 2 }), 1000); // a chunk running past the end
    // The RIFF length matches the bytes present; only the data chunk's own 1000 overruns.
    add(riff(c, static_cast<long>(4 + c.size())), "cut short");

    // Each case changes one field: the format kind, the channels, the rate or the bits.
    for (Bytes f : { format(3), format(1, 2), format(1, 1, 44100), format(1, 1, 22050, 8) }) {
        Bytes k;
        chunk(k, "fmt ", f);
        chunk(k, "data", samples({ 1, 2 }));
        add(riff(k), "not 16-bit mono PCM at 22050 Hz");
    }
    Bytes shortFormat;
    Bytes cutFormat = format();
    // Fourteen bytes leave out the bits field, the last of the sixteen.
    cutFormat.resize(14);
    chunk(shortFormat, "fmt ", cutFormat);
    chunk(shortFormat, "data", samples({ 1 }));
    add(riff(shortFormat), "not 16-bit mono PCM at 22050 Hz");
    Bytes dataFirst;
    chunk(dataFirst, "data", samples({ 1 }));
    chunk(dataFirst, "fmt ", format());
    add(riff(dataFirst), "not 16-bit mono PCM at 22050 Hz");

    Bytes noData;
    chunk(noData, "fmt ", format());
    add(riff(noData), "no samples");
    Bytes empty;
    chunk(empty, "fmt ", format());
    // A single byte holds no whole sample.
    chunk(empty, "data", Bytes{ 0x7F });
    add(riff(empty), "no samples");
    add(ours(std::vector<int>(WAV_LONGEST + 1, 0)), "longer than ten seconds");

    for (const auto& c : cases) {
        SoundClip clip{};
        Bytes one = ours({ 9 });
        const char* failure = nullptr;
        // A clip already holding a sample shows that each refusal leaves it at null and zero.
        ASSERT_EQ(decodeWav(one.data(), one.size(), clip, &failure), 1); // what a failure must empty
        EXPECT_EQ(decodeWav(c.first.data(), c.first.size(), clip, &failure), 0) << c.second;
        EXPECT_EQ(clip.samples, nullptr);
        EXPECT_EQ(clip.length, 0);
        EXPECT_EQ(std::string(failure ? failure : "(none)"), c.second);
    }
    // Ten seconds exactly is still a sound.
    SoundClip clip{};
    const char* failure = nullptr;
    // Exactly WAV_LONGEST samples are accepted, the limit itself included.
    Bytes longest = ours(std::vector<int>(WAV_LONGEST, 0));
    EXPECT_EQ(decodeWav(longest.data(), longest.size(), clip, &failure), 1);
    EXPECT_EQ(clip.length, WAV_LONGEST);
    clearSoundClip(clip);
}

} // namespace

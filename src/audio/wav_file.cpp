/*
 * Turns the bytes of a WAV file into a SoundClip: it checks the RIFF "WAVE" header, walks the
 * chunks, checks the format of "fmt " and copies the samples of "data". Every refusal goes through
 * refuse, which empties the clip and sets the reason, so a return of 0 always leaves the clip
 * empty. Lengths are compared by subtracting from size, never by adding to an offset, so no sum
 * can wrap.
 */
#include "audio/wav_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Little-endian: the first byte is the lowest.
static std::uint32_t read32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

static unsigned read16(const unsigned char* p)
{
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

void clearSoundClip(SoundClip& clip)
{
    std::free(clip.samples);
    clip.samples = nullptr;
    clip.length = 0;
}

static int refuse(SoundClip& clip, const char** failure, const char* why)
{
    clearSoundClip(clip);
    *failure = why;
    return 0;
}

int decodeWav(const unsigned char* bytes, std::size_t size, SoundClip& clip, const char** failure)
{
    clearSoundClip(clip);
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return refuse(clip, failure, "not a WAV file");
    // size is at least 12 here, so size - 8 cannot wrap; the RIFF length counts the bytes after
    // its first eight.
    if (read32(bytes + 4) > size - 8)
        return refuse(clip, failure, "cut short");

    int formatSeen = 0;
    std::size_t at = 12;
    // Fewer than eight trailing bytes cannot hold a chunk header and are ignored.
    while (at + 8 <= size) {
        const unsigned char* tag = bytes + at;
        std::uint32_t length = read32(bytes + at + 4);
        at += 8;
        if (length > size - at)
            return refuse(clip, failure, "cut short");
        const unsigned char* body = bytes + at;
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            // These fields are the format tag (1, PCM), the channels, the rate and, at offset 14,
            // the bits per sample.
            if (length < 16 || read16(body) != 1 || read16(body + 2) != 1 || read32(body + 4) != WAV_RATE ||
                read16(body + 14) != 16)
                return refuse(clip, failure, "not 16-bit mono PCM at 22050 Hz");
            formatSeen = 1;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!formatSeen)
                return refuse(clip, failure, "not 16-bit mono PCM at 22050 Hz");
            // An odd last byte is dropped: a length of 7 gives 3 samples.
            std::size_t count = length / 2;
            if (count == 0)
                return refuse(clip, failure, "no samples");
            if (count > static_cast<std::size_t>(WAV_LONGEST))
                return refuse(clip, failure, "longer than ten seconds");
            clip.samples = static_cast<short*>(std::malloc(count * sizeof(short)));
            if (clip.samples == nullptr)
                return refuse(clip, failure, "out of memory");
            clip.length = static_cast<int>(count);
            for (std::size_t i = 0; i < count; i++)
                clip.samples[i] = static_cast<short>(static_cast<std::int16_t>(read16(body + 2 * i)));
            return 1;
        }
        // Chunks are padded to an even length: a length of 5 moves on by 6.
        at += length + (length & 1);
    }
    return refuse(clip, failure, formatSeen ? "no samples" : "not a WAV file");
}

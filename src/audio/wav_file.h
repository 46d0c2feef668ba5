#pragma once
#include <cstddef>

// The game's sounds are WAV files of one kind only, the kind our data tools
// write: 16-bit PCM, one channel, 22050 samples a second. Anything else is
// refused with a short reason rather than played at the wrong pitch.
//
// A file is a RIFF "WAVE" header and its chunks, each a four-letter tag, a
// little-endian length and that many bytes (plus one to an even length).
// Chunks other than "fmt " and "data" are skipped; "fmt " comes before
// "data". Every chunk must lie inside the file, and the RIFF length may not
// claim more than the file holds.

const int WAV_RATE = 22050;
const int WAV_LONGEST = 10 * WAV_RATE; // ten seconds: no sound of the game is near

// One sound's samples, from std::malloc (the clip owns them).
struct SoundClip {
    short* samples; // null when empty
    int length;
};

// Frees the samples; the clip is empty after.
void clearSoundClip(SoundClip& clip);

// Decodes `size` bytes into clip (emptied first). Returns 1 with the
// samples, or 0 with clip empty and the reason in *failure ("not a WAV
// file", "cut short", "not 16-bit mono PCM at 22050 Hz", "longer than ten
// seconds", "no samples", "out of memory").
int decodeWav(const unsigned char* bytes, std::size_t size, SoundClip& clip, const char** failure);

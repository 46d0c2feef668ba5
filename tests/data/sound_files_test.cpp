// The sounds of data/: exactly what the data tools make (the same bytes
// every run), read by the game's own WAV reader, all at one loudness,
// clear of full scale, and small.
#include "audio/wav_file.h"
#include "sound_synth.h"
#include "sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> fileBytes(const std::string& name)
{
    std::vector<unsigned char> bytes;
    std::string path = std::string(VANTREL_SOURCE_DIR) + "/data/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(f);
    }
    return bytes;
}

double decibels(double level) { return 20 * std::log10(level); }

TEST(SoundFiles, DataHoldsWhatTheToolsMakeByteForByte)
{
    for (int k = 0; k < GAME_SOUND_FILES; k++) {
        const char* name = gameSoundFiles[k].name;
        std::vector<unsigned char> made = gameSoundBytes(k);
        EXPECT_EQ(gameSoundBytes(k), made) << name << " differs from one run to the next";
        EXPECT_TRUE(fileBytes(name) == made)
            << "data/" << name << " is not what the tools make now: sh scripts/make-data.sh";
    }
}

TEST(SoundFiles, EveryOneIsAtTheCommonLoudnessClearOfFullScaleAndSmall)
{
    std::size_t total = 0;
    for (int k = 0; k < GAME_SOUND_FILES; k++) {
        const char* name = gameSoundFiles[k].name;
        std::vector<unsigned char> bytes = fileBytes(name);
        total += bytes.size();
        SoundClip clip{};
        const char* failure = nullptr;
        ASSERT_EQ(decodeWav(bytes.data(), bytes.size(), clip, &failure), 1) << name << ": " << failure;
        const std::vector<short> s(clip.samples, clip.samples + clip.length);
        clearSoundClip(clip);

        std::vector<double> wave;
        int peak = 0;
        for (short v : s) {
            wave.push_back(v / 32767.0);
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        EXPECT_LE(peak, SOUND_PEAK * 32767) << name << " comes within 1 dB of full scale";
        EXPECT_NEAR(decibels(loudnessOf(wave)), decibels(SOUND_LOUDNESS), 0.5) << name;

        int largestStep = 0;
        for (std::size_t i = 1; i < s.size(); i++)
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        if (gameSoundFiles[k].loops) {
            // Round the loop's end into its start no step stands out.
            EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << name;
        } else {
            // It starts and stops at rest: no click at either end.
            EXPECT_EQ(s.front(), 0) << name;
            EXPECT_EQ(s.back(), 0) << name;
        }
    }
    EXPECT_LT(total, 300u * 1024) << "the sounds together";
}

} // namespace

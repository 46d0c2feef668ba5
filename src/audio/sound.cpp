#include "audio/sound.h"

#include "audio/mixer.h"
#include "audio/wav_file.h"
#include "platform/audio_output.h"
#include "render/regular_file.h"
#include "util/settings.h"

#include <cstdio>
#include <vector>

// 512 frames at 22050 Hz: the output asks for 23 ms at a time.
enum { OUTPUT_FRAMES = 512 };
// A file of the longest sound with room for a few chunks besides.
static const std::size_t LONGEST_FILE = 44 + 2 * WAV_LONGEST + 4096;

static const char* const soundFiles[GAME_SOUND_COUNT] = {
    "data/button.wav", "data/card.wav", "data/glide.wav",  "data/lap.wav",
    "data/fillup.wav", "data/pass.wav", "data/finish.wav", "data/nobody.wav",
};

static SoundClip clips[GAME_SOUND_COUNT];
static Mixer mixer;
static int outputOpen;
static int soundOn = 1;

static void fill(short* samples, int frames)
{
    mixerRender(mixer, samples, frames);
}

// Reads one sound file whole; names it on stderr when it cannot be used.
static void loadClip(const char* path, SoundClip& clip)
{
    clip.samples.clear();
    const char* failure = nullptr;
    std::FILE* file = openRegularFile(path, &failure);
    if (file == nullptr) {
        std::fprintf(stderr, "%s: %s\n", path, failure);
        return;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[8192];
    std::size_t got;
    while (bytes.size() <= LONGEST_FILE && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    int readError = std::ferror(file);
    std::fclose(file);
    if (readError)
        std::fprintf(stderr, "%s: the file cannot be read\n", path);
    else if (bytes.size() > LONGEST_FILE)
        std::fprintf(stderr, "%s: longer than ten seconds\n", path);
    else if (!decodeWav(bytes.data(), bytes.size(), clip, &failure))
        std::fprintf(stderr, "%s: %s\n", path, failure);
}

void startSound()
{
    stopSound();
    soundOn = settingInt("sound", 1, 0, 1);
    const char* failure = "";
    if (!openAudioOutput(WAV_RATE, OUTPUT_FRAMES, fill, &failure)) {
        std::fprintf(stderr, "No sound: the audio device cannot be opened (%s)\n", failure);
        return;
    }
    outputOpen = 1;
    // The output is open but still silent: nothing reads the clips yet.
    for (int k = 0; k < GAME_SOUND_COUNT; k++)
        loadClip(soundFiles[k], clips[k]);
    mixer = Mixer{};
    mixerMute(mixer, !soundOn);
    resumeAudioOutput();
}

void stopSound()
{
    if (!outputOpen)
        return;
    closeAudioOutput();
    outputOpen = 0;
}

void playSound(GameSound sound)
{
    if (!outputOpen || !soundOn || sound < 0 || sound >= GAME_SOUND_COUNT)
        return;
    lockAudioOutput();
    mixerPlay(mixer, clips[sound], 1.0f);
    unlockAudioOutput();
}

void playGlide(int milliseconds)
{
    if (!outputOpen || !soundOn || milliseconds <= 0)
        return;
    lockAudioOutput();
    mixerPlayGlide(mixer, clips[SoundGlide], static_cast<int>(static_cast<long long>(milliseconds) * WAV_RATE / 1000));
    unlockAudioOutput();
}

int soundIsOn()
{
    return soundOn;
}

void setSoundOn(int on)
{
    soundOn = on ? 1 : 0;
    if (outputOpen) {
        lockAudioOutput();
        mixerMute(mixer, !soundOn);
        unlockAudioOutput();
    }
    setSettingInt("sound", soundOn);
    saveSettings();
}

/*
 * Loads the game's clips and plays them through a mixer that the platform's audio output reads
 * from. startSound closes any earlier output, opens a new one with fill as its source, loads every
 * clip, resets the mixer and only then resumes the output. Since fill may run on the output's own
 * thread, every call that touches the mixer afterwards takes the output's lock. settleSound pauses
 * the output after QUIET_MS without a busy voice, and wake resumes it before the next sound
 * starts.
 */
#include "audio/sound.h"

#include "audio/mixer.h"
#include "audio/wav_file.h"
#include "platform/audio_output.h"
#include "render/regular_file.h"
#include "util/clock.h"
#include "util/settings.h"

#include <cstdio>
#include <cstdlib>

// 512 frames at 22050 Hz: the output asks for 23 ms at a time.
enum { OUTPUT_FRAMES = 512, QUIET_MS = 2000 };
// A file of the longest sound with room for a few chunks besides.
static const long LONGEST_FILE = 44 + 2L * WAV_LONGEST + 4096;

static const char* const soundFiles[GAME_SOUND_COUNT] = {
    "data/button.wav", "data/card.wav", "data/glide.wav",  "data/lap.wav",
    "data/fillup.wav", "data/pass.wav", "data/finish.wav", "data/nobody.wav",
};

static SoundClip clips[GAME_SOUND_COUNT]; // kept for the whole run
static Mixer mixer;
static int outputOpen;
static int outputPaused;
static int quietSince; // clockTicks() when the mixer was last found busy
static int soundOn = 1;

// The output's source: each request for samples goes straight to the mixer.
static void fill(short* samples, int frames)
{
    mixerRender(mixer, samples, frames);
}

// Reads one sound file whole; names it on stderr when it cannot be used.
static void loadClip(const char* path, SoundClip& clip)
{
    clearSoundClip(clip);
    const char* failure = nullptr;
    std::FILE* file = openRegularFile(path, &failure);
    if (file == nullptr) {
        std::fprintf(stderr, "%s: %s\n", path, failure);
        return;
    }
    // ftell also gives -1 on failure, so a failed seek or tell ends up as "cannot be read" below.
    long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    unsigned char* bytes = nullptr;
    if (size >= 0 && size <= LONGEST_FILE && std::fseek(file, 0, SEEK_SET) == 0)
        bytes = static_cast<unsigned char*>(std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1));
    // A short read passes on only the bytes actually read.
    std::size_t got = bytes != nullptr ? std::fread(bytes, 1, static_cast<std::size_t>(size), file) : 0;
    int readError = std::ferror(file);
    std::fclose(file);
    // One message per file, in this order: too long, then unreadable (also a failed seek or
    // malloc), then the decoder's reason.
    if (size > LONGEST_FILE)
        std::fprintf(stderr, "%s: longer than ten seconds\n", path);
    else if (bytes == nullptr || readError)
        std::fprintf(stderr, "%s: the file cannot be read\n", path);
    else if (!decodeWav(bytes, got, clip, &failure))
        std::fprintf(stderr, "%s: %s\n", path, failure);
    std::free(bytes);
}

void startSound()
{
    // Calling startSound again first closes the old output and frees the old clips.
    stopSound();
    soundOn = settingInt("sound", 1, 0, 1);
    const char* failure = "";
    // On failure outputOpen stays 0, so every play call returns at once.
    if (!openAudioOutput(WAV_RATE, OUTPUT_FRAMES, fill, &failure)) {
        std::fprintf(stderr, "No sound: the audio device cannot be opened (%s)\n", failure);
        return;
    }
    outputOpen = 1;
    // The output is open but still silent: nothing reads the clips yet.
    for (int k = 0; k < GAME_SOUND_COUNT; k++)
        loadClip(soundFiles[k], clips[k]);
    // A fresh mixer holds no voice that points at old clips; it is muted before the output
    // resumes.
    mixer = Mixer{};
    mixerMute(mixer, !soundOn);
    resumeAudioOutput();
    outputPaused = 0;
    quietSince = clockTicks();
}

void stopSound()
{
    if (!outputOpen)
        return;
    // The output is closed first, so that fill no longer reads clips while they are freed.
    closeAudioOutput();
    outputOpen = 0;
    for (SoundClip& clip : clips)
        clearSoundClip(clip);
}

// Before a sound starts: the output running again if it had paused.
static void wake()
{
    quietSince = clockTicks();
    if (outputPaused) {
        resumeAudioOutput();
        outputPaused = 0;
    }
}

void playSound(GameSound sound)
{
    if (!outputOpen || !soundOn || sound < 0 || sound >= GAME_SOUND_COUNT)
        return;
    wake();
    lockAudioOutput();
    mixerPlay(mixer, clips[sound], 1.0f);
    unlockAudioOutput();
}

void playGlide(int milliseconds)
{
    if (!outputOpen || !soundOn || milliseconds <= 0)
        return;
    wake();
    lockAudioOutput();
    // The product is widened before dividing so that long glides cannot overflow an int; 1500 ms
    // gives 1500 * 22050 / 1000 = 33075 frames.
    mixerPlayGlide(mixer, clips[SoundGlide], static_cast<int>(static_cast<long long>(milliseconds) * WAV_RATE / 1000));
    unlockAudioOutput();
}

void settleSound()
{
    // Once paused there is nothing to check; the next sound's wake resumes the output.
    if (!outputOpen || outputPaused)
        return;
    lockAudioOutput();
    int busy = mixerBusy(mixer);
    unlockAudioOutput();
    const int now = clockTicks();
    if (busy)
        quietSince = now;
    else if (ticksSince(now, quietSince) >= QUIET_MS) {
        pauseAudioOutput();
        outputPaused = 1;
    }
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
    // The choice is saved even without an output, so it still holds for the next run.
    setSettingInt("sound", soundOn);
    saveSettings();
}

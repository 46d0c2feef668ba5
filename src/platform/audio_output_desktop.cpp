#include "platform/audio_output.h"

#include <SDL.h>

#include <cstdio>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

static AudioFill audioFill;
static int audioOpen;
static char openFailure[160];

static void callback(void*, Uint8* stream, int bytes)
{
    audioFill(reinterpret_cast<short*>(stream), bytes / 2);
}

#ifdef _WIN32
// Windows' sound drivers write nothing to standard error.
static int holdBackStderr() { return -1; }
static void restoreStderr(int) {}
#else
// ALSA, for one, writes a page of its own lines when there is no sound
// card: standard error goes to /dev/null while SDL opens the output.
static int holdBackStderr()
{
    std::fflush(stderr);
    int saved = dup(2);
    int nothing = open("/dev/null", O_WRONLY);
    if (saved < 0 || nothing < 0) {
        if (saved >= 0)
            close(saved);
        if (nothing >= 0)
            close(nothing);
        return -1;
    }
    dup2(nothing, 2);
    close(nothing);
    return saved;
}

static void restoreStderr(int saved)
{
    if (saved < 0)
        return;
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
}
#endif

int openAudioOutput(int rate, int frames, AudioFill fill, const char** failure)
{
    audioFill = fill;
    int saved = holdBackStderr();
    int ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (ok) {
        SDL_AudioSpec wanted = {};
        wanted.freq = rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = static_cast<Uint16>(frames);
        wanted.callback = callback;
        // No spec back: SDL converts to whatever the card takes.
        ok = SDL_OpenAudio(&wanted, nullptr) == 0;
    }
    if (!ok) {
        std::snprintf(openFailure, sizeof openFailure, "%s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    restoreStderr(saved);
    if (!ok) {
        *failure = openFailure;
        return 0;
    }
    audioOpen = 1;
    return 1;
}

void pauseAudioOutput()
{
    if (audioOpen)
        SDL_PauseAudio(1);
}

void resumeAudioOutput()
{
    if (audioOpen)
        SDL_PauseAudio(0);
}

void closeAudioOutput()
{
    if (!audioOpen)
        return;
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioOpen = 0;
}

void lockAudioOutput()
{
    if (audioOpen)
        SDL_LockAudio();
}

void unlockAudioOutput()
{
    if (audioOpen)
        SDL_UnlockAudio();
}

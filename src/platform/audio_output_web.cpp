#include "platform/audio_output.h"

#include <SDL.h>
#include <emscripten.h>

static AudioFill audioFill;
static int audioOpen;

static void callback(void*, Uint8* stream, int bytes)
{
    audioFill(reinterpret_cast<short*>(stream), bytes / 2);
}

int openAudioOutput(int rate, int frames, AudioFill fill, const char** failure)
{
    audioFill = fill;
    SDL_AudioSpec wanted = {};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(frames);
    wanted.callback = callback;
    SDL_AudioSpec got;
    if (SDL_OpenAudio(&wanted, &got) != 0 || got.freq != rate) {
        SDL_CloseAudio();
        *failure = "this browser offers no Web Audio";
        return 0;
    }
    // The page resumes the browser's audio at the player's first gesture
    // (browsers start none before one): it finds it here, by a name in
    // quotes, which closure leaves as it is (cmake/web.cmake).
    EM_ASM({ Module["vantrelAudioContext"] = SDL.audioContext; });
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
    audioOpen = 0;
}

// The page has one thread: fill runs between passes of the loop, never
// during one.
void lockAudioOutput() {}
void unlockAudioOutput() {}

#pragma once

// The sound card, as the game uses it: one channel of 16-bit samples that
// the output asks for, `frames` at a time, by calling `fill` whenever it
// needs more: on a desktop from SDL's audio thread, in a page from the
// browser's timers between passes of the loop. The build picks
// audio_output_desktop.cpp or audio_output_web.cpp.
//
// A desktop opens SDL's audio with the library's own messages held back
// (a machine without a sound card makes the sound libraries below SDL
// write lines of their own on standard error); the game says in one line
// what failed. A page opens the browser's audio, which stays suspended
// until the player's first tap, click or key: the page resumes it then
// (packaging/web/index.html finds it as Module.vantrelAudioContext).

typedef void (*AudioFill)(short* samples, int frames);

// Opens the output at `rate` samples a second, silent until
// resumeAudioOutput. Returns 1, or 0 with the reason in *failure.
int openAudioOutput(int rate, int frames, AudioFill fill, const char** failure);
// Paused, fill is not called: a page stops handing the browser buffers of
// silence, many a second, while nothing sounds.
void pauseAudioOutput();
void resumeAudioOutput();
void closeAudioOutput();

// Held while the game changes what `fill` reads: fill never runs then.
void lockAudioOutput();
void unlockAudioOutput();

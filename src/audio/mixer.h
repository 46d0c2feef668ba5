#pragma once
#include "audio/wav_file.h"

// The game's own small mixer: up to eight sounds at once, summed into one
// channel of 16-bit samples at the clips' rate (22050 Hz). The game starts
// sounds (mixerPlay, mixerPlayGlide) between frames; the audio output asks
// for samples (mixerRender) whenever it needs more, on a thread of its own
// on a desktop, so the two never share a voice without the output's lock.
//
//   voice       plays                          ends
//   one-shot    the clip once, as it is        at the clip's end
//   glide       the clip looped, as a car      after its frames; over its
//               slows: loudness and pitch      last 40 ms it fades out
//               fall with the car's speed,
//               which loses 1/32 every 10 ms
//
// All eight busy, a new sound takes the voice of the one started first.
// The sum stays inside the 16-bit range without clipping: up to three
// quarters of full scale it passes as it is, above that it bends smoothly
// toward full scale without reaching it.

enum { MIXER_VOICES = 8 };

struct MixerVoice {
    const SoundClip* clip; // null: the voice is free
    double position;       // in the clip's samples
    float gain;
    int glide;             // 1: a glide voice
    int framesLeft;        // a glide's frames still to play
    float speed;           // a glide's car speed, 1 at its start
    unsigned started;      // order of starting, for taking the oldest voice
};

struct Mixer {
    MixerVoice voices[MIXER_VOICES];
    unsigned startCount;
    int muted; // 1: only silence, and no sound starts
};

// Starts `clip` once at `gain` (1: as recorded).
void mixerPlay(Mixer& mixer, const SoundClip& clip, float gain);

// Starts `clip` as the sound of a car gliding for `frames` samples.
void mixerPlayGlide(Mixer& mixer, const SoundClip& clip, int frames);

// Muting stops every sound at once; unmuted, new sounds play again.
void mixerMute(Mixer& mixer, int muted);

// The next `frames` samples of the sum, each voice moved on by as much.
void mixerRender(Mixer& mixer, short* out, int frames);

// 1 while any voice still sounds.
int mixerBusy(const Mixer& mixer);

// What the sum of the voices comes out as: x for |x| up to 0.75 (full
// scale 1), above that bent toward 1 without reaching it.
float softLimit(float x);

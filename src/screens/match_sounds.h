#pragma once
#include "audio/sound.h"

// What a match sounds like. After every pass of the main loop the match is
// compared with the one heard after the pass before, and each change plays
// its sound, so a move made by a click between frames and one the
// computer makes inside a frame sound alike:
//
//   change since the pass before            sound
//   a match started from the menu           none (its button clicked)
//   PickDestination on a card not chosen    card (a person picked it or
//     before                                switched to it; the computer
//                                           shows its pick so, 300 ms
//                                           before its move)
//   a car on another node                   its engine for as long as its
//                                           glide lasts (glideMilliseconds)
//   a car's lap counted (the start too)     lap; the first car to finish
//                                           the winner's finish instead
//   a car filled up                         "Fill'er up!"
//   a turn passed                           pass; the match ended by it with
//                                           nobody finished: "Nobody
//                                           finished" instead
//   Escape out of a match                   none
//
// It reads the match and changes nothing: with the sound off, or with no
// sound card, the game plays exactly as without it. It also lets the sound
// output rest while nothing sounds (settleSound).
void followMatchSounds();

// One sound of a pass: for SoundGlide, the glide's length.
struct HeardSound {
    GameSound sound;
    int milliseconds;
};
enum { MOST_SOUNDS_IN_A_PASS = 16 };

// What followMatchSounds plays: the sounds of the changes since the last
// call, in the order of the table (the cars by seat), into `sounds`.
// Returns how many; remembers the match as it stands now.
int hearMatch(HeardSound sounds[MOST_SOUNDS_IN_A_PASS]);

// How long a car `gap` units from its node glides on screen: the 10 ms
// steps (each closes 1/32 of the gap, car_motion.h) until less than two
// units are left, in milliseconds.
int glideMilliseconds(float gap);

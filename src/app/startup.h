#pragma once

// The window's caption.
extern const char* const gameCaption;

// Everything before the first frame, in this order: the smoke generator's
// seed, the clock, SDL, the video mode, the fourteen pictures, key repeat,
// the font, the caption, the hidden system pointer, phase Menu; then the
// settings file and the sound. A window system that cannot start ends the
// program here with one line on stderr; a sound card that cannot start
// only silences the game, with one line on stderr.
void startGame(int argumentCount);

// The command line: only the number of arguments matters, any one giving
// the 960 x 768 window, except "--new", which opens the menu even with a
// match kept and leaves the window as it would be without it (it is about
// the match, not the window): `vantrel --new` fills the screen like
// `vantrel`, `vantrel --new --window` opens the window.
struct StartArguments {
    int argumentCount; // argc without the "--new"s, for setVideoMode
    int fresh;         // 1: "--new" was given
};
StartArguments readStartArguments(int argc, const char* const* argv);

// Loads the pictures from data/ into the texture handles.
void loadGameTextures();

// One pass of the main loop: drain the events, then one frame of the
// screen that the phase (as the events left it) belongs to, then the
// sounds of what the pass changed in the match, then the running match kept
// if the pass changed it (app/match_keeping.h).
void runLoopPass();

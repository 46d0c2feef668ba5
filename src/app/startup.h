#pragma once
#include "online/online_address.h"

#include <string>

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
// `vantrel`, `vantrel --new --window` opens the window. Online play reads
// two more, which count for the window as any argument does:
//
//   --server ws://HOST:PORT     the room server (wss:// behind TLS); kept
//                               as the last server
//   https://HOST/PATH#room=CODE a room's link: the game opens in that room
//
// A server or link that cannot be read is told on stderr and left out.
struct StartArguments {
    int argumentCount = 0; // argc without the "--new"s, for setVideoMode
    int fresh = 0;         // 1: "--new" was given
    int hasServer = 0;     // --server
    ServerAddress server;
    int hasLink = 0;       // a room's link
    JoinTarget link;
    std::string problems;  // lines for stderr, each ending in a newline
    int fromPage = 0;      // read from a page's address (readPageArguments)
};
StartArguments readStartArguments(int argc, const char* const* argv);

// The page's address read as a command line: the page's own server (the
// one it was served from, which its game plays on), a room's link when it
// ends in #room=CODE, and #new as --new.
StartArguments readPageArguments(const std::string& pageUrl);

// After startGame, the first screen: a room's link opens that room; else
// a seat this device holds in a running online match goes back to it;
// else a match kept from the last run opens (match_keeping.h), or the
// menu. "--new" skips the held seat and the kept match.
void openStartScreen(const StartArguments& arguments);

// Loads the pictures from data/ into the texture handles.
void loadGameTextures();

// One pass of the main loop: drain the events, then one frame of the
// screen that the phase (as the events left it) belongs to, then the
// sounds of what the pass changed in the match, then the running match kept
// if the pass changed it (app/match_keeping.h). While online play is open
// its frame stands in for the menu's and the match's (a room's match is
// the server's to keep), and its sounds follow as a match's do.
void runLoopPass();

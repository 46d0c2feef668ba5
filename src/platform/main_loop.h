#pragma once

// Starts the game and runs its main loop until the game ends. On a desktop
// the loop is an endless for; in a web page the browser calls one pass per
// display refresh, and main_loop_web.cpp also holds the calls the page
// makes into the game. The build picks main_loop_desktop.cpp or
// main_loop_web.cpp (VANTREL_PLATFORM). Never returns.
// With a match kept from an earlier run the game opens in it after the
// normal start-up (app/match_keeping.h).
void runGame(int argc, char** argv);

#pragma once

// Starts the game and runs its main loop until the game ends. On a desktop
// the loop is an endless for; in a web page the browser calls one pass per
// display refresh. Never returns.
void runGame(int argumentCount);

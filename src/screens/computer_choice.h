#pragma once

// Which computer drives the seats that no person takes in the matches the
// menu starts: ComputerStandard (the default) or ComputerStrong
// (game/match_state.h). The menu's "Computer: ..." button switches it; it
// is kept between runs in the game's settings file, under the key
// "computer" (0 standard, 1 strong).

int chosenComputerKind();
void chooseComputerKind(int kind);

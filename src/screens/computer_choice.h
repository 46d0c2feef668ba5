#pragma once

// Which computer drives the seats that no person takes in the matches the
// menu starts: ComputerStandard (the default) or ComputerStrong
// (game/match_state.h). The menu's "Computer: ..." button switches it; the
// settings file keeps it between runs (key "computer").

int chosenComputerKind();
void chooseComputerKind(int kind);

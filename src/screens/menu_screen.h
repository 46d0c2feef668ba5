#pragma once

// The screen outside a match: the menu (phase Menu) with its buttons (the
// matches, the kind of computer, Quit), or the results (phase GameOver)
// with the winner and a way back.

// The results' headline for `winner` (0 for nobody, else seat + 1).
const char* outcomeText(int winner);

// One frame: draw, handle the buttons, sleep 10 ms and present. Moves
// deckRng on by one draw in every frame.
void runMenuFrame();

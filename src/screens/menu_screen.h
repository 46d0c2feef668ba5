#pragma once

// The screen outside a match: the menu (phase Menu) with its buttons (the
// matches, online play, the kind of computer, Quit), or the results (phase
// GameOver) with the winner and a way back. The online screens are drawn
// the same way (online_play.h).

// The results' headline for `winner` (0 for nobody, else seat + 1).
const char* outcomeText(int winner);

// One frame: draw, handle the buttons, sleep 10 ms and present. Moves
// deckRng on by one draw in every frame.
void runMenuFrame();

// The parts of such a frame, for the online screens: the backdrop (the
// board, dimmed, under the logo); one of the buttons, all of one size and
// look, at x 192; the results' headline; and the end (the notice, the
// pointer, the version lines, 10 ms of sleep and the frame presented).
void drawMenuBackdrop();
int menuButton(int id, const char* label, float y);
void drawResultsHeadline();
void finishMenuFrame();

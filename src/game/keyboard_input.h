#pragma once

// What a person does with the keys during a match: the number keys pick a
// card, Tab and the arrows move a highlight, Enter plays what it is on.
// The highlight is the pointer's own (the selected card, the arrow over a
// destination): whichever of the keys and the pointer moved last decides
// what is highlighted, so the two can be mixed within one turn.
//
//   key           PickCard                      PickDestination
//   1, 2, 3       that card, if playable: its   that card, if playable,
//                 destinations (as a click)     instead (as a click)
//   Next          the next playable card,       the next destination,
//   (Tab, Right,  top to bottom, wrapping       left to right across the
//   Down)                                       board (top first where two
//   Previous      the one before                stand one above the other),
//   (Shift+Tab,                                 wrapping
//   Left, Up)
//   Play (Enter)  the highlighted card: its     the highlighted destination:
//                 destinations (as a click)     the move (as a click)
//
// A computer seat's turn ignores them, and so does a turn not evaluated
// yet. Escape is the event pump's (it leaves the match).

enum BoardKey { BoardKeyCard1, BoardKeyCard2, BoardKeyCard3, BoardKeyNext, BoardKeyPrevious, BoardKeyPlay };

// One key press, from the event pump between frames. Returns 1 when the
// key meant something in this phase, 0 when it was ignored.
int handleBoardKey(BoardKey key);

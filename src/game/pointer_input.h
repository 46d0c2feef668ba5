#pragma once

// What a person does with the mouse during a match: pointing selects a
// card or marks a destination (once per frame), a left-button press picks
// the card or plays the move. A computer seat's turn ignores the mouse.

// The hand slot 0..2 whose band of the card column is under the pointer,
// or -1 when the pointer is on the board side or below the third band.
int handSlotAt(int mouseX, int mouseY);

// PickCard, every frame: the arrow marks the car to move; a person selects
// the playable card under the pointer.
void updateHoverCard();

// PickDestination, every frame, a person's pointer on the board: marks the
// nearest destination within 16 units, or none.
void updateHoverDestination();

// A left-button press, from the event pump between frames.
void handleBoardClick();

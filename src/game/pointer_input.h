#pragma once

// What a person does with the mouse or a finger during a match: pointing
// selects a card or marks a destination (once per frame), a left-button
// press (or a finger lifted) picks the card or plays the move. A computer
// seat's turn ignores the pointer.

// The hand slot 0..2 whose band of the card column is under the pointer,
// or -1 when the pointer is on the board side or below the third band.
int handSlotAt(int mouseX, int mouseY);

// PickCard, every frame: the arrow marks the car to move; a person selects
// the playable card under the pointer.
void updateHoverCard();

// PickDestination, every frame, a person's pointer on the board: marks the
// nearest destination within 16 units (a finger's reach when that is
// larger), or none.
void updateHoverDestination();

// Between frames, before a press acts: what is under the pointer now (the
// card or the destination) rather than what was under it when the last
// frame ran. A press carries its own position, and a finger can land where
// no motion went before it.
void refreshPointerTargets();

// A left-button press, from the event pump between frames: acts on the
// card or destination marked as the state stands.
void handleBoardClick();

// A finger lifted from the screen, between frames: acts as a click where
// it lifted. Unlike a mouse click, a lift in the card column never plays
// the destination still marked on the board: only what is under the
// finger counts.
void handleFingerLift();

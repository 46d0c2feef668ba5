#pragma once

// Fingers on a touch screen, as a web page reports them. The page queues
// each touch as it happens (between passes of the main loop); the event
// pump plays the queue into the input state, after the window system's
// events, by the touch convention of phones:
//
//   finger down     the pointer goes there and the left button is held:
//                   what is under the finger is highlighted as under a
//                   mouse pointer (a card, a destination within a
//                   fingertip, a menu button, drawn pressed)
//   finger slides   the pointer follows; the highlight moves
//   finger lifted   released where it lifted, and it acts there as a click
//                   would: a playable card is picked, a destination played,
//                   a menu button pressed (by the button's own release)
//   lifted off the  the touch is cancelled
//   game's picture
//   cancelled       (the browser took the touch, the page was hidden): the
//                   button is let go with nothing under the pointer, so
//                   nothing acts
//   other fingers   ignored while the first one is down
//
// A tap is usually down and up between two passes of the loop; the lift
// is then held back to the next pass, so that a frame sees the finger down
// (a menu button acts only on a release that follows a press it saw).
// Likewise a finger put down in the pass that let the last one go waits
// for the next pass, so that a frame sees the release (a second tap, or a
// finger taking over from one cancelled).

enum TouchPhase { TouchStart, TouchMove, TouchEnd, TouchCancel };

// Queues one touch of `finger` (any number naming it while it is down) at
// pixel (x, y) of the game's drawing buffer. `reach` is how far, in those
// pixels, a fingertip covers: a destination that near counts as under the
// finger. The touch keeps the drawing buffer's size as it is now, the size
// the page measured it in. A slide of a finger that has not been played
// yet is overwritten by the finger's next one; a full queue gives up a
// slide or a finger put down to make room, never a lift that a finger
// down needs.
void queueTouch(TouchPhase phase, int finger, int x, int y, int reach);

// Plays the queued touches into `input`, in order, as above.
void pumpTouches();

// Forgets the queue and any finger that is down (a new run, a test).
void resetTouches();

#pragma once

// What the mouse, a finger and the keyboard last said, in virtual units.
// The event pump writes it; the rules, the match screen and the buttons
// read it.
struct InputState {
    int mouseX;      // 0..639; -1 when a finger left without acting (nothing is under it)
    int mouseY;      // 0..511; -1 likewise
    int mouseDown;   // 1 while the left button is held (or a finger is on the screen)
    int keyEntered;  // SDL key symbol of the latest key press, 0 = none
    int keyMod;      // SDL modifier bits that came with that press
    int fingerReach; // 0: the pointer is a mouse; else a finger, and how far
                     // from it (virtual units) a destination still counts as
                     // under it
    int keyboardLeads; // 1 when a key moved the match's highlight last: the
                       // pointer's hover leaves it alone until the pointer
                       // moves
};

extern InputState input;

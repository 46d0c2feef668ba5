#pragma once

// What the mouse and keyboard last said, in virtual units. The event pump
// writes it; the rules, the match screen and the buttons read it.
struct InputState {
    int mouseX;      // 0..639
    int mouseY;      // 0..511
    int mouseDown;   // 1 while the left button is held
    int keyEntered;  // SDL key symbol of the latest key press, 0 = none
    int keyMod;      // SDL modifier bits that came with that press
};

extern InputState input;

#pragma once

// One line of news from the game itself rather than the match, drawn over
// whatever screen is up: that the kept match is open in another window,
// that the match cannot be kept. A new notice replaces the last.
//
//   showNotice(text, now, 0)     shown from now on, for good
//   showNotice(text, now, ms)    shown for ms milliseconds, fading out over
//                                the last half second
//   drawNotice(centreX, y, now)  each frame, by the menu and match screens:
//                                the text at size 16 on a dark band,
//                                centred on centreX, its top at y

void showNotice(const char* text, int now, int forMs);
void drawNotice(float centreX, float y, int now);

// The notice drawn at `now`, or null; and its alpha, 0..255.
const char* noticeShown(int now, int* alpha = nullptr);

// One line as a notice is drawn, at `alpha` (0..255): the online screens'
// lines too.
void drawBandedLine(const char* text, float centreX, float y, int alpha);

#pragma once
#include <cairo.h>
#include <string>

// Each call draws one or more files of data/ into the directory dir and
// returns false when a file cannot be written.
bool drawBoardPicture(const std::string& dir);  // board.png
bool drawCardPictures(const std::string& dir);  // cardback.png, card1.png .. card6.png
bool drawCarPicture(const std::string& dir);    // car.png
bool drawArrowPicture(const std::string& dir);  // arrow.png
bool drawCirclePicture(const std::string& dir); // circle.png
bool drawNoValidPicture(const std::string& dir); // novalid.png
bool drawSmokePicture(const std::string& dir);  // smoke.png
bool drawLogoPicture(const std::string& dir);   // logo.png

// The car, white and light grey, nose up, in a 64-unit square.
void paintCar(cairo_t* cr);

// The desktop icon, size x size pixels: the orange car crossing the
// chequered line.
bool drawIconPicture(const std::string& path, int size);

// vera24.fnt and its page image(s), from the TrueType file at ttfPath.
bool writeGameFont(const std::string& dir, const char* ttfPath);

// A picture of the game's look at game size, made from the files in dir:
// the board with cars on nodes, destination rings, cards with reflections.
bool drawPreview(const std::string& dir, const std::string& outPath);

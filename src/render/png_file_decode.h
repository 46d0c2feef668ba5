#pragma once
#include <SDL.h>

// Decodes the PNG image at path with SDL_image's PNG reader, or returns
// null when the file cannot be opened, is not a PNG or does not decode.
//
// Every picture of the game is a PNG, and only PNG is read: IMG_Load
// would guess the format from the bytes and hand the file to whichever of
// SDL_image's readers claims it, some of which never return on a damaged
// file (a GIF cut short after its screen descriptor loops for ever).
SDL_Surface* decodePngFile(const char* path);

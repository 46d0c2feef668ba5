#pragma once
#include <SDL.h>

// Decodes the PNG image at path with SDL_image's PNG reader, or returns
// null when the file cannot be opened, is not a PNG, is cut short or does
// not decode.
//
// Every picture of the game is a PNG, and only PNG is read: IMG_Load
// would guess the format from the bytes and hand the file to whichever of
// SDL_image's readers claims it, some of which never return on a damaged
// file (a GIF cut short after its screen descriptor loops for ever).
//
// The PNG reader has a weakness of its own: it does not notice when the
// file runs out, and keeps parsing whatever its buffers last held, for
// ever on some files. So the file's chunks are walked first, and a file
// whose chunks do not all lie inside it, up to and including IEND, is
// not decoded.
SDL_Surface* decodePngFile(const char* path);

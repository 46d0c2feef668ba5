#pragma once
#include <cstdio>

// The game reads its files from data/, and a name there may point at
// anything: a folder, a FIFO that nobody writes to, a device. Only regular
// files are opened, and the open never waits, so none of these can hold
// the game up.

// 1 when path names a regular file (after following links), else 0.
// Opens nothing.
int isRegularFile(const char* path);

// Opens path for reading in binary mode when it is a regular file: checked
// before the open, opened without blocking, and checked again on the open
// handle (the file may have been swapped in between). Null otherwise, with
// the reason in *failure when failure is given: "the file cannot be
// opened" or "not a regular file".
std::FILE* openRegularFile(const char* path, const char** failure = nullptr);

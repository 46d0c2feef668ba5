#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What the fuzz targets share: one OpenGL window per process, a private
// scratch directory for the input file, and a way to keep the texture
// cache from growing over millions of inputs.

// Opens the one 640 x 512 OpenGL window of the process with the game's
// view (x right 0..640, y down 0..512). Exits the process when the window
// system is missing: every input would fail the same way.
void openFuzzWindow();

// A fixed path inside a directory of our own under $TMPDIR (or /tmp),
// made on first use and removed at exit. Using the same path for every
// input keeps the texture cache from gaining an entry per input.
std::string fuzzInputPath(const char* fileName);

// Writes the input's bytes to path, replacing what was there.
void writeFuzzInput(const std::string& path, const std::uint8_t* data, std::size_t size);

// Empties the texture cache: deletes its textures and frees its entries.
// The game never does this (its cache lives as long as the program), but
// a fuzzer loads page images named by arbitrary bytes, and without it
// every new name would stay for the rest of the run.
void forgetCachedTextures();

#pragma once

// Opens one 640 x 512 OpenGL window and runs the benchmarks of the program
// in it: the main of every renderer benchmark. Returns 1 without a window.
int runBenchmarksInAWindow(int argc, char** argv);

#pragma once

// A small OpenGL window for tests that draw: the screens need a GL context
// even when nothing is looked at. Opened once per test program.
void openTestWindow();

/*
 * Opens one 640x512 SDL OpenGL window once per process; a failed assertion leaves `open` false, so
 * a later call tries again.
 */
#include "test_window.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

void openTestWindow()
{
    static bool open = false;
    if (open)
        return;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(640, 512, 0, SDL_OPENGL), nullptr) << SDL_GetError();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom 512 and top 0 put the origin top-left, with y growing downward in window pixels.
    gluOrtho2D(0, 640, 512, 0);
    open = true;
}

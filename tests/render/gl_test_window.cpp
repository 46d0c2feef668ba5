/*
 * Gives the render tests a single SDL OpenGL window of 640 x 512 and puts back a y-down 2D
 * projection before each test. It also offers read-back helpers: single pixels, texture levels,
 * and draw calls caught in GL feedback mode. captureQuads builds on captureTriangles, joining
 * triangle pairs into rectangles. The constants 640, 512 and 511 used below must all agree with
 * the window size.
 */
#include "gl_test_window.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>

void openTestWindow()
{
    static bool open = false;
    // The static flag is set only after both assertions pass, so a failed start is tried again by
    // the next test.
    if (open)
        return;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::atexit(SDL_Quit);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    ASSERT_NE(SDL_SetVideoMode(640, 512, 0, SDL_OPENGL), nullptr) << SDL_GetError();
    open = true;
}

void resetTestView()
{
    glViewport(0, 0, 640, 512);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing bottom 512 and top 0 flips y, so y grows downward like screen coordinates.
    gluOrtho2D(0, 640, 512, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    // Rows are read back without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void GlTest::SetUp()
{
    openTestWindow();
    // A failed ASSERT only returns from openTestWindow, so SetUp checks for it here before
    // touching GL.
    ASSERT_FALSE(HasFatalFailure());
    resetTestView();
}

Rgb readPixel(int x, int y)
{
    unsigned char p[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    // GL counts rows from the bottom, so virtual y maps to row 511 - y. Frames are never swapped,
    // so the image is read from the back buffer.
    glReadPixels(x, 511 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgb{p[0], p[1], p[2]};
}

std::vector<std::uint32_t> readTextureLevel(unsigned texture, int level, int& width, int& height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    width = height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    // width * height is computed in size_t. A level with no image reports 0 x 0, leaves the vector
    // empty and skips glGetTexImage.
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(width) * height);
    if (!texels.empty())
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

std::vector<FeedbackTriangle> captureTriangles(const std::function<void()>& draw)
{
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written; a negative count on overflow
    // means the loop below never runs.
    GLint used = glRenderMode(GL_RENDER);

    // Per vertex: window x, y, z, colour r, g, b, a, texture s, t, r, q.
    std::vector<FeedbackTriangle> triangles;
    auto vertexAt = [&](GLint i) {
        const GLfloat* v = &buffer[static_cast<std::size_t>(i)];
        // Each vertex takes 11 floats. y is flipped back to virtual units, and s and t are divided
        // by q to undo the homogeneous coordinate.
        return FeedbackVertex{v[0], 512 - v[1], v[7] / v[10], v[8] / v[10], v[3], v[4], v[5], v[6]};
    };
    for (GLint i = 0; i < used;) {
        GLint token = static_cast<GLint>(buffer[static_cast<std::size_t>(i++)]);
        if (token == GL_POLYGON_TOKEN) {
            // A polygon token is followed by its vertex count, then that many 11-float vertices.
            GLint n = static_cast<GLint>(buffer[static_cast<std::size_t>(i++)]);
            FeedbackTriangle polygon;
            for (GLint k = 0; k < n; ++k, i += 11)
                polygon.push_back(vertexAt(i));
            triangles.push_back(polygon);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 22;
        } else {
            i += 11; // point, bitmap and pixel tokens carry one vertex
        }
    }
    return triangles;
}

std::vector<FeedbackQuad> captureQuads(const std::function<void()>& draw)
{
    std::vector<FeedbackTriangle> triangles = captureTriangles(draw);
    std::vector<FeedbackQuad> quads;
    // Triangles are paired in order; an unpaired last triangle is dropped.
    for (std::size_t i = 0; i + 1 < triangles.size(); i += 2) {
        std::vector<FeedbackVertex> corners = triangles[i];
        corners.insert(corners.end(), triangles[i + 1].begin(), triangles[i + 1].end());
        FeedbackQuad q = {corners[0].x, corners[0].y, corners[0].x, corners[0].y, 0, 0, 0, 0,
                          corners[0].r, corners[0].g, corners[0].b, corners[0].a};
        for (const FeedbackVertex& v : corners) {
            q.left = std::fmin(q.left, v.x);
            q.right = std::fmax(q.right, v.x);
            q.top = std::fmin(q.top, v.y);
            q.bottom = std::fmax(q.bottom, v.y);
        }
        // Texture coordinates come only from a vertex lying exactly on a corner; if none does,
        // they stay 0. The colour is taken from the first vertex.
        for (const FeedbackVertex& v : corners) {
            if (v.x == q.left && v.y == q.top) {
                q.sTopLeft = v.s;
                q.tTopLeft = v.t;
            }
            if (v.x == q.right && v.y == q.bottom) {
                q.sBottomRight = v.s;
                q.tBottomRight = v.t;
            }
        }
        quads.push_back(q);
    }
    return quads;
}

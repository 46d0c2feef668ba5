#include "app/video_mode.h"

#include "platform/platform.h"
#include "render/texture_cache.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

int screenWidth;
int screenHeight;

static Uint32 videoFlags;

static int windowWidth = 960;
static int windowHeight = 768;

void setWindowSize(int width, int height)
{
    if (width < 1 || height < 1)
        return;
    windowWidth = width;
    windowHeight = height;
}

Viewport letterboxViewport(int width, int height)
{
    // The offset comes from the unrounded size, so a fraction of a pixel
    // never pushes the picture off by one.
    Viewport v = {0, 0, 0, 0};
    if (width < 1 || height < 1)
        return v;
    const double w = width;
    const double h = height;
    if (w / h > 1.25) {
        double size = h * 1.25;
        v.x = static_cast<int>((w - size) * 0.5);
        v.y = 0;
        v.width = static_cast<int>(size);
        v.height = height;
    } else {
        const float fiveFourths = 0.8f; // kept in single precision on purpose
        double size = w * fiveFourths;
        v.x = 0;
        v.y = static_cast<int>((h - size) * 0.5);
        v.width = width;
        v.height = static_cast<int>(size);
    }
    return v;
}

static void failVideo(const char* format)
{
    std::fprintf(stderr, format, SDL_GetError());
    SDL_Quit();
    quitGame();
}

static const SDL_VideoInfo* queryVideo()
{
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info)
        failVideo("Video query failed: %s\n");
    return info;
}

// Some SDL ports (the web one) describe no pixel format; depth 0 then asks
// SDL for whatever the display uses.
static int desktopDepth(const SDL_VideoInfo* info)
{
    return info->vfmt ? info->vfmt->BitsPerPixel : 0;
}

static void openVideoMode(int width, int height, int depth, Uint32 flags)
{
    screenWidth = width;
    screenHeight = height;
    videoFlags = flags;

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(width, height, depth, flags))
        failVideo("Video mode set failed: %s\n");

    Viewport v = letterboxViewport(width, height);
    glViewport(v.x, v.y, v.width, v.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 640, 512, 0);

    // A new mode may come with a new GL context: put every picture back
    // under the texture name it already has.
    reloadTextures();
}

VideoModeChoice chooseVideoMode(int argumentCount, int desktopWidth, int desktopHeight)
{
    if (argumentCount > 1)
        return {windowWidth, windowHeight, 0, 0};
    if (desktopWidth < 1 || desktopHeight < 1)
        return {windowWidth, windowHeight, 0, 1};
    return {desktopWidth, desktopHeight, 1, 0};
}

void setVideoMode(int argumentCount)
{
    const SDL_VideoInfo* info = queryVideo();
    int depth = desktopDepth(info);
    VideoModeChoice mode = chooseVideoMode(argumentCount, info->current_w, info->current_h);
    if (mode.desktopUnknown)
        std::fprintf(stderr, "The desktop reports a size of %d x %d: opening a %d x %d window instead of the full screen\n",
                     info->current_w, info->current_h, mode.width, mode.height);
    openVideoMode(mode.width, mode.height, depth, mode.fullScreen ? SDL_OPENGL | SDL_FULLSCREEN : SDL_OPENGL);
}

void resizeVideoMode(int width, int height)
{
    if (width < 1 || height < 1)
        return; // nothing to show in; keep the mode we have
    if (videoFlags & SDL_FULLSCREEN) {
        screenWidth = width;
        screenHeight = height;
        setVideoMode(0);
        return;
    }
    openVideoMode(width, height, desktopDepth(queryVideo()), videoFlags);
}

int isFullScreen()
{
    return (videoFlags & SDL_FULLSCREEN) ? 1 : 0;
}

// The floor we measure the game's start-up against: a bare program that
// does only what any SDL + OpenGL game of this size must do. It opens the
// same 960 x 768 OpenGL window, loads the same fourteen pictures with
// libpng (the game's own decode: a PNG reader any such game needs) and
// gluBuild2DMipmaps, and presents frames until it is closed.
#include "render/png_file_decode.h"

#include <SDL/SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdio>
#include <cstdlib>

static const char* const imagePaths[14] = {
    "data/board.png", "data/cardback.png", "data/card1.png", "data/card2.png",
    "data/card3.png", "data/card4.png", "data/card5.png", "data/card6.png",
    "data/arrow.png", "data/car.png", "data/circle.png", "data/novalid.png",
    "data/logo.png", "data/smoke.png",
};

static GLuint loadWithGlu(const char* path)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    DecodedPicture picture;
    if (!decodePngFile(path, picture))
        return name;
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      picture.pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    std::free(picture.pixels);
    return name;
}

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // The same window the game asks for: the same attributes and depth.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info || !SDL_SetVideoMode(960, 768, info->vfmt->BitsPerPixel, SDL_OPENGL)) {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 640, 512, 0);

    GLuint textures[14];
    for (int i = 0; i < 14; i++)
        textures[i] = loadWithGlu(imagePaths[i]);

    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT || (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE)) {
                SDL_Quit();
                return 0;
            }
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(0, 0); glVertex2f(0, 0);
        glTexCoord2f(0, 1); glVertex2f(0, 512);
        glTexCoord2f(1, 0); glVertex2f(512, 0);
        glTexCoord2f(1, 1); glVertex2f(512, 512);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        SDL_Delay(10);
        SDL_GL_SwapBuffers();
    }
}

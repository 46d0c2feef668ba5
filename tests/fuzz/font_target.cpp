// Font files of any content: load, then measure and draw a few strings.
// Page images are named "data/<name>", so run from a folder holding data/
// (the project root) to reach the real pictures.

#include "fuzz_harness.h"

#include "render/bitmap_font.h"

#include <GL/gl.h>

static const char* const texts[] = {
    "",
    "Vantrel 1.0",
    "AV\nB\n",
    "\n\nx",
    "\x01\x7f\x80\xc8\xff",
};

static const float sizes[] = {0, 24, 7.5f, -12};

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    openFuzzWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzInputPath("input.fnt");
    writeFuzzInput(path, data, size);
    {
        BitmapFont font;
        font.load(path.c_str());
        glClear(GL_COLOR_BUFFER_BIT);
        for (const char* text : texts) {
            for (float s : sizes) {
                float width = 0, height = 0, last = 0;
                font.measureText(text, width, height, last, s);
                font.drawText(text, 10, 20, 0xFFFFFFFFu, s);
            }
        }
        glFinish();
    }
    forgetCachedTextures();
    return 0;
}

// vantrel-datagen DIR [--preview FILE]
// vantrel-datagen --icon FILE [SIZE]
// Draws every picture of the game and writes its font and its sounds into
// DIR. The same program and the same installed fonts always give the same
// bytes.
#include "canvas.h"
#include "pictures.h"
#include "sounds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--icon") == 0) {
        // The icon theme's sizes are 16 to 512 pixels.
        int size = argc == 4 ? std::atoi(argv[3]) : 64;
        if (size < 16 || size > 512) {
            std::fprintf(stderr, "icon size %s is not between 16 and 512\n", argv[3]);
            return 2;
        }
        return drawIconPicture(argv[2], size) ? 0 : 1;
    }
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--preview") == 0)) {
        std::fprintf(stderr, "usage: %s DIR [--preview FILE]\n       %s --icon FILE [SIZE]\n", argv[0], argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    struct Step {
        const char* what;
        bool ok;
    } steps[] = {
        { "board", drawBoardPicture(dir) },   { "cards", drawCardPictures(dir) },
        { "car", drawCarPicture(dir) },       { "arrow", drawArrowPicture(dir) },
        { "circle", drawCirclePicture(dir) }, { "not-valid mark", drawNoValidPicture(dir) },
        { "smoke", drawSmokePicture(dir) },   { "logo", drawLogoPicture(dir) },
        { "font", writeGameFont(dir, VERA_DIR "Vera.ttf") },
        { "sounds", writeGameSounds(dir) },
    };
    int failures = 0;
    for (const Step& s : steps)
        if (!s.ok) {
            std::fprintf(stderr, "could not write the %s into %s\n", s.what, dir.c_str());
            ++failures;
        }
    if (failures == 0 && argc == 4 && !drawPreview(dir, argv[3])) {
        std::fprintf(stderr, "could not write the preview %s\n", argv[3]);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

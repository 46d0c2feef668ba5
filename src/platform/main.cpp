#include "platform/main_loop.h"

// On Windows SDL.h renames main to SDL_main, and SDL's own entry point
// builds argc and argv from the command line and calls it; elsewhere it
// changes nothing.
#include <SDL.h>

// Only the number of arguments matters: any argument opens the game in a
// 960 x 768 window, none in the full screen; but "--new" opens the menu
// even with a match kept, and counts for no window (startup.h). The
// program ends through quitGame: the menu, the close button or a failed
// start.
int main(int argc, char** argv)
{
    runGame(argc, argv);
    return 0;
}

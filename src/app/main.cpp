#include "app/main_loop.h"

// Only the number of arguments matters: any argument opens the game in a
// 960 x 768 window, none in the full screen. The program ends through
// quitGame: the menu, the close button or a failed start.
int main(int argc, char** argv)
{
    (void)argv;
    runGame(argc);
    return 0;
}

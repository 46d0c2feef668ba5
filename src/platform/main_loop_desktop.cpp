/*
 * Starts the game from its command-line arguments, then repeats loop passes forever.
 */
#include "platform/main_loop.h"

#include "app/startup.h"

void runGame(int argc, char** argv)
{
    const StartArguments arguments = readStartArguments(argc, argv);
    startGame(arguments.argumentCount);
    openStartScreen(arguments);
    // The loop never ends here: quitGame exits the process.
    for (;;)
        runLoopPass();
}

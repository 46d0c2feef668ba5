#include "platform/main_loop.h"

#include "app/startup.h"

void runGame(int argumentCount)
{
    startGame(argumentCount);
    for (;;)
        runLoopPass();
}

/*
 * Does no bot-door work: opening always fails with a reason, and the other calls close nothing,
 * give no seats and report no faults.
 */
#include "sim_bot_door.h"

// The web build runs no programs.

SimBotDoor* openBotDoor(const SimOptions&, std::string& why)
{
    why = "vantrel-sim: program seats need the desktop build (this one runs no programs)";
    return nullptr;
}

void closeBotDoor(SimBotDoor*) {}

SimOutsideSeats botDoorSeats(SimBotDoor*, int)
{
    SimOutsideSeats none = {};
    return none;
}

void botDoorTakeFaults(SimBotDoor*, int, int faults[SIM_BOT_FAULTS])
{
    // Every fault count comes back as zero.
    for (int f = 0; f < SIM_BOT_FAULTS; f++)
        faults[f] = 0;
}

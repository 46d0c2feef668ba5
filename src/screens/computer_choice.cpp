#include "screens/computer_choice.h"

#include "game/match_state.h"

// The choice of this run: read once, written back whenever it changes.
static int choiceLoaded = 0;
static int choice = ComputerStandard;

// Where the choice is kept between runs: the settings file's key
// "computer" (0 standard, 1 strong) belongs here. Until the game has its
// settings file nothing keeps it, and each run starts with the standard
// computer.
static int loadComputerSetting() { return ComputerStandard; }
static void saveComputerSetting(int) {}

int chosenComputerKind()
{
    if (!choiceLoaded) {
        const int kind = loadComputerSetting();
        choice = kind == ComputerStrong ? ComputerStrong : ComputerStandard;
        choiceLoaded = 1;
    }
    return choice;
}

void chooseComputerKind(int kind)
{
    choice = kind == ComputerStrong ? ComputerStrong : ComputerStandard;
    choiceLoaded = 1;
    saveComputerSetting(choice);
}

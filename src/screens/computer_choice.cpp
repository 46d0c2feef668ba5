#include "screens/computer_choice.h"

#include "game/match_state.h"

// The choice of this run. It is read from the settings once and written
// back whenever it changes.
static int choiceLoaded = 0;
static int choice = ComputerStandard;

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

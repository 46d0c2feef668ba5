#include "screens/computer_choice.h"

#include "game/match_state.h"
#include "util/settings.h"

// The choice of this run: read once, written back whenever it changes.
static int choiceLoaded = 0;
static int choice = ComputerStandard;

// Where the choice is kept between runs: the settings file's key
// "computer" (0 standard, 1 strong). Read the first time it is asked for,
// once the game has read its settings file.
static int loadComputerSetting() { return settingInt("computer", ComputerStandard, ComputerStandard, ComputerStrong); }
static void saveComputerSetting(int kind)
{
    setSettingInt("computer", kind);
    saveSettings();
}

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

#include "screens/menu_screen.h"

#include "game/input_state.h"
#include "render/bitmap_font.h"
#include "game/match_state.h"
#include "screens/button.h"
#include "screens/computer_choice.h"
#include "screens/online_play.h"
#include "util/settings.h"
#include "test_window.h"
#include "util/mersenne_twister.h"

#include <SDL.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

class MenuScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        ui = UiContext{};
        input = InputState{};
        input.mouseX = 600; // pointer away from every button
        input.mouseY = 10;
        match.phase = Menu;
        match.winner = 0;
    }

    static void press(int key)
    {
        input.keyEntered = key;
        runMenuFrame();
    }
};

TEST_F(MenuScreen, TabsThenEnterStartOneTwoOrThreeHumans)
{
    for (int tabs = 0; tabs < 3; tabs++) {
        SetUp();
        runMenuFrame(); // the first frame focuses "Single player"
        EXPECT_EQ(ui.focusId, 1050);
        for (int k = 0; k < tabs; k++)
            press(SDLK_TAB);
        press(SDLK_RETURN);
        ASSERT_EQ(match.phase, PickCard) << tabs << " tabs";
        for (int seat = 0; seat < SEAT_COUNT; seat++)
            EXPECT_EQ(players[seat].isComputer, seat > tabs ? 1 : 0) << tabs << " tabs, seat " << seat;
    }
}

// It ends the program (in a process of its own).
using MenuScreenDeathTest = MenuScreen;

TEST_F(MenuScreenDeathTest, QuitEndsTheProgramWithStatusZero)
{
    EXPECT_EXIT(
        {
            runMenuFrame();
            for (int k = 0; k < 5; k++)
                press(SDLK_TAB);
            press(SDLK_RETURN);
        },
        ::testing::ExitedWithCode(0), "");
}

// The fourth button opens the online screen, in place of the menu.
TEST_F(MenuScreen, PlayOnlineOpensTheOnlineScreen)
{
    runMenuFrame();
    for (int k = 0; k < 3; k++)
        press(SDLK_TAB);
    EXPECT_EQ(ui.focusId, 1075);
    press(SDLK_RETURN);
    EXPECT_EQ(online.open, 1);
    EXPECT_EQ(match.phase, Menu);
    online.open = 0;
}

// The fifth button switches the computer of the matches the menu starts;
// the choice holds until it is switched back, and the settings file keeps it.
TEST_F(MenuScreen, TheComputerButtonSwitchesTheComputerOfTheNextMatches)
{
    ASSERT_EQ(chosenComputerKind(), ComputerStandard);
    for (int expected : { ComputerStrong, ComputerStandard }) {
        SetUp();
        runMenuFrame();
        for (int k = 0; k < 4; k++)
            press(SDLK_TAB);
        EXPECT_EQ(ui.focusId, 1070);
        press(SDLK_RETURN);
        EXPECT_EQ(match.phase, Menu); // no match starts
        EXPECT_EQ(chosenComputerKind(), expected);
        EXPECT_EQ(settingInt("computer", -1, 0, 1), expected); // kept in the settings file
        for (int k = 0; k < 2; k++)
            press(SDLK_TAB); // Quit, then round to "Single player"
        press(SDLK_RETURN);
        ASSERT_EQ(match.phase, PickCard);
        EXPECT_EQ(players[0].isComputer, 0);
        for (int seat = 0; seat < SEAT_COUNT; seat++)
            EXPECT_EQ(players[seat].computerKind, expected) << "seat " << seat;
    }
}

TEST_F(MenuScreen, EveryFrameOfMenuAndResultsDrawsOneDeckNumber)
{
    MersenneTwister expected = deckRng;
    runMenuFrame();
    runMenuFrame();
    match.phase = GameOver;
    runMenuFrame();
    for (int k = 0; k < 3; k++)
        expected.nextU31();
    EXPECT_EQ(deckRng.nextU32(), expected.nextU32());
}

TEST_F(MenuScreen, ResultsReturnToTheMenu)
{
    match.phase = GameOver;
    match.winner = 2;
    players[1].isComputer = 1;
    runMenuFrame();
    EXPECT_EQ(ui.focusId, 1038);
    EXPECT_EQ(match.phase, GameOver);
    press(SDLK_RETURN);
    EXPECT_EQ(match.phase, Menu);
}

// Every vertex that a drawing sends through GL, with its colour and texture
// coordinate, caught in feedback mode instead of being drawn.
std::vector<float> drawnVertices(const std::function<void()>& draw)
{
    static std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint n = glRenderMode(GL_RENDER);
    EXPECT_GE(n, 0) << "the feedback buffer overflowed";
    return std::vector<float>(buffer.begin(), buffer.begin() + (n > 0 ? n : 0));
}

// True when the frame draws exactly what the game's font draws for this
// text, white, at this place and size.
bool drawsText(const std::vector<float>& frame, const char* text, float x, float y, float size)
{
    std::vector<float> alone = drawnVertices([&] { gameFont.drawText(text, x, y, 0xFFFFFFFF, size); });
    return !alone.empty() && std::search(frame.begin(), frame.end(), alone.begin(), alone.end()) != frame.end();
}

// The results name the first finisher at (220, 220), or nobody at
// (200, 220), and add "(AI)" at (310, 260) when the winner's own seat is
// the computer's.
TEST_F(MenuScreen, ResultsNameTheWinnerAndWhetherTheComputerWon)
{
    static bool fontLoaded = false;
    if (!fontLoaded)
        gameFont.load("data/vera24.fnt");
    fontLoaded = true;
    const struct {
        int winner, computerSeat;
        const char* outcome;
        float x;
        bool ai;
    } cases[] = {
        {2, 1, "Player 2 won!", 220, true},
        {2, 2, "Player 2 won!", 220, false}, // another seat's computer does not count
        {1, 0, "Player 1 won!", 220, true},
        {3, 2, "Player 3 won!", 220, true},
        {3, 0, "Player 3 won!", 220, false},
        {0, 0, "Nobody finished!", 200, false},
    };
    const char* const outcomes[] = {"Nobody finished!", "Player 1 won!", "Player 2 won!", "Player 3 won!"};
    for (const auto& c : cases) {
        match.phase = GameOver;
        match.winner = c.winner;
        for (int seat = 0; seat < SEAT_COUNT; seat++)
            players[seat].isComputer = seat == c.computerSeat ? 1 : 0;

        std::vector<float> frame = drawnVertices(runMenuFrame);

        EXPECT_TRUE(drawsText(frame, c.outcome, c.x, 220, 36)) << "winner " << c.winner;
        for (const char* other : outcomes) {
            bool drawn = std::strcmp(other, c.outcome) != 0 && drawsText(frame, other, other[0] == 'N' ? 200 : 220, 220, 36);
            EXPECT_FALSE(drawn) << other;
        }
        EXPECT_EQ(drawsText(frame, "(AI)", 310, 260, 20), c.ai) << "winner " << c.winner << ", computer seat " << c.computerSeat;
    }
}

} // namespace

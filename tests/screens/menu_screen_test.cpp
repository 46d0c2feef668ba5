#include "screens/menu_screen.h"

#include "game/input_state.h"
#include "game/match_state.h"
#include "screens/button.h"
#include "test_window.h"
#include "util/mersenne_twister.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

class MenuScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        ui = UiContext{};
        input = InputState{ 600, 10, 0, 0, 0 }; // pointer away from every button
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

TEST_F(MenuScreen, QuitEndsTheProgramWithStatusZero)
{
    EXPECT_EXIT(
        {
            runMenuFrame();
            for (int k = 0; k < 3; k++)
                press(SDLK_TAB);
            press(SDLK_RETURN);
        },
        ::testing::ExitedWithCode(0), "");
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

TEST(ResultsText, NamesTheWinnerOrNobody)
{
    EXPECT_STREQ(outcomeText(0), "Nobody finished!");
    EXPECT_STREQ(outcomeText(1), "Player 1 won!");
    EXPECT_STREQ(outcomeText(2), "Player 2 won!");
    EXPECT_STREQ(outcomeText(3), "Player 3 won!");
}

} // namespace

/*
 * Runs the screen outside a match. Each frame draws the backdrop, moves deckRng on by one draw,
 * shows either the results (GameOver) or the menu, then finishMenuFrame draws the notice, pointer
 * and version lines, sleeps and presents. Buttons are immediate-mode between uiBegin and uiEnd:
 * one call both draws a button and reports its click, so a click acts within the frame that draws
 * it. The online screens reuse the backdrop, button, headline and finishing parts.
 */
#include "screens/menu_screen.h"

#include "game/input_state.h"
#include "game/match_state.h"
#include "platform/platform.h"
#include "render/bitmap_font.h"
#include "render/draw.h"
#include "render/texture_handles.h"
#include "screens/button.h"
#include "screens/computer_choice.h"
#include "screens/notice_line.h"
#include "screens/online_play.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <SDL.h>
#include <GL/gl.h>

enum {
    RETURN_BUTTON = 1038,
    SINGLE_PLAYER_BUTTON = 1050,
    TWO_PLAYERS_BUTTON = 1055,
    THREE_PLAYERS_BUTTON = 1060,
    QUIT_BUTTON = 1065,
    COMPUTER_BUTTON = 1070,
    ONLINE_BUTTON = 1075,
};

static const ArgbColor WHITE = 0xFFFFFFFF;

int menuButton(int id, const char* label, float y)
{
    // Every button shares x 192, width 256, height 40 and one set of colours; only the id, label
    // and y vary.
    return doButton(id, gameFont, label, 192, y, 256, 40, 0x7F3F3F7F, 0x7F7F7F9F, 0x7F9F9FFF, 0xFF000000);
}

const char* outcomeText(int winner)
{
    // Any winner outside 1..3, including 0, reads as nobody finished.
    switch (winner) {
    case 1:
        return "Player 1 won!";
    case 2:
        return "Player 2 won!";
    case 3:
        return "Player 3 won!";
    default:
        return "Nobody finished!";
    }
}

void drawResultsHeadline()
{
    // The headline is drawn three times: a dark offset copy as a shadow, the white text, then a
    // faint, slightly larger copy over it.
    gameFont.drawText("Game over", 220, 150, 0xFF000000, 48);
    gameFont.drawText("Game over", 216, 146, WHITE, 48);
    gameFont.drawText("Game over", 212, 145, 0x3FFFFFFF, 50);

    const int winner = match.winner;
    // The longer "Nobody finished!" line starts further left, at x 200 rather than 220.
    gameFont.drawText(outcomeText(winner), winner ? 220.0f : 200.0f, 220, WHITE, 36);
    // The range check comes before indexing players with winner - 1, because winner 0 has no seat.
    if (winner >= 1 && winner <= SEAT_COUNT && players[winner - 1].isComputer)
        gameFont.drawText("(AI)", 310, 260, WHITE, 20);
}

static void runResults()
{
    drawResultsHeadline();
    uiBegin();
    if (menuButton(RETURN_BUTTON, "Return to menu", 400))
        setPhase(Menu);
}

// A match for `humans` people, the other seats driven by the chosen computer.
static void startLocalMatch(int humans)
{
    // Every seat gets the chosen kind, the human ones included, before startNewGame receives the
    // number of people.
    for (Player& p : players)
        p.computerKind = chosenComputerKind();
    startNewGame(humans);
}

static void runMenu()
{
    // A button that starts a match only changes the phase: this frame
    // still finishes drawing the menu, the next pass draws the match.
    uiBegin();
    if (menuButton(SINGLE_PLAYER_BUTTON, "Single player", 150))
        startLocalMatch(1);
    if (menuButton(TWO_PLAYERS_BUTTON, "Two players", 200))
        startLocalMatch(2);
    if (menuButton(THREE_PLAYERS_BUTTON, "Three players", 250))
        startLocalMatch(3);
    if (menuButton(ONLINE_BUTTON, "Play online", 300))
        openOnlineScreen();
    // The computer for the seats nobody takes; Tab comes here after
    // "Play online", before "Quit".
    const int strong = chosenComputerKind() == ComputerStrong;
    // The label shows the current kind, and a click switches to the other one.
    if (menuButton(COMPUTER_BUTTON, strong ? "Computer: strong" : "Computer: standard", 350))
        chooseComputerKind(strong ? ComputerStandard : ComputerStrong);
    if (menuButton(QUIT_BUTTON, "Quit", 400))
        quitGame();
}

void drawMenuBackdrop()
{
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawSprite(boardTexture, 150, 400, 1024, 1024, WHITE);
    drawRect(0, 0, 640, 512, 0x7F000000);
    drawRect(0, 0, 640, 128, 0x3F000000);
    drawSprite(logoTexture, 320, 64, 512, 128, WHITE);
}

void finishMenuFrame()
{
    uiEnd();
    drawNotice(320, 446, clockTicks());

    // The arrow pointer is drawn only when the input is not by finger. It sits offset from the
    // mouse and is turned 45 degrees.
    if (!input.fingerReach)
        drawRotatedSprite(arrowTexture, static_cast<float>(input.mouseX - 24), static_cast<float>(input.mouseY + 24), 64,
                          64, WHITE, 45);
    gameFont.drawText("Vantrel " VANTREL_VERSION, 0, 472, WHITE, 20);
    gameFont.drawText("Vantrel Works - https://vantrel.example", 0, 492, WHITE, 20);

    pauseFrame(10);
    SDL_GL_SwapBuffers();
}

void runMenuFrame()
{
    drawMenuBackdrop();

    // The decks of the next match depend on how long the menu was shown.
    deckRng.nextU31();

    if (match.phase == GameOver)
        runResults();
    else
        runMenu();
    finishMenuFrame();
}

#include "screens/game_screen.h"

#include "game/board.h"
#include "game/hand.h"
#include "game/input_state.h"
#include "game/move_search.h"
#include "game/rule_steps.h"
#include "platform/platform.h"
#include "render/bitmap_font.h"
#include "render/draw.h"
#include "render/texture_handles.h"
#include "screens/car_motion.h"
#include "screens/notice_line.h"
#include "screens/smoke.h"
#include "util/clock.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdio>

int simClock;

enum { STEP_MS = 10, LONGEST_GAP_MS = 1000 };
enum { COLUMN_X = 576, FIRST_CARD_Y = 40, FACE_SPACING = 70, BACK_SPACING = 8, LEAN = 500 };
static const ArgbColor WHITE = 0xFFFFFFFF;
static const double PULSE = 0.00345; // radians per ms: one beat in about 1.8 s

int catchUpSteps(int now)
{
    // The steps leave the animation clock at most 9 ms past now; a clock
    // more than a second off either way has been away (on the menu, or
    // never started), however the ticks wrapped meanwhile.
    int behind = ticksSince(now, simClock);
    if (behind > LONGEST_GAP_MS || behind < -LONGEST_GAP_MS) {
        simClock = now;
        return 0;
    }
    int steps = 0;
    while (ticksSince(now, simClock) > 0) {
        simClock = ticksAfter(simClock, STEP_MS);
        steps++;
    }
    return steps;
}

float slideFactor(int elapsed, int isComputer, GamePhase phase)
{
    double m = elapsed * (isComputer ? 0.005 : 0.002);
    if (m > 1 || phase != PickCard)
        m = 1;
    if (m < 0)
        m = 0;
    return static_cast<float>(m * m * (3 - 2 * m));
}

int layoutCardColumn(const Player& p, float s, CardPlacement placements[DECK_SIZE])
{
    int count = 0;
    int faces = 0;
    int y = FIRST_CARD_Y;
    int end = usableDeckEnd(p);
    for (int i = 0; i <= end; i++) {
        if (p.deck[i] == 0)
            continue;
        CardPlacement& c = placements[count++];
        c.x = COLUMN_X + (1 - s) * (LEAN - y);
        c.y = static_cast<float>(y);
        if (faces < HAND_SIZE) {
            c.cardIndex = p.deck[i];
            faces++;
            y += FACE_SPACING;
        } else {
            c.cardIndex = 0;
            y += BACK_SPACING;
        }
    }
    return count;
}

int messageAlpha(int now, int messageTime)
{
    double d = ticksSince(now, messageTime) / 1500.0;
    if (d > 1)
        return -1;
    if (d < 0)
        d = 0; // posted later in this very frame
    return static_cast<int>(std::floor((1 - d) * 255));
}

int promptBlinkOn(int now)
{
    return (now & 0x700) != 0;
}

const char* promptText(GamePhase phase, int isComputer, int now)
{
    if (isComputer)
        return "Please wait";
    if (!promptBlinkOn(now))
        return nullptr;
    if (phase == PickCard)
        return "Pick card";
    if (phase == PickDestination)
        return "Pick destination";
    return nullptr;
}

static void drawCardColumn(float s)
{
    // The column walks the deck as refreshHand does: its faces are exactly
    // the cards that the rule steps take as the hand.
    CardPlacement placements[DECK_SIZE];
    int count = layoutCardColumn(players[match.currentPlayer], s, placements);
    for (int k = 0; k < count; k++)
        drawCard(placements[k].x, placements[k].y, placements[k].cardIndex);

    // A white veil over the strip, clearing as the cards arrive.
    ArgbColor alpha = static_cast<ArgbColor>(std::floor((1 - s) * 255));
    drawRect(512, 0, 128, 512, (alpha << 24) | 0xFFFFFF);
}

static void drawCars()
{
    for (const Player& p : players)
        drawRotatedSprite(carTexture, p.x, p.y, 18, 18, p.colour | 0xFF000000, static_cast<int>(p.heading));
}

static void drawMarks(int now)
{
    for (int k = 0; k < DESTINATION_SLOTS; k++) {
        int node = match.destinations[k];
        if (node == -1)
            continue;
        float d = static_cast<float>(24 + 2 * std::sin(PULSE * (static_cast<double>(now) + 100 * k)));
        drawSprite(circleTexture, boardNodes[node].x, boardNodes[node].y, d, d, 0x7FFFFFFF);
    }
    if (match.selectedHandSlot != -1)
        drawSprite(circleTexture, COLUMN_X, 45 + 70 * match.selectedHandSlot, 64, 64, WHITE);
    for (int k = 0; k < HAND_SIZE; k++)
        if (!match.handPlayable[k])
            drawSprite(novalidTexture, COLUMN_X, 45 + 70 * k, 64, 64, WHITE);
}

static void drawSmoke()
{
    for (const Particle& p : particles) {
        if (p.life == 0)
            continue;
        float d = (200 - p.life) * 0.1f;
        ArgbColor argb = (static_cast<ArgbColor>(p.life) << 24) | 0xFFFFFF;
        drawRotatedSprite(smokeTexture, p.x, p.y, d, d, argb, static_cast<int>(p.angle));
    }
}

static void drawNodeArrow(int now)
{
    if (match.cursorNode == -1)
        return;
    const BoardNode& n = boardNodes[match.cursorNode];
    float bob = static_cast<float>(std::fabs(4 * std::sin(PULSE * now)));
    drawRotatedSprite(arrowTexture, n.x, n.y - 10 - bob, 24, 24, WHITE, 180);
}

// The seat label and, under it, the prompt (null for none).
static void drawTexts(const char* label, const char* prompt)
{
    gameFont.drawText(label, 0, 0, WHITE, 0);
    if (prompt)
        gameFont.drawText(prompt, 0, 24, WHITE, 16);

    if (isInLead(match.currentPlayer)) {
        gameFont.drawText("In the lead", 0, 54, WHITE, 16);
        gameFont.drawText("(may not use 6)", 0, 70, WHITE, 16);
    }
}

static void drawMessage(int now)
{
    if (!match.message)
        return;
    int alpha = messageAlpha(now, match.messageTime);
    if (alpha < 0)
        return;
    // It rises by 20 units while it fades, over a black shadow.
    float rise = 20 * (static_cast<float>(ticksSince(now, match.messageTime)) / 1500.0f);
    ArgbColor a = static_cast<ArgbColor>(alpha) << 24;
    gameFont.drawText(match.message, 204, 260 - rise, a, 48);
    gameFont.drawText(match.message, 200, 256 - rise, a | 0xFFFFFF, 48);
}

// The board and the card column, before the rule steps.
static void drawBoardAndColumn(int now)
{
    markFrameDrawing(1);
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawSprite(boardTexture, 256, 256, 512, 512, WHITE);

    float s = slideFactor(ticksSince(now, match.phaseStartTime), players[match.currentPlayer].isComputer, match.phase);
    drawCardColumn(s);
    markFrameDrawing(0);
}

// Everything over the board, after the rule steps.
static void drawOverBoard(int now, const char* label, const char* prompt)
{
    markFrameDrawing(1);
    drawCars();
    drawMarks(now);
    drawSmoke();
    drawNodeArrow(now);
    drawTexts(label, prompt);
    drawMessage(now);
    drawNotice(256, 486, now);
    // A finger needs no drawn pointer: it is where the player looks.
    if (!players[match.currentPlayer].isComputer && !input.fingerReach)
        drawRotatedSprite(arrowTexture, input.mouseX - 24, input.mouseY + 24, 64, 64, WHITE, 45);
    markFrameDrawing(0);
}

void drawMatchFrame(int now)
{
    drawBoardAndColumn(now);

    // The rules may end the turn here; what follows already shows the
    // next seat while the column still shows the mover's hand.
    runRuleSteps(now);

    const int seat = match.currentPlayer;
    const bool computer = players[seat].isComputer != 0;
    char label[32];
    std::snprintf(label, sizeof label, computer ? "Player %d (AI)" : "Player %d (human)", seat + 1);
    drawOverBoard(now, label, promptText(match.phase, computer, now));
}

void drawRemoteMatchFrame(int now, const char* label, const char* prompt)
{
    drawBoardAndColumn(now);
    drawOverBoard(now, label, prompt);
}

int stepMatchAnimation(int now)
{
    int steps = catchUpSteps(now);
    for (int k = 0; k < steps; k++)
        stepSimulation();
    return steps;
}

void runGameFrame()
{
    const int now = clockTicks();
    if (stepMatchAnimation(now) == 0) {
        pauseFrame(1);
        return;
    }
    drawMatchFrame(now);
    pauseFrame(10);
    SDL_GL_SwapBuffers();
}

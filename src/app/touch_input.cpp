#include "app/touch_input.h"

#include "app/event_pump.h"
#include "app/video_mode.h"
#include "game/input_state.h"
#include "game/pointer_input.h"

struct QueuedTouch {
    TouchPhase phase;
    int finger;
    int x, y, reach;
};

// Slides are merged, so the queue fills only with taps: far more than a
// hand can make between two frames.
enum { TOUCH_QUEUE_SIZE = 256 };

static QueuedTouch touchQueue[TOUCH_QUEUE_SIZE];
static int touchCount;

// The finger that plays, while one is down.
static int fingerIsDown;
static int trackedFinger;

void queueTouch(TouchPhase phase, int finger, int x, int y, int reach)
{
    QueuedTouch touch = { phase, finger, x, y, reach };
    if (phase == TouchMove && touchCount > 0) {
        QueuedTouch& last = touchQueue[touchCount - 1];
        if (last.phase == TouchMove && last.finger == finger) {
            last = touch;
            return;
        }
    }
    if (touchCount < TOUCH_QUEUE_SIZE)
        touchQueue[touchCount++] = touch;
}

void resetTouches()
{
    touchCount = 0;
    fingerIsDown = 0;
}

static int clampTo(int value, int size)
{
    if (value < 0)
        return 0;
    return value < size ? value : size - 1;
}

static void movePointerTo(const QueuedTouch& touch)
{
    PointerPosition p = mapPointer(clampTo(touch.x, screenWidth), clampTo(touch.y, screenHeight),
                                   screenWidth, screenHeight);
    input.mouseX = p.x;
    input.mouseY = p.y;
    input.keyboardLeads = 0;
    int reach = screenWidth > 0 ? touch.reach * 640 / screenWidth : 0;
    input.fingerReach = reach > 0 ? reach : 1;
}

static int insidePicture(const QueuedTouch& touch)
{
    return touch.x >= 0 && touch.y >= 0 && touch.x < screenWidth && touch.y < screenHeight;
}

static void letGo()
{
    fingerIsDown = 0;
    input.mouseDown = 0;
}

static void playTouch(const QueuedTouch& touch)
{
    if (touch.phase == TouchStart) {
        if (fingerIsDown)
            return; // a second finger
        fingerIsDown = 1;
        trackedFinger = touch.finger;
        movePointerTo(touch);
        input.mouseDown = 1;
        return;
    }
    if (!fingerIsDown || touch.finger != trackedFinger)
        return;

    if (touch.phase == TouchMove) {
        movePointerTo(touch);
    } else if (touch.phase == TouchEnd && insidePicture(touch)) {
        movePointerTo(touch);
        letGo();
        handleFingerLift();
    } else {
        // Cancelled, or lifted off the picture: nothing is under the finger.
        input.mouseX = -1;
        input.mouseY = -1;
        letGo();
    }
}

void pumpTouches()
{
    int played = 0;
    int pressedThisPass = 0;
    while (played < touchCount) {
        const QueuedTouch& touch = touchQueue[played];
        int ownsFinger = fingerIsDown && touch.finger == trackedFinger;
        if (touch.phase == TouchEnd && ownsFinger && pressedThisPass)
            break; // let a frame see the finger down first
        if (touch.phase == TouchStart && !fingerIsDown)
            pressedThisPass = 1;
        playTouch(touch);
        played++;
    }
    for (int k = played; k < touchCount; k++)
        touchQueue[k - played] = touchQueue[k];
    touchCount -= played;
}

#include "app/touch_input.h"

#include "app/event_pump.h"
#include "app/video_mode.h"
#include "game/input_state.h"
#include "game/pointer_input.h"

struct QueuedTouch {
    TouchPhase phase;
    int finger;
    int x, y, reach;
    // The drawing buffer's size when the page measured the touch: a
    // screen opened again at another size before the touch is played (a
    // phone turned) must not scale it anew.
    int width, height;
};

// A finger's slides in a row are merged; the queue fills only when the
// loop stalls (two fingers sliding by turns, a great many taps), and then
// it makes room as touchToGiveUp says.
enum { TOUCH_QUEUE_SIZE = 256 };

static QueuedTouch touchQueue[TOUCH_QUEUE_SIZE + 1];
static int touchCount;

// The finger that plays, while one is down.
static int fingerIsDown;
static int trackedFinger;

// Which queued touch gives way to a new one when the queue is full. Never
// a lift that a finger down needs: a finger whose lift is lost stays down
// for good, and every later finger would count as a second one. So, going
// through the queue as playTouch will: the oldest touch that will change
// nothing (a second finger, or a finger that will not be down by then);
// else the oldest slide (a later touch of the finger brings the pointer
// along); else the oldest finger put down (that tap goes whole: its lift
// then finds the finger not down). A full queue always holds one of these,
// since of the lifts that come with no finger put down between them only
// the first can change anything.
static int touchToGiveUp()
{
    int down = fingerIsDown, tracked = trackedFinger;
    int slide = -1, start = -1;
    for (int k = 0; k < touchCount; k++) {
        const QueuedTouch& t = touchQueue[k];
        if (t.phase == TouchStart) {
            if (down)
                return k;
            down = 1;
            tracked = t.finger;
            if (start == -1)
                start = k;
        } else {
            if (!down || t.finger != tracked)
                return k;
            if (t.phase == TouchMove) {
                if (slide == -1)
                    slide = k;
            } else {
                down = 0;
            }
        }
    }
    return slide != -1 ? slide : start;
}

void queueTouch(TouchPhase phase, int finger, int x, int y, int reach)
{
    QueuedTouch touch = { phase, finger, x, y, reach, screenWidth, screenHeight };
    if (phase == TouchMove && touchCount > 0) {
        QueuedTouch& last = touchQueue[touchCount - 1];
        if (last.phase == TouchMove && last.finger == finger) {
            last = touch;
            return;
        }
    }
    // One place more than the queue holds, so that the new touch is
    // weighed with the others: it may be the one that changes nothing.
    touchQueue[touchCount++] = touch;
    if (touchCount > TOUCH_QUEUE_SIZE) {
        int gone = touchToGiveUp();
        for (int k = gone + 1; k < touchCount; k++)
            touchQueue[k - 1] = touchQueue[k];
        touchCount--;
    }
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
    PointerPosition p = mapPointer(clampTo(touch.x, touch.width), clampTo(touch.y, touch.height),
                                   touch.width, touch.height);
    input.mouseX = p.x;
    input.mouseY = p.y;
    input.keyboardLeads = 0;
    int reach = touch.width > 0 ? touch.reach * 640 / touch.width : 0;
    input.fingerReach = reach > 0 ? reach : 1;
}

static int insidePicture(const QueuedTouch& touch)
{
    return touch.x >= 0 && touch.y >= 0 && touch.x < touch.width && touch.y < touch.height;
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
    int releasedThisPass = 0;
    while (played < touchCount) {
        const QueuedTouch& touch = touchQueue[played];
        int ownsFinger = fingerIsDown && touch.finger == trackedFinger;
        if (touch.phase == TouchEnd && ownsFinger && pressedThisPass)
            break; // let a frame see the finger down first
        if (touch.phase == TouchStart && !fingerIsDown && releasedThisPass)
            break; // let a frame see the last finger up first
        if (touch.phase == TouchStart && !fingerIsDown)
            pressedThisPass = 1;
        if ((touch.phase == TouchEnd || touch.phase == TouchCancel) && ownsFinger)
            releasedThisPass = 1;
        playTouch(touch);
        played++;
    }
    for (int k = played; k < touchCount; k++)
        touchQueue[k - played] = touchQueue[k];
    touchCount -= played;
}

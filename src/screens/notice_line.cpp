/*
 * Holds a single notice in file statics: its text, start time and duration. showNotice overwrites
 * them, noticeShown works out from them whether the notice shows at a given time and how opaque it
 * is, and drawNotice draws it with drawBandedLine.
 */
#include "screens/notice_line.h"

#include "render/bitmap_font.h"
#include "render/draw.h"
#include "util/clock.h"

enum { FADE_MS = 500, NOTICE_SIZE = 16 };

static const char* noticeText = nullptr;
static int noticeFrom;
static int noticeFor;

void showNotice(const char* text, int now, int forMs)
{
    noticeText = text;
    noticeFrom = now;
    noticeFor = forMs;
}

const char* noticeShown(int now, int* alpha)
{
    if (noticeText == nullptr)
        return nullptr;
    int a = 255;
    // A forMs of 0 or less never expires and stays fully opaque. Example: forMs 2000 with 1750 ms
    // elapsed leaves 250, so alpha is 250·255/500 = 127.
    if (noticeFor > 0) {
        int left = noticeFor - ticksSince(now, noticeFrom);
        if (left <= 0)
            return nullptr;
        if (left < FADE_MS)
            a = left * 255 / FADE_MS;
    }
    if (alpha)
        *alpha = a;
    return noticeText;
}

void drawBandedLine(const char* text, float centreX, float y, int alpha)
{
    float width, height, last;
    gameFont.measureText(text, width, height, last, NOTICE_SIZE);
    const ArgbColor a = static_cast<ArgbColor>(alpha) << 24;
    // The band is half as opaque as the text and extends 6 units beyond it on each side and 3
    // units above.
    drawRect(centreX - width / 2 - 6, y - 3, width + 12, NOTICE_SIZE + 6, static_cast<ArgbColor>(alpha / 2) << 24 | 0x101018u);
    gameFont.drawText(text, centreX - width / 2, y, a | 0xFFFFFFu, NOTICE_SIZE);
}

void drawNotice(float centreX, float y, int now)
{
    int alpha;
    if (const char* text = noticeShown(now, &alpha))
        drawBandedLine(text, centreX, y, alpha);
}

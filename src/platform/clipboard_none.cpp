#include "platform/clipboard.h"

// No clipboard the game can read: a page's own text field takes a pasted
// link, and a build with no window system has nothing to paste from.
int askClipboard()
{
    return 0;
}

int takeClipboard(char* out, int size)
{
    if (size > 0)
        out[0] = 0;
    return -1;
}

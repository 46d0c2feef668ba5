#include "platform/clipboard.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

// X11 keeps no clipboard of its own: the program that copied the text
// owns the CLIPBOARD selection, and a program that pastes asks the owner
// to convert it, which puts the text on a window of the asker's and tells
// it so with a SelectionNotify event. The game asks on a connection of
// its own, opened at the first paste and kept: SDL's connection and its
// event loop are SDL's. Its window is never shown; it only receives the
// text.
static Display* display;
static Window window;
// Where the owner puts the text, on our window: a property of its own for
// each of the last few asks, so that an answer that comes too late is
// never taken for the answer to a later ask.
enum { PROPERTIES = 8 };
static Atom properties[PROPERTIES];
static int asks;
static Atom property;
static Atom utf8String;
static Atom askedSelection;
static Atom askedTarget;   // UTF8_STRING, then STRING when the owner has none
static int asking;
static Uint32 askedAt;

static int connectOnce()
{
    if (display)
        return 1;
    display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    for (int k = 0; k < PROPERTIES; k++) {
        char name[32];
        std::snprintf(name, sizeof name, "VANTREL_PASTE_%d", k);
        properties[k] = XInternAtom(display, name, False);
    }
    utf8String = XInternAtom(display, "UTF8_STRING", False);
    return 1;
}

static void convert(Atom target)
{
    askedTarget = target;
    XConvertSelection(display, askedSelection, target, property, window, CurrentTime);
    XFlush(display);
}

int askClipboard()
{
    asking = 0;
    if (!connectOnce())
        return 0;
    property = properties[asks++ % PROPERTIES];
    XDeleteProperty(display, window, property);
    // What was copied (Ctrl+C elsewhere); else the text selected last,
    // as a middle click pastes it.
    askedSelection = XInternAtom(display, "CLIPBOARD", False);
    if (XGetSelectionOwner(display, askedSelection) == None)
        askedSelection = XA_PRIMARY;
    if (XGetSelectionOwner(display, askedSelection) == None)
        return 0;
    convert(utf8String);
    asking = 1;
    askedAt = SDL_GetTicks();
    return 1;
}

int takeClipboard(char* out, int size)
{
    if (size > 0)
        out[0] = 0;
    if (!asking || size <= 0)
        return -1;
    XEvent answer;
    for (;;) {
        if (!XCheckTypedWindowEvent(display, window, SelectionNotify, &answer)) {
            if (SDL_GetTicks() - askedAt < CLIPBOARD_WAIT_MS)
                return 0;
            asking = 0;
            return -1;
        }
        const Atom answered = answer.xselection.property;
        if (answered == None || answered == property)
            break;
        XDeleteProperty(display, window, answered); // an earlier ask's text
    }
    if (answer.xselection.property == None) {
        if (askedTarget == utf8String) {
            convert(XA_STRING); // an older program's Latin-1 text
            return 0;
        }
        asking = 0;
        return -1;
    }
    asking = 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const long words = (size + 3) / 4; // the property's length is in 32-bit units
    const int read = XGetWindowProperty(display, window, property, 0, words, False, AnyPropertyType, &type, &format,
                                        &count, &after, &data);
    int taken = -1;
    // Text only: a large selection comes in pieces (type INCR), and no link
    // is that large.
    if (read == Success && data && format == 8 && (type == utf8String || type == XA_STRING)) {
        const unsigned long most = static_cast<unsigned long>(size - 1);
        const unsigned long n = count < most ? count : most;
        std::memcpy(out, data, n);
        out[n] = 0;
        taken = 1;
    }
    if (data)
        XFree(data);
    XDeleteProperty(display, window, property);
    XFlush(display);
    return taken;
}

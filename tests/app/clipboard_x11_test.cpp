#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <SDL.h>
// After gtest: Xlib's macros (None, Bool) would rename names of gtest's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace {

// A program that copied some text, as a terminal or a browser does: it
// owns a selection on a connection of its own and answers the requests to
// convert it, as text in UTF-8 or, when `utf8` is 0, only in Latin-1.
// Closing its connection gives the selection up.
struct Owner {
    Display* display = nullptr;
    Window window = 0;
    std::string text;
    int utf8 = 1;
    int answers = 1; // 0: a program that never answers

    Owner(const char* selection, const std::string& copied) : text(copied)
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, XInternAtom(display, selection, False), window, CurrentTime);
        XSync(display, False);
    }
    ~Owner()
    {
        if (display)
            XCloseDisplay(display);
    }

    // Answers what has been asked of it so far.
    void serve()
    {
        const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != SelectionRequest || !answers)
                continue;
            const XSelectionRequestEvent& asked = e.xselectionrequest;
            XSelectionEvent answer{};
            answer.type = SelectionNotify;
            answer.requestor = asked.requestor;
            answer.selection = asked.selection;
            answer.target = asked.target;
            answer.time = asked.time;
            answer.property = None;
            if (asked.target == XA_STRING || (utf8 && asked.target == utf8String)) {
                XChangeProperty(display, asked.requestor, asked.property, asked.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
                answer.property = asked.property;
            }
            XSendEvent(display, asked.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
            XFlush(display);
        }
    }
};

// The game's frames after a paste: takeClipboard once a frame, the owner
// answering in between, until an answer or 3 s.
int pasted(Owner& owner, std::string& text, int size)
{
    char out[256];
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        owner.serve();
        const int taken = takeClipboard(out, size);
        if (taken != 0) {
            text = out;
            return taken;
        }
        if (SDL_GetTicks() - start > 3000)
            return 0;
        SDL_Delay(5);
    }
}

class ClipboardX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
        Display* probe = XOpenDisplay(nullptr);
        ASSERT_NE(probe, nullptr) << "no X display (run under scripts/with-display.sh)";
        XCloseDisplay(probe);
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(ClipboardX11, APastedLinkComesFromWhateverProgramCopiedIt)
{
    const std::string link = " http://127.0.0.1:8080/#room=AK7QM3XP9\n";
    const struct {
        const char* selection;
        int utf8;
        int size;
        std::string expected;
    } cases[] = {
        { "CLIPBOARD", 1, 256, link },
        { "CLIPBOARD", 0, 256, link },          // an older program: Latin-1 only
        { "PRIMARY", 1, 256, link },            // nothing copied: the text selected last
        { "CLIPBOARD", 1, 11, link.substr(0, 10) }, // cut to the room given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + (c.utf8 ? " utf-8" : " latin-1") + " size " + std::to_string(c.size));
        Owner owner(c.selection, link);
        ASSERT_NE(owner.display, nullptr);
        owner.utf8 = c.utf8;
        ASSERT_EQ(askClipboard(), 1);
        std::string text;
        EXPECT_EQ(pasted(owner, text, c.size), 1);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(ClipboardX11, NothingToPasteOrNoAnswerIsNoText)
{
    // Nobody owns a selection (the owners above have closed).
    EXPECT_EQ(askClipboard(), 0);
    char out[8] = "x";
    EXPECT_EQ(takeClipboard(out, sizeof out), -1);
    EXPECT_STREQ(out, "");

    // A program that owns the clipboard but never answers: no text after
    // the wait, and the game's frames never stop for it.
    Owner silent("CLIPBOARD", "never sent");
    ASSERT_NE(silent.display, nullptr);
    silent.answers = 0;
    ASSERT_EQ(askClipboard(), 1);
    const Uint32 start = SDL_GetTicks();
    std::string text;
    EXPECT_EQ(pasted(silent, text, 64), -1);
    EXPECT_GE(SDL_GetTicks() - start, static_cast<Uint32>(CLIPBOARD_WAIT_MS) - 50);

    // A program that answers a paste too late: its text is not taken as
    // the answer to the next one.
    Owner late("CLIPBOARD", "the earlier text");
    ASSERT_NE(late.display, nullptr);
    ASSERT_EQ(askClipboard(), 1);
    SDL_Delay(CLIPBOARD_WAIT_MS + 100);
    char none[64];
    EXPECT_EQ(takeClipboard(none, sizeof none), -1);
    late.serve(); // answers now
    XSync(late.display, False);
    SDL_Delay(50); // its answer on its way to the game's connection
    late.text = "the later text";
    ASSERT_EQ(askClipboard(), 1);
    EXPECT_EQ(pasted(late, text, 64), 1);
    EXPECT_EQ(text, "the later text");
}

} // namespace

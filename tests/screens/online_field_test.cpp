#include "screens/online_play.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

void type(const char* text)
{
    for (const char* c = text; *c; c++)
        EXPECT_EQ(onlineKey(*c, KMOD_NONE, *c), 1) << *c;
}

// The desktop's join field: what it takes, what it refuses, Enter and
// Escape. (No server is known here: a code alone cannot be joined.)
TEST(OnlineField, TakesACodeOrALinkAndJoinsOnEnter)
{
    openOnlineScreen();
    online.haveServer = 0;
    EXPECT_EQ(onlineKey('a', KMOD_NONE, 'a'), 0); // closed: the keys are the buttons'

    online.typing = 1;
    type("ak7q-m3xp9x");
    EXPECT_EQ(onlineKey(SDLK_BACKSPACE, KMOD_NONE, 8), 1);
    EXPECT_EQ(onlineKey(SDLK_F1, KMOD_NONE, 0), 1);    // nothing typed, still the field's
    EXPECT_EQ(onlineKey(SDLK_TAB, KMOD_NONE, '\t'), 0); // Tab walks the buttons
    // Ctrl+V and Shift+Insert paste (here from an empty clipboard): never a
    // typed v, whatever character SDL made of it.
    EXPECT_EQ(onlineKey(SDLK_v, KMOD_LCTRL, 'v'), 1);
    EXPECT_EQ(onlineKey(SDLK_INSERT, KMOD_RSHIFT, 0), 1);
    EXPECT_EQ(online.field, "ak7q-m3xp9");

    EXPECT_EQ(onlineKey(SDLK_RETURN, KMOD_NONE, '\r'), 1);
    EXPECT_EQ(online.typing, 0);
    EXPECT_NE(online.line.find("--server"), std::string::npos) << online.line;

    // A code that cannot be one: said, and the field stays open to mend it.
    online.typing = 1;
    online.field.clear();
    type("zz");
    onlineKey(SDLK_RETURN, KMOD_NONE, '\r');
    EXPECT_EQ(online.typing, 1);
    EXPECT_FALSE(online.line.empty());

    // Escape closes the field, then leaves the online screen.
    onlineEscape();
    EXPECT_EQ(online.typing, 0);
    EXPECT_EQ(online.open, 1);
    onlineEscape();
    EXPECT_EQ(online.open, 0);
}

} // namespace

#include "app/startup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the command line and a page's address tell the start-up: the
// window's count, --new, the server and a room's link; what cannot be read
// is a line for stderr and left out.
TEST(StartArguments, CommandLinesAndPageAddresses)
{
    const struct {
        std::vector<const char*> argv; // empty: the page's address in `page`
        const char* page;
        int count, fresh;
        const char* server; // "" for none
        const char* room;   // "" for none
        bool problem;
    } cases[] = {
        {{"vantrel"}, "", 1, 0, "", "", false},
        {{"vantrel", "--new"}, "", 1, 1, "", "", false},
        {{"vantrel", "--window"}, "", 2, 0, "", "", false},
        {{"vantrel", "--server", "ws://127.0.0.1:8080"}, "", 3, 0, "ws://127.0.0.1:8080/ws", "", false},
        {{"vantrel", "--server", "ftp://x"}, "", 3, 0, "", "", true},
        {{"vantrel", "--server"}, "", 2, 0, "", "", false}, // nothing after it: an argument like any
        {{"vantrel", "https://h/#room=ak7q-m3xp9"}, "", 2, 0, "", "AK7QM3XP9", false},
        {{"vantrel", "http://h/#room=AK7"}, "", 2, 0, "", "", true},
        {{}, "https://h:8443/play/#room=AK7QM3XP9", 2, 0, "wss://h:8443/ws", "AK7QM3XP9", false},
        {{}, "http://127.0.0.1:8080/", 2, 0, "ws://127.0.0.1:8080/ws", "", false},
        {{}, "http://127.0.0.1:8080/#new", 2, 1, "ws://127.0.0.1:8080/ws", "", false},
        {{}, "http://127.0.0.1:8080/#room=nonsense", 2, 0, "ws://127.0.0.1:8080/ws", "", true},
    };
    for (const auto& c : cases) {
        const StartArguments a = c.argv.empty() ? readPageArguments(c.page)
                                                : readStartArguments(static_cast<int>(c.argv.size()), c.argv.data());
        const std::string shown = c.argv.empty() ? c.page : c.argv.back();
        EXPECT_EQ(a.argumentCount, c.count) << shown;
        EXPECT_EQ(a.fresh, c.fresh) << shown;
        EXPECT_EQ(a.hasServer ? serverUrl(a.server) : "", c.server) << shown;
        EXPECT_EQ(a.hasLink ? a.link.room : "", c.room) << shown;
        EXPECT_EQ(!a.problems.empty(), c.problem) << shown << ": " << a.problems;
    }
}

} // namespace

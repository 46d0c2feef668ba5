// Server addresses, room links and the join field: what they accept and
// the clear lines for what they refuse.
#include "online/online_address.h"

#include <gtest/gtest.h>

// Each case gives the text, the parts it must parse to, and the URL that serverUrl writes back.
// The cases show that surrounding spaces are trimmed and the scheme and host are lowercased. The
// port defaults to 80 for ws and 443 for wss and is left out of the written form. An empty path or
// a lone "/" becomes "/ws", while a query with no path gets a "/" in front of it.
TEST(OnlineServerUrl, ReadsWsAndWssAddresses)
{
    const struct {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* written;
    } cases[] = {
        {"ws://127.0.0.1:8080", "ws", "127.0.0.1", 8080, "/ws", "ws://127.0.0.1:8080/ws"},
        {"ws://localhost:8080/", "ws", "localhost", 8080, "/ws", "ws://localhost:8080/ws"},
        {"WS://Play.Example.org", "ws", "play.example.org", 80, "/ws", "ws://play.example.org/ws"},
        {"wss://play.example.org", "wss", "play.example.org", 443, "/ws", "wss://play.example.org/ws"},
        {"wss://play.example.org:8443/game/ws", "wss", "play.example.org", 8443, "/game/ws",
         "wss://play.example.org:8443/game/ws"},
        {"ws://[::1]:9000", "ws", "[::1]", 9000, "/ws", "ws://[::1]:9000/ws"},
        {"  ws://h:1?x=y  ", "ws", "h", 1, "/?x=y", "ws://h:1/?x=y"},
        {"ws://h:65535/ws", "ws", "h", 65535, "/ws", "ws://h:65535/ws"},
    };
    for (const auto& c : cases) {
        ServerAddress a;
        std::string why;
        // ASSERT ends the whole test at the first case that does not parse, because the checks
        // after it would read an unfilled address.
        ASSERT_TRUE(parseServerUrl(c.text, a, why)) << c.text << ": " << why;
        EXPECT_EQ(a.scheme, c.scheme) << c.text;
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
        EXPECT_EQ(a.path, c.path) << c.text;
        EXPECT_EQ(serverUrl(a), c.written) << c.text;
    }
}

TEST(OnlineServerUrl, RefusesAnythingElseWithALine)
{
    const struct {
        std::string text;
        const char* said; // a part of the line
    } cases[] = {
        {"", "ws://HOST:PORT"},
        {"127.0.0.1:8080", "ws://HOST:PORT"},
        {"http://example.org", "ws://HOST:PORT"},
        {"ftp://example.org", "ws://HOST:PORT"},
        {"ws://", "no host"},
        {"ws://:8080", "no host"},
        {"ws://h:", "no port"},
        {"ws://h:0", "1 to 65535"},
        {"ws://h:65536", "1 to 65535"},
        {"ws://h:99999999999999", "1 to 65535"},
        {"ws://h:80x", "1 to 65535"},
        {"ws://user@h", "no user"},
        {"ws://h_h", "not a name"},
        {"ws://[::1", "without its ']'"},
        {"ws://[zz]", "not an IPv6"},
        {"ws://[::1]x", "after its host"},
        {"ws://h/a b", "spaces"},
        {"ws://h/#room=AK7QM3XP9", "'#'"},
        {"ws://h/" + std::string(500, 'a'), "too long"},
    };
    // Each refusal must return false and leave in why a line that contains the case's fragment;
    // only that substring is checked.
    for (const auto& c : cases) {
        ServerAddress a;
        std::string why;
        EXPECT_FALSE(parseServerUrl(c.text, a, why)) << c.text;
        EXPECT_NE(why.find(c.said), std::string::npos) << c.text << ": " << why;
    }
}

// roomUrl adds the room as a query parameter: after "?" when the path has none, after "&" when the
// path already carries a query such as v=2.
TEST(OnlineServerUrl, ARoomUrlNamesTheRoomForAProxy)
{
    ServerAddress a;
    std::string why;
    ASSERT_TRUE(parseServerUrl("ws://h:8080", a, why));
    EXPECT_EQ(roomUrl(a, "AK7QM3XP9"), "ws://h:8080/ws?room=AK7QM3XP9");
    ASSERT_TRUE(parseServerUrl("wss://h/ws?v=2", a, why));
    EXPECT_EQ(roomUrl(a, "AK7QM3XP9"), "wss://h/ws?v=2&room=AK7QM3XP9");
}

// The link a room is shared by, the server of a page, and the page's
// address with a room: each read back as the same room on the same server.
TEST(OnlineRoomLink, ALinkMadeHereLeadsBackToTheRoomAndItsServer)
{
    // A room link is the server's page address: ws becomes http and wss becomes https, the path
    // becomes "/", the port is kept only when it is not the default, and the room goes in a
    // "#room=" fragment.
    const struct {
        const char* server;
        const char* link;
    } cases[] = {
        {"ws://127.0.0.20:8080/ws", "http://127.0.0.20:8080/#room=AK7QM3XP9"},
        {"wss://play.example.org/ws", "https://play.example.org/#room=AK7QM3XP9"},
        {"wss://play.example.org:8443/ws", "https://play.example.org:8443/#room=AK7QM3XP9"},
        {"ws://[::1]/ws", "http://[::1]/#room=AK7QM3XP9"},
    };
    for (const auto& c : cases) {
        ServerAddress server;
        std::string why;
        ASSERT_TRUE(parseServerUrl(c.server, server, why)) << c.server;
        EXPECT_EQ(roomLink(server, "AK7QM3XP9"), c.link);
        JoinTarget back;
        ASSERT_TRUE(parseRoomLink(c.link, back, why)) << c.link << ": " << why;
        // Reading the link back gives the server address with the "/ws" path, so the round trip
        // matches the original server exactly.
        EXPECT_EQ(serverUrl(back.server), c.server);
        EXPECT_EQ(back.room, "AK7QM3XP9");
        ServerAddress page;
        // pageServer derives the same server from the page address alone, ignoring its fragment.
        ASSERT_TRUE(pageServer(c.link, page, why)) << c.link;
        EXPECT_EQ(serverUrl(page), c.server);
    }
    // pageRoomLink replaces only the fragment and keeps the path and query. An empty code removes
    // the fragment, leaving the bare page.
    EXPECT_EQ(pageRoomLink("https://h/games/?x=1#new", "AK7QM3XP9"), "https://h/games/?x=1#room=AK7QM3XP9");
    EXPECT_EQ(pageRoomLink("https://h/#room=AK7QM3XP9", ""), "https://h/");
    ServerAddress none;
    std::string why;
    // A file URL names no server, so pageServer refuses it and gives a reason.
    EXPECT_FALSE(pageServer("file:///home/a/index.html", none, why));
    EXPECT_FALSE(why.empty());
}

// Bare codes are uppercased, and dashes, spaces, dots, underscores and surrounding whitespace are
// dropped. In a link, room= is found among the fragment's &-separated parameters. The server comes
// from the link's scheme, host and port, always with the "/ws" path whatever the page's own path.
TEST(OnlineJoinText, LinksAndCodesAlike)
{
    const struct {
        const char* text;
        const char* room;
        const char* server; // "" for a code alone
    } cases[] = {
        {"AK7QM3XP9", "AK7QM3XP9", ""},
        {"ak7q-m3xp9", "AK7QM3XP9", ""},
        {"  ak7 qm3.xp_9\n", "AK7QM3XP9", ""},
        {"http://127.0.0.20:8080/#room=AK7QM3XP9", "AK7QM3XP9", "ws://127.0.0.20:8080/ws"},
        {"https://play.example.org/#room=ak7q-m3xp9", "AK7QM3XP9", "wss://play.example.org/ws"},
        {"https://play.example.org:8443/games/index.html#room=AK7QM3XP9", "AK7QM3XP9",
         "wss://play.example.org:8443/ws"},
        {"HTTP://Host/#x=1&room=AK7QM3XP9&y", "AK7QM3XP9", "ws://host/ws"},
        {"http://[::1]:8080/?a=b#room=AK7QM3XP9", "AK7QM3XP9", "ws://[::1]:8080/ws"},
    };
    for (const auto& c : cases) {
        JoinTarget t;
        std::string why;
        ASSERT_TRUE(parseJoinText(c.text, t, why)) << c.text << ": " << why;
        EXPECT_EQ(t.room, c.room) << c.text;
        // An empty server string in a case stands for a bare code, so hasServer must be false
        // exactly then.
        EXPECT_EQ(t.hasServer, *c.server != 0) << c.text;
        if (t.hasServer) {
            EXPECT_EQ(serverUrl(t.server), c.server) << c.text;
            // The derived path "/ws" has no query, so roomUrl must join the room with "?".
            EXPECT_EQ(roomUrl(t.server, t.room), std::string(c.server) + "?room=" + c.room) << c.text;
        }
    }
}

// What a paste leaves in the join field: a link copied from a chat, with
// its line break, typed after, cut to the field's room.
TEST(OnlineJoinText, APasteJoinsTheFieldAsTyped)
{
    // The cases show the rule: leading and trailing whitespace and line breaks are trimmed. A tab
    // and non-ASCII bytes inside are dropped, but spaces stay. The rest is appended to the field
    // and cut to `most` characters, so a field already at `most` gains nothing.
    const struct {
        const char* field;
        const char* pasted;
        size_t most;
        const char* after;
    } cases[] = {
        {"", "  http://127.0.0.1:8080/#room=AK7QM3XP9\r\n", 120, "http://127.0.0.1:8080/#room=AK7QM3XP9"},
        {"ak7q", "-m3xp9", 120, "ak7q-m3xp9"},
        {"", "AK7Q\tM3XP9", 120, "AK7QM3XP9"},                     // a tab inside: left out
        {"", "room \xc3\xa9 AK7QM3XP9", 120, "room  AK7QM3XP9"},   // not ASCII: left out
        {"abc", "defgh", 5, "abcde"},
        {"abcde", "f", 5, "abcde"},
        {"", "\n\n", 120, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pastedIntoJoinField(c.field, c.pasted, c.most), c.after) << c.field << " + " << c.pasted;
    JoinTarget t;
    std::string why;
    // The pasted link's trailing newline is gone by the time parseJoinText reads it, so the result
    // parses as a room link.
    EXPECT_TRUE(parseJoinText(pastedIntoJoinField("", "http://h:8080/#room=AK7QM3XP9\n", 120), t, why)) << why;
}

TEST(OnlineJoinText, RefusesMalformedCodesAndLinksWithALine)
{
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"", "Type a room's code"},
        {"   ", "Type a room's code"},
        {"AK7QM3XP", "is not a room code"},       // eight
        {"AK7QM3XP99", "is not a room code"},     // ten
        {"AK7QM3XPO", "is not a room code"},      // O is never in a code
        {"AK7QM3XP1", "is not a room code"},      // nor 1
        {"AK7Q/M3XP9", "is not a room code"},
        {"ws://h:8080", "server's address"},
        {"http://h/", "names no room"},
        {"http://h/#room=", "is not a room code"},
        {"http://h/#room=AK7QM3XPI", "is not a room code"},
        {"http://h/#rooms=AK7QM3XP9", "names no room"},
        {"https://h:0/#room=AK7QM3XP9", "1 to 65535"},
        {"https://#room=AK7QM3XP9", "no host"},
        {"gopher://h/#room=AK7QM3XP9", "not a room's link"},
        {"http://h/ #room=AK7QM3XP9", "spaces"},
    };
    for (const auto& c : cases) {
        JoinTarget t;
        std::string why;
        EXPECT_FALSE(parseJoinText(c.text, t, why)) << c.text;
        EXPECT_NE(why.find(c.said), std::string::npos) << c.text << ": " << why;
    }
}

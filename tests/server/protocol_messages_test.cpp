/*
 * Tests the protocol's text layer: normaliseRoomCode, the functions that write each frame, and
 * readClientMessage and readServerMessage, which read a frame back. Writers are checked against
 * whole expected texts, while readers return 1 and fill the message, or 0 with why set to the
 * first fault found. playingState supplies one mid-match RoomState that the round-trip,
 * byte-for-byte and refusal tests all start from. The refusal tests break a good frame in one
 * place with replaced and check the exact reason given.
 */
#include "protocol/protocol_messages.h"

#include <gtest/gtest.h>

#include <climits>

// As the cases show, spaces, hyphens, dots and underscores are dropped and letters are
// upper-cased. Any other result, such as a length other than nine, an O or a 1, a non-ASCII letter
// or a slash, gives the empty string rather than a code.
TEST(ProtocolMessages, RoomCodesAsPeopleTypeThem)
{
    const struct {
        const char* typed;
        const char* code;
    } cases[] = {
        { "ABCDEFGH2", "ABCDEFGH2" },   { "abcd-efgh2", "ABCDEFGH2" }, { " abc def gh2 ", "ABCDEFGH2" },
        { "ab.cd_ef-gh2", "ABCDEFGH2" }, { "ABCDEFGH", "" },           { "ABCDEFGH23", "" },
        { "ABCDEFGHO", "" },            { "ABCDEFGH1", "" },          { "ABCDÉFGH2", "" },
        { "", "" },                      { "ABCD/EFGH2", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(normaliseRoomCode(c.typed), c.code) << c.typed;
}

// A state in the middle of match 3, turn 17, with seat 2 to move and seat 1 having just played.
static RoomState playingState()
{
    RoomState s;
    s.room = "ABCDEFGH2";
    s.phase = "playing";
    s.match = 3;
    s.turn = 17;
    s.current = 2;
    // SeatView's fields by position, as the expected frames below show them, are person,
    // connected, computer. Seat 0 is a connected person, seat 2 a person's seat driven by the
    // computer, and seat 1 stays all false.
    s.seats[0] = SeatView{ 1, 1, 0 };
    s.seats[2] = SeatView{ 1, 0, 1 };
    // A car's fields by position are node, lap, refuelled, cards: the second car is at node 95 on
    // lap 1, refuelled, with 30 cards, and the third car's lap is -1.
    s.cars = { { 5, 0, 0, 20 }, { 95, 1, 1, 30 }, { 12, -1, 0, 23 } };
    s.hand = { 6, 1, 0 };
    s.moves = { { 0, 7 }, { 0, 8 }, { 1, 13 } };
    // A played move: seat 1's card 2, of value 4, from node 91 to 95; the frame writes all five
    // fields.
    s.last.seat = 1;
    s.last.card = 2;
    s.last.value = 4;
    s.last.from = 91;
    s.last.to = 95;
    return s;
}

// Reading a written state and writing what was read must give the same text, for a played move and
// for a pass; comparing the written frames checks every field at once.
TEST(ProtocolMessages, AStateReadsBackAsWritten)
{
    RoomState s = playingState();
    ServerMessage m;
    std::string why;
    ASSERT_EQ(readServerMessage(stateMessage(s), m, why), 1) << why;
    EXPECT_EQ(stateMessage(m.state), stateMessage(s));
    // last is reset to its default first so the card, value and nodes of the played move do not
    // stay behind; a pass writes only pass and seat.
    s.last = LastMove();
    s.last.seat = 0;
    s.last.pass = 1;
    ASSERT_EQ(readServerMessage(stateMessage(s), m, why), 1) << why;
    EXPECT_EQ(stateMessage(m.state), stateMessage(s));
    // A text cut inside a character is mended, not thrown about.
    EXPECT_NE(errorMessage("bad-message", "\xC3").find("bad-message"), std::string::npos);
}

// Every frame as clients and servers of protocol 1 have been sent it, byte
// for byte: compact, the keys of each object in sorted order, texts escaped
// as \" \\ \b \f \n \r \t and \u00XX, the rest of UTF-8 as it is, and each
// broken sequence of bytes mended as one U+FFFD.
TEST(ProtocolMessages, FramesAreWrittenByteForByte)
{
    // Only the room and seat 0 are set. The expected frame shows the rest of a default state:
    // current -1, match 0, last null, empty lists, phase lobby and winner 0.
    RoomState lobby;
    lobby.room = "ABCDEFGH2";
    lobby.seats[0] = SeatView{ 1, 1, 0 };
    // The playing state brought to its end: phase over, winner 3, no moves left and a pass as the
    // last move.
    RoomState over = playingState();
    over.phase = "over";
    over.winner = 3;
    over.moves.clear();
    over.last = LastMove();
    over.last.seat = 0;
    over.last.pass = 1;
    // The first two seats, and the cars of the playing and over frames, are shared. Seat 2 differs
    // between the lobby and the other states, so each expected text adds its own third seat.
    const std::string seats = "\"seats\":[{\"computer\":false,\"connected\":true,\"person\":true},"
                              "{\"computer\":false,\"connected\":false,\"person\":false},";
    const std::string cars = "\"cars\":[{\"cards\":20,\"lap\":0,\"node\":5,\"refuelled\":false},"
                             "{\"cards\":30,\"lap\":1,\"node\":95,\"refuelled\":true},"
                             "{\"cards\":23,\"lap\":-1,\"node\":12,\"refuelled\":false}]";
    const struct {
        std::string frame;
        std::string expected;
    } cases[] = {
        { helloMessage(), "{\"protocol\":1,\"type\":\"hello\"}" },
        { welcomeMessage(), "{\"protocol\":1,\"type\":\"welcome\"}" },
        { createMessage("standard"), "{\"computer\":\"standard\",\"type\":\"create\"}" },
        { joinMessage("abcd-efgh2"), "{\"room\":\"abcd-efgh2\",\"type\":\"join\"}" },
        { resumeMessage("ABCDEFGH2", "t0k3n"), "{\"room\":\"ABCDEFGH2\",\"token\":\"t0k3n\",\"type\":\"resume\"}" },
        { moveMessage(INT_MAX, 0, 2, 95), "{\"card\":2,\"match\":2147483647,\"node\":95,\"turn\":0,\"type\":\"move\"}" },
        { startMessage(), "{\"type\":\"start\"}" },
        { againMessage(), "{\"type\":\"again\"}" },
        { leaveMessage(), "{\"type\":\"leave\"}" },
        { pingMessage(), "{\"type\":\"ping\"}" },
        { pongMessage(), "{\"type\":\"pong\"}" },
        { joinedMessage("ABCDEFGH2", 1, "t0k3n"), "{\"room\":\"ABCDEFGH2\",\"seat\":1,\"token\":\"t0k3n\",\"type\":\"joined\"}" },
        { joinedMessage("ABCDEFGH2", -1, "t0k3n"), "{\"room\":\"ABCDEFGH2\",\"seat\":-1,\"type\":\"joined\"}" },
        { stateMessage(lobby),
          "{\"cars\":[],\"current\":-1,\"hand\":[],\"last\":null,\"match\":0,\"moves\":[],\"phase\":\"lobby\","
          "\"room\":\"ABCDEFGH2\"," + seats + "{\"computer\":false,\"connected\":false,\"person\":false}],"
          "\"turn\":0,\"type\":\"state\",\"winner\":0}" },
        { stateMessage(playingState()),
          "{" + cars + ",\"current\":2,\"hand\":[6,1,0],\"last\":{\"card\":2,\"from\":91,\"seat\":1,\"to\":95,\"value\":4},"
          "\"match\":3,\"moves\":[{\"card\":0,\"node\":7},{\"card\":0,\"node\":8},{\"card\":1,\"node\":13}],"
          "\"phase\":\"playing\",\"room\":\"ABCDEFGH2\"," + seats + "{\"computer\":true,\"connected\":false,\"person\":true}],"
          "\"turn\":17,\"type\":\"state\",\"winner\":0}" },
        { stateMessage(over),
          "{" + cars + ",\"current\":2,\"hand\":[6,1,0],\"last\":{\"pass\":true,\"seat\":0},\"match\":3,\"moves\":[],"
          "\"phase\":\"over\",\"room\":\"ABCDEFGH2\"," + seats + "{\"computer\":true,\"connected\":false,\"person\":true}],"
          "\"turn\":17,\"type\":\"state\",\"winner\":3}" },
        { errorMessage("a \"b\" \\ /", "\t\n\r\b\f"),
          "{\"code\":\"a \\\"b\\\" \\\\ /\",\"message\":\"\\t\\n\\r\\b\\f\",\"type\":\"error\"}" },
        { errorMessage("", std::string("nul \0 one \x01 unit \x1F del \x7F", 24)),
          "{\"code\":\"\",\"message\":\"nul \\u0000 one \\u0001 unit \\u001f del \x7F\",\"type\":\"error\"}" },
        { errorMessage("caf\xC3\xA9", "\xE6\xBC\xA2 \xF0\x9F\x98\x80 \xEF\xBF\xBD"),
          "{\"code\":\"caf\xC3\xA9\",\"message\":\"\xE6\xBC\xA2 \xF0\x9F\x98\x80 \xEF\xBF\xBD\",\"type\":\"error\"}" },
        // Broken UTF-8: a sequence cut short (at the end or by another
        // character) is one U+FFFD; a byte that cannot start one, or
        // that ends a sequence no character has (too long a form, a
        // surrogate, beyond U+10FFFF), is one each.
        { errorMessage("cut \xC3", "\xFF lead \x80\xBF"), "{\"code\":\"cut \uFFFD\",\"message\":\"\uFFFD lead \uFFFD\uFFFD\",\"type\":\"error\"}" },
        { errorMessage("\xF0\x9F\x98", "\xF0\x9F\x98x \xE2\x82\xE2\x82"),
          "{\"code\":\"\uFFFD\",\"message\":\"\uFFFDx \uFFFD\uFFFD\",\"type\":\"error\"}" },
        { errorMessage("\xC0\xAF \xE0\x80\x80", "\xED\xA0\x80 \xF4\x90\x80\x80"),
          "{\"code\":\"\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\",\"message\":\"\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD\",\"type\":\"error\"}" },
    };
    // Each frame is compared as a whole text, so any extra space or reordered key fails.
    for (const auto& c : cases)
        EXPECT_EQ(c.frame, c.expected);
}

// Replaces the first occurrence of what in a good frame. If what is not found, a failure names it
// and the text comes back unchanged, so a pattern that no longer matches is reported by name and
// not only by the frame reading well.
static std::string replaced(std::string text, const std::string& what, const std::string& by)
{
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), by);
}

// What a client's frame reads as, or why it is refused: the server sends
// the reason back in its "bad-message".
TEST(ProtocolMessages, ClientFramesAreReadOrRefusedWithAReason)
{
    // An empty why means the frame must read. A type is quoted cut to 32 characters, and a
    // computer of 33 characters or a room of 65 is too long. protocol takes the int range:
    // -2147483648 reads, but one beyond either end does not. A number as large as 1e400, or a
    // broken UTF-8 byte in a text, makes the whole frame not a JSON object.
    const struct {
        std::string text;
        const char* why; // "" when read
    } cases[] = {
        { "not json", "not a JSON object" },
        { "[1,2]", "not a JSON object" },
        { "\"ping\"", "not a JSON object" },
        { "{\"type\":\"ping\",}", "not a JSON object" },
        { "{\"type\":\"ping\"} x", "not a JSON object" },
        { "{\"type\":\"ping\",\"n\":1e400}", "not a JSON object" },
        { "{\"type\":\"ping\",\"s\":\"\xC3\"}", "not a JSON object" },
        { "{}", "no \"type\"" },
        { "{\"type\":5}", "no \"type\"" },
        { "{\"type\":\"dance\"}", "unknown type \"dance\"" },
        { "{\"type\":\"" + std::string(40, 'x') + "\"}", "unknown type \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"" },
        { "{\"type\":\"hello\"}", "\"protocol\" must be a whole number" },
        { "{\"type\":\"hello\",\"protocol\":1.0}", "\"protocol\" must be a whole number" },
        { "{\"type\":\"hello\",\"protocol\":\"1\"}", "\"protocol\" must be a whole number" },
        { "{\"type\":\"hello\",\"protocol\":2147483648}", "\"protocol\" is out of range" },
        { "{\"type\":\"hello\",\"protocol\":-2147483649}", "\"protocol\" is out of range" },
        { "{\"type\":\"create\",\"computer\":5}", "\"computer\" must be a short text" },
        { "{\"type\":\"create\",\"computer\":\"" + std::string(33, 'x') + "\"}", "\"computer\" must be a short text" },
        { "{\"type\":\"join\",\"room\":\"" + std::string(65, 'x') + "\"}", "\"room\" must be a short text" },
        { "{\"type\":\"join\",\"room\":[]}", "\"room\" must be a short text" },
        { "{\"type\":\"resume\",\"room\":\"ABCDEFGH2\"}", "\"token\" must be a short text" },
        { "{\"type\":\"move\",\"match\":-1,\"turn\":0,\"card\":0,\"node\":3}", "\"match\" is out of range" },
        { "{\"type\":\"move\",\"match\":1,\"turn\":0,\"card\":3,\"node\":3}", "\"card\" is out of range" },
        { "{\"type\":\"move\",\"match\":1,\"turn\":0,\"card\":\"0\",\"node\":96}", "\"card\" must be a whole number" },
        { "{\"type\":\"move\",\"match\":1,\"turn\":0,\"card\":0,\"node\":96}", "\"node\" is out of range" },
        { "{\"type\":\"move\",\"match\":1,\"turn\":0,\"card\":0}", "\"node\" must be a whole number" },
        // Read: a byte order mark, space around, fields no message has,
        // a name given twice (the last counts).
        { "\xEF\xBB\xBF {\"type\":\"ping\",\"pad\":[{}]}\r\n", "" },
        { "{\"type\":\"dance\",\"type\":\"ping\"}", "" },
        { "{\"type\":\"hello\",\"protocol\":-2147483648}", "" },
    };
    for (const auto& c : cases) {
        ClientMessage m;
        // why starts as a left-over text so the check below proves it is written on every call,
        // and set to empty when the frame reads.
        std::string why = "left over";
        EXPECT_EQ(readClientMessage(c.text, m, why), c.why[0] ? 0 : 1) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }

    ClientMessage m;
    std::string why;
    ASSERT_EQ(readClientMessage("{\"type\":\"create\"}", m, why), 1) << why;
    EXPECT_EQ(m.type, ClientCreate);
    EXPECT_EQ(m.computer, "standard");
    ASSERT_EQ(readClientMessage(moveMessage(INT_MAX, 4, 2, 95), m, why), 1) << why;
    EXPECT_EQ(m.type, ClientMove);
    EXPECT_EQ(m.match, INT_MAX);
    EXPECT_EQ(m.turn, 4);
    EXPECT_EQ(m.card, 2);
    EXPECT_EQ(m.node, 95);
    ASSERT_EQ(readClientMessage("{\"type\":\"resume\",\"room\":\"a\\u00e9\\ud83d\\ude00\",\"token\":\"\\\"\\\\\\/\"}", m, why), 1) << why;
    EXPECT_EQ(m.room, "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(m.token, "\"\\/");
}

// Why a server's frame is refused; the first fault found is the one named.
TEST(ProtocolMessages, ServerFramesAreRefusedWithAReason)
{
    // Each case breaks the good playing frame in one place, so its reason is the one fault in it.
    // A name given twice is read as its last value, so the added phase 7 is what is judged. A
    // fourth seat, even an empty object, is refused as too long a list, while two seats give the
    // three-seats reason. Dropping match or last altogether is refused, so both fields are
    // required.
    const std::string state = stateMessage(playingState());
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        { "{\"type\":\"welcome\",\"protocol\":true}", "\"protocol\" must be a whole number" },
        { "{\"type\":\"joined\",\"room\":\"ABCDEFGH2\",\"seat\":3}", "\"seat\" is out of range" },
        { "{\"type\":\"joined\",\"room\":\"ABCDEFGH2\",\"seat\":0}", "\"token\" must be a short text" },
        { "{\"type\":\"error\",\"code\":\"x\",\"message\":\"" + std::string(1025, 'x') + "\"}", "\"message\" must be a short text" },
        { "{\"type\":\"hello\",\"protocol\":1}", "unknown type \"hello\"" },
        { replaced(state, "\"phase\":\"playing\"", "\"phase\":\"dancing\""), "unknown phase" },
        { replaced(state, "\"phase\":\"playing\"", "\"phase\":\"playing\",\"phase\":7"), "\"phase\" must be a short text" },
        { replaced(state, "\"current\":2", "\"current\":-2"), "\"current\" is out of range" },
        { replaced(state, "\"winner\":0", "\"winner\":4"), "\"winner\" is out of range" },
        { replaced(state, "\"seats\":[", "\"seats\":[{},"), "\"seats\" must be a short list" },
        { replaced(state, "{\"computer\":false,\"connected\":false,\"person\":false},", ""), "a state has three seats" },
        { replaced(state, "{\"computer\":false,\"connected\":false,\"person\":false}", "[]"), "a seat must be an object" },
        { replaced(state, "\"connected\":false,\"person\":false", "\"connected\":0,\"person\":false"), "\"connected\" must be true or false" },
        { replaced(state, "\"cars\":[", "\"cars\":[1,"), "\"cars\" must be a short list" },
        { replaced(state, "\"cars\":[{\"cards\":20,\"lap\":0,\"node\":5,\"refuelled\":false}", "\"cars\":[null"), "a car must be an object" },
        { replaced(state, "\"lap\":-1", "\"lap\":-2"), "\"lap\" is out of range" },
        { replaced(state, "\"cards\":30", "\"cards\":36"), "\"cards\" is out of range" },
        { replaced(state, "\"refuelled\":true", "\"refuelled\":null"), "\"refuelled\" must be true or false" },
        { replaced(state, "\"hand\":[6,1,0]", "\"hand\":[6,7]"), "a hand card must be 0..6" },
        { replaced(state, "\"hand\":[6,1,0]", "\"hand\":[6,-1]"), "a hand card must be 0..6" },
        { replaced(state, "\"hand\":[6,1,0]", "\"hand\":[6,1.5]"), "a hand card must be 0..6" },
        { replaced(state, "\"hand\":[6,1,0]", "\"hand\":[0,0,0,0]"), "\"hand\" must be a short list" },
        { replaced(state, "{\"card\":0,\"node\":7}", "7"), "a move must be an object" },
        { replaced(state, "{\"card\":0,\"node\":7}", "{\"card\":0,\"node\":96}"), "\"node\" is out of range" },
        { replaced(state, "\"last\":{\"card\":2,", "\"last\":[],\"x\":{\"card\":2,"), "\"last\" must be null or an object" },
        { replaced(state, "\"value\":4", "\"value\":0"), "\"value\" is out of range" },
        { replaced(state, "\"last\":{\"card\":2,\"from\":91,\"seat\":1,\"to\":95,\"value\":4}", "\"last\":{\"seat\":1,\"pass\":1}"),
          "\"pass\" must be true or false" },
        { replaced(state, "\"match\":3,", ""), "\"match\" must be a whole number" },
        { replaced(state, "\"last\":{\"card\":2,\"from\":91,\"seat\":1,\"to\":95,\"value\":4},", ""), "\"last\" must be null or an object" },
    };
    // Every case must be refused, and with exactly this reason.
    for (const auto& c : cases) {
        ServerMessage m;
        std::string why;
        EXPECT_EQ(readServerMessage(c.text, m, why), 0) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

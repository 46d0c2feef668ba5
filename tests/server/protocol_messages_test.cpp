#include "protocol/protocol_messages.h"

#include <gtest/gtest.h>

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

TEST(ProtocolMessages, AStateReadsBackAsWritten)
{
    RoomState s;
    s.room = "ABCDEFGH2";
    s.phase = "playing";
    s.match = 3;
    s.turn = 17;
    s.current = 2;
    s.seats[0] = SeatView{ 1, 1, 0 };
    s.seats[2] = SeatView{ 1, 0, 1 };
    s.cars = { { 5, 0, 0, 20 }, { 95, 1, 1, 30 }, { 12, -1, 0, 23 } };
    s.hand = { 6, 1, 0 };
    s.moves = { { 0, 7 }, { 0, 8 }, { 1, 13 } };
    s.winner = 0;
    s.last.seat = 1;
    s.last.card = 2;
    s.last.value = 4;
    s.last.from = 91;
    s.last.to = 95;
    ServerMessage m;
    std::string why;
    ASSERT_EQ(readServerMessage(stateMessage(s), m, why), 1) << why;
    EXPECT_EQ(stateMessage(m.state), stateMessage(s));
    s.last = LastMove();
    s.last.seat = 0;
    s.last.pass = 1;
    ASSERT_EQ(readServerMessage(stateMessage(s), m, why), 1) << why;
    EXPECT_EQ(stateMessage(m.state), stateMessage(s));
    // A text cut inside a character is mended, not thrown about.
    EXPECT_NE(errorMessage("bad-message", "\xC3").find("bad-message"), std::string::npos);
}

// A bot for the bot door's tests: plays the first listed move, except on
// its first turn of each match, where it does what its argument says:
//   good      nothing wrong
//   silent    never answers at all (every turn)
//   garbage   a line that is not JSON
//   huge      a line of 5000 characters
//   twice     its answer twice
//   stale     a move of the turn before (after, on the first turn)
//   unlisted  a move that is not among the state's moves
//   hang      answers after 1.5 s, then plays on (catching up)
//   exit      exits (status 3)
//   crash     aborts (killed by SIGABRT)
#include "protocol/protocol_messages.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "good";
    int seat = -1, misbehavedIn = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        ServerMessage m;
        std::string why;
        if (!readServerMessage(line, m, why)) {
            std::cerr << "bad-bot: the simulator sent what protocol 1 does not hold: " << why << "\n";
            return 1;
        }
        if (m.type == ServerJoined)
            seat = m.seat;
        const RoomState& s = m.state;
        if (m.type != ServerState || s.phase != "playing" || s.current != seat || s.moves.empty())
            continue;
        const std::string move = moveMessage(s.match, s.turn, s.moves[0].card, s.moves[0].node);
        if (mode == "silent")
            continue;
        if (misbehavedIn == s.match || mode == "good") {
            std::cout << move << std::endl;
            continue;
        }
        misbehavedIn = s.match;
        if (mode == "garbage")
            std::cout << "this is no move" << std::endl;
        else if (mode == "huge")
            std::cout << std::string(5000, 'x') << std::endl;
        else if (mode == "twice")
            std::cout << move << "\n" << move << std::endl;
        else if (mode == "stale")
            std::cout << moveMessage(s.match, s.turn > 0 ? s.turn - 1 : s.turn + 1, s.moves[0].card, s.moves[0].node) << std::endl;
        else if (mode == "unlisted")
            std::cout << moveMessage(s.match, s.turn, s.moves[0].card, 95) << std::endl;
        else if (mode == "hang") {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            std::cout << move << std::endl;
        } else if (mode == "exit")
            return 3;
        else if (mode == "crash")
            std::abort();
    }
    return 0;
}

// vantrel-thumb-bot: a bot for the simulator's bot door (program:COMMAND)
// that plays the rule of thumb a person soon finds: until the car has
// filled up, land on a refuelling node whenever one is listed; otherwise
// take the move that leaves the car farthest along the race. It reads
// protocol 1 messages a line at a time on its standard input and answers
// on its own turn with a move on its standard output.
//
//   vantrel-sim --seats strong,program:build/vantrel-thumb-bot,program:build/vantrel-thumb-bot
#include "game/board.h"
#include "protocol/protocol_messages.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    int mySeat = -1;
    std::string line;
    while (std::getline(std::cin, line)) {
        ServerMessage m;
        std::string why;
        if (!readServerMessage(line, m, why))
            continue;
        if (m.type == ServerJoined)
            mySeat = m.seat;
        if (m.type != ServerState)
            continue;
        const RoomState& s = m.state;
        if (s.phase != "playing" || s.current != mySeat || s.moves.empty())
            continue;
        const CarView& car = s.cars[static_cast<size_t>(mySeat)];
        int best = -1, bestScore = 0;
        for (size_t k = 0; k < s.moves.size(); k++) {
            const int node = s.moves[k].node;
            if (!car.refuelled && isRefuellingNode(node)) {
                best = static_cast<int>(k);
                break;
            }
            // A landing in the line zone from outside it counts a lap.
            const int lap = car.lap + (isLineZone(node) && !isLineZone(car.node) ? 1 : 0);
            const int score = (lap + 1) * 100 - nodeDistance[node];
            if (best == -1 || score > bestScore) {
                best = static_cast<int>(k);
                bestScore = score;
            }
        }
        const MoveOption& chosen = s.moves[static_cast<size_t>(best)];
        std::cout << moveMessage(s.match, s.turn, chosen.card, chosen.node) << std::endl;
    }
    return 0;
}

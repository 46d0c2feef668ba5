#include "sim_bot_door.h"

#include "game/match_state.h"
#include "game/rule_steps.h"
#include "protocol/match_view.h"
#include "protocol/protocol_messages.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The room the programs are told they sit in, and a token they need not keep.
static const char simRoom[] = "SIMULATOR";
static const char simToken[] = "00000000000000000000000000000000";

namespace {

struct BotProgram {
    std::string command;
    pid_t pid = -1;
    int toBot = -1, fromBot = -1;
    std::string pending;   // read, not yet a whole line
    int discarding = 0;    // within a huge line: drop up to its end
};

enum { LINE_OK = 1, LINE_NONE = 0, LINE_GONE = -1, LINE_HUGE = 2 };

} // namespace

struct SimBotDoor {
    int program[SEAT_COUNT] = {};
    BotProgram bots[SEAT_COUNT];
    int timeoutMs = 1000;
    int matchNumber = 0;
    int turn = 0;
    LastMove last;
    std::set<std::pair<int, int>> lateTurns[SEAT_COUNT]; // (match, turn) each program was late for
    int faults[SEAT_COUNT][SIM_BOT_FAULTS] = {};
};

static int startProgram(BotProgram& bot)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return 0;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return 0;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        return 0;
    }
    if (pid == 0) {
        // The program reads in[0] and writes out[1]; its standard error
        // stays ours.
        dup2(in[0], 0);
        dup2(out[1], 1);
        signal(SIGPIPE, SIG_DFL);
        execl("/bin/sh", "sh", "-c", bot.command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    bot.pid = pid;
    bot.toBot = in[1];
    bot.fromBot = out[0];
    fcntl(bot.fromBot, F_SETFL, fcntl(bot.fromBot, F_GETFL) | O_NONBLOCK);
    bot.pending.clear();
    bot.discarding = 0;
    return 1;
}

static void endProgram(BotProgram& bot)
{
    if (bot.pid < 0)
        return;
    close(bot.toBot);
    close(bot.fromBot);
    kill(bot.pid, SIGKILL);
    while (waitpid(bot.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    bot.pid = -1;
    bot.toBot = bot.fromBot = -1;
}

static int isRunning(const BotProgram& bot) { return bot.pid >= 0; }

// One message and its newline; a program that cannot take it is gone.
static int sendLine(BotProgram& bot, const std::string& message)
{
    if (!isRunning(bot))
        return 0;
    std::string line = message + "\n";
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = write(bot.toBot, line.data() + sent, line.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            endProgram(bot);
            return 0;
        }
        sent += static_cast<size_t>(n);
    }
    return 1;
}

// Takes a whole line out of what was read, if there is one: LINE_OK, or
// LINE_HUGE for a line over the protocol's frame size (dropped whole, the
// rest of it as it comes), or LINE_NONE.
static int takeLine(BotProgram& bot, std::string& line)
{
    for (;;) {
        const size_t end = bot.pending.find('\n');
        if (bot.discarding) {
            if (end == std::string::npos) {
                bot.pending.clear();
                return LINE_NONE;
            }
            bot.pending.erase(0, end + 1);
            bot.discarding = 0;
            continue;
        }
        if (end == std::string::npos) {
            if (bot.pending.size() <= MAX_FRAME_BYTES)
                return LINE_NONE;
            bot.discarding = 1;
            bot.pending.clear();
            return LINE_HUGE;
        }
        if (end > MAX_FRAME_BYTES) {
            bot.pending.erase(0, end + 1);
            return LINE_HUGE;
        }
        line = bot.pending.substr(0, end);
        bot.pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return LINE_OK;
    }
}

// The next line within `waitMs` (0: only what is there already): LINE_OK,
// LINE_HUGE, LINE_NONE in time, or LINE_GONE once the program has closed
// its output.
static int readLine(BotProgram& bot, int waitMs, std::string& line)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const int taken = takeLine(bot, line);
        if (taken != LINE_NONE)
            return taken;
        if (!isRunning(bot))
            return LINE_GONE;
        char buffer[4096];
        const ssize_t n = read(bot.fromBot, buffer, sizeof buffer);
        if (n > 0) {
            bot.pending.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            endProgram(bot);
            return LINE_GONE;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            endProgram(bot);
            return LINE_GONE;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return LINE_NONE;
        pollfd p = { bot.fromBot, POLLIN, 0 };
        poll(&p, 1, static_cast<int>(left));
    }
}

static RoomState liveState(const SimBotDoor& door)
{
    RoomState s;
    s.room = simRoom;
    s.phase = match.phase == GameOver ? "over" : "playing";
    s.match = door.matchNumber;
    s.turn = door.turn;
    for (int k = 0; k < SEAT_COUNT; k++) {
        s.seats[k].person = door.program[k];
        s.seats[k].connected = door.program[k] && isRunning(door.bots[k]);
        s.seats[k].computer = players[k].isComputer;
    }
    s.last = door.last;
    describeLiveMatch(s);
    return s;
}

static void tellEveryone(SimBotDoor& door)
{
    const std::string state = stateMessage(liveState(door));
    for (int k = 0; k < SEAT_COUNT; k++)
        if (door.program[k])
            sendLine(door.bots[k], state);
}

// A late answer to a turn the program was late for: already counted,
// dropped quietly (a program that fell behind catches up).
static int isLateAnswer(const SimBotDoor& door, int seat, const std::string& line)
{
    ClientMessage m;
    std::string why;
    return readClientMessage(line, m, why) && m.type == ClientMove &&
           door.lateTurns[seat].count({ m.match, m.turn }) > 0;
}

// Lines that came after an answer, with it: nobody asked for them.
static void dropUnasked(SimBotDoor& door, int seat)
{
    std::string line;
    for (int got; (got = readLine(door.bots[seat], 0, line)) == LINE_OK || got == LINE_HUGE;)
        if (got == LINE_HUGE)
            door.faults[seat][BotHugeLine]++;
        else if (!isLateAnswer(door, seat, line))
            door.faults[seat][BotUnasked]++;
}

static void matchStarted(void* context)
{
    SimBotDoor& door = *static_cast<SimBotDoor*>(context);
    door.turn = 0;
    door.last = LastMove();
    tellEveryone(door);
}

static void matchChanged(void* context, const FrameEvents& events)
{
    SimBotDoor& door = *static_cast<SimBotDoor*>(context);
    if (events.passedSeat != -1) {
        door.turn++;
        door.last = LastMove();
        door.last.seat = events.passedSeat;
        door.last.pass = 1;
    }
    if (events.move.seat != -1) {
        door.turn++;
        door.last = LastMove();
        door.last.seat = events.move.seat;
        door.last.card = events.move.handSlot;
        door.last.value = events.move.value;
        door.last.from = events.move.from;
        door.last.to = events.move.to;
    }
    tellEveryone(door);
}

static int askForMove(void* context, int seat, int& card, int& node)
{
    SimBotDoor& door = *static_cast<SimBotDoor*>(context);
    BotProgram& bot = door.bots[seat];
    int* faults = door.faults[seat];
    if (!isRunning(bot)) {
        faults[BotExited]++;
        return 0;
    }
    // The program may have answered already, as soon as it saw the state:
    // its first line since its last answer is its answer.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(door.timeoutMs);
    std::string line;
    int got;
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        got = readLine(bot, left > 0 ? static_cast<int>(left) : 0, line);
    } while (got == LINE_OK && isLateAnswer(door, seat, line));
    if (got == LINE_HUGE) {
        faults[BotHugeLine]++;
        return 0;
    }
    if (got == LINE_GONE) {
        faults[BotExited]++;
        return 0;
    }
    if (got == LINE_NONE) {
        faults[BotLate]++;
        door.lateTurns[seat].insert({ door.matchNumber, door.turn });
        return 0;
    }
    ClientMessage m;
    std::string why;
    if (!readClientMessage(line, m, why) || m.type != ClientMove) {
        faults[BotMalformed]++;
        return 0;
    }
    if (m.match != door.matchNumber || m.turn != door.turn) {
        faults[BotStale]++;
        return 0;
    }
    const RoomState state = liveState(door);
    for (const MoveOption& option : state.moves)
        if (option.card == m.card && option.node == m.node) {
            card = m.card;
            node = m.node;
            dropUnasked(door, seat); // a second answer sent with the first
            return 1;
        }
    faults[BotUnlisted]++;
    return 0;
}

SimBotDoor* openBotDoor(const SimOptions& options, std::string& why)
{
    // A program that has gone must not end the simulator with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    SimBotDoor* door = new SimBotDoor;
    door->timeoutMs = static_cast<int>(options.botTimeoutMs > 600000 ? 600000 : options.botTimeoutMs);
    for (int k = 0; k < SEAT_COUNT; k++) {
        if (options.seats[k].kind != SimSeatProgram)
            continue;
        door->program[k] = 1;
        door->bots[k].command = options.seats[k].command;
        if (!startProgram(door->bots[k])) {
            why = "vantrel-sim: cannot start the program of seat " + std::to_string(k) + ": " + std::strerror(errno);
            closeBotDoor(door);
            return nullptr;
        }
        sendLine(door->bots[k], joinedMessage(simRoom, k, simToken));
    }
    return door;
}

void closeBotDoor(SimBotDoor* door)
{
    if (!door)
        return;
    for (BotProgram& bot : door->bots)
        endProgram(bot);
    delete door;
}

SimOutsideSeats botDoorSeats(SimBotDoor* door, int matchNumber)
{
    door->matchNumber = matchNumber;
    for (auto& late : door->lateTurns) // answers two matches late are no answers
        late.erase(late.begin(), late.lower_bound({ matchNumber - 1, 0 }));
    for (int k = 0; k < SEAT_COUNT; k++)
        if (door->program[k] && !isRunning(door->bots[k]) && startProgram(door->bots[k]))
            sendLine(door->bots[k], joinedMessage(simRoom, k, simToken));
    SimOutsideSeats seats = {};
    for (int k = 0; k < SEAT_COUNT; k++)
        seats.seat[k] = door->program[k];
    seats.context = door;
    seats.started = matchStarted;
    seats.changed = matchChanged;
    seats.chooseMove = askForMove;
    return seats;
}

void botDoorTakeFaults(SimBotDoor* door, int seat, int faults[SIM_BOT_FAULTS])
{
    for (int f = 0; f < SIM_BOT_FAULTS; f++) {
        faults[f] = door->faults[seat][f];
        door->faults[seat][f] = 0;
    }
}

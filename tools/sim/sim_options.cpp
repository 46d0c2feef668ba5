/*
 * Turns the command line into SimOptions and holds the usage text. parseSimArgs resets every
 * option to its default, then reads the arguments left to right, taking a value either inline
 * after '=' or from the next argument. It returns 0 with a message in error at the first bad
 * argument. parseCount and parseSeats validate numbers and seat lists. After the loop, two
 * cross-checks reject --load together with a run's own counts, and any kept run that has a program
 * seat.
 */
#include "sim_options.h"

#include <cstring>

// Lists the flags that parseSimArgs accepts, except -h, which it treats as --help.
const char* simUsage()
{
    return "usage: vantrel-sim [--menu-frames K] [--matches N] [--seats A,B,C]\n"
           "                   [--bot-timeout MS] [--summary] [--check]\n"
           "                   [--save FILE] [--load FILE] [--stop-after E] [--reload-every-move] [--help]\n"
           "  --menu-frames K  discard K draws of the deck generator before each match,\n"
           "                   as K frames of the menu screen would (default 0)\n"
           "  --matches N      play N all-computer matches in a row (default 1)\n"
           "  --seats A,B,C    who drives seats 0, 1 and 2: standard (the default),\n"
           "                   strong, or program:COMMAND, a program that plays\n"
           "                   protocol 1 on its standard input and output\n"
           "  --bot-timeout MS how long a program may take to answer (default 1000);\n"
           "                   a late or bad answer is counted and the standard\n"
           "                   computer moves for that seat instead\n"
           "  --summary        print a table of results and speed instead of the trace\n"
           "  --check          check every move and pass as it is made (by walking the\n"
           "                   board's links) and the rules' invariants after every\n"
           "                   match; stop with status 1 at the first fault, naming\n"
           "                   its match and frame\n"
           "  --save FILE      keep the run in FILE after every deal, move and pass\n"
           "  --load FILE      go on with the run kept in FILE, with its matches and menu\n"
           "                   frames (not to be given again): the trace goes on where\n"
           "                   the saving run's stopped\n"
           "  --stop-after E   stop after E deals, moves and passes (0: never)\n"
           "  --reload-every-move\n"
           "                   after every deal, move and pass wipe the live match and\n"
           "                   go on from the run's record alone, on a clock moved on\n"
           "  --help           print this text\n"
           "trace lines: deck S v0..v34 | move S SLOT VALUE FROM TO LAP REFUELLED |\n"
           "             pass S | end W\n";
}

// A whole number from 0 to 2^32 - 1, digits only.
static int parseCount(const char* text, std::uint32_t& out)
{
    // An empty string is refused rather than read as 0.
    if (*text == '\0')
        return 0;
    std::uint64_t value = 0;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9')
            return 0;
        value = value * 10 + static_cast<std::uint64_t>(*c - '0');
        // Checked after every digit, so the 64-bit value never goes past 10 × 0xFFFFFFFF + 9 and
        // cannot wrap: "4294967295" passes and "4294967296" is refused.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    out = static_cast<std::uint32_t>(value);
    return 1;
}

// "standard", "strong" or "program:COMMAND", three of them, by commas.
static int parseSeats(const char* text, SimSeat seats[3], std::string& error)
{
    std::string all = text;
    size_t start = 0;
    for (int k = 0; k < 3; k++) {
        const size_t comma = all.find(',', start);
        // The first two seats must end at a comma and the last must not. "a,b" fails at k = 1, and
        // "a,b,c,d" fails at k = 2, where a comma is still found.
        if ((k < 2) != (comma != std::string::npos)) {
            error = "vantrel-sim: --seats takes three seats separated by commas, not '" + all + "'";
            return 0;
        }
        // The last seat runs to the end of the text, and the check above has already excluded any
        // comma in it.
        const std::string seat = all.substr(start, k < 2 ? comma - start : std::string::npos);
        start = comma + 1;
        if (seat == "standard") {
            seats[k] = SimSeat{ SimSeatStandard, "" };
        } else if (seat == "strong") {
            seats[k] = SimSeat{ SimSeatStrong, "" };
        } else if (seat.compare(0, 8, "program:") == 0 && seat.size() > 8) {
            seats[k] = SimSeat{ SimSeatProgram, seat.substr(8) };
        } else {
            error = "vantrel-sim: a seat is standard, strong or program:COMMAND, not '" + seat + "'";
            return 0;
        }
    }
    return 1;
}

// Matches "--name" or "--name=value"; sets inlineValue for the latter.
static int matchFlag(const char* arg, const char* name, const char*& inlineValue)
{
    std::size_t n = std::strlen(name);
    // A matching prefix is not enough: "--seatsX" compares equal over 7 characters, but arg[n] is
    // 'X', so this returns 0 and the argument is later reported as unknown.
    if (std::strncmp(arg, name, n) != 0)
        return 0;
    if (arg[n] == '\0') {
        inlineValue = nullptr;
        return 1;
    }
    if (arg[n] == '=') {
        // "--matches=" gives an empty value here, which the callers then refuse.
        inlineValue = arg + n + 1;
        return 1;
    }
    return 0;
}

int parseSimArgs(int argc, const char* const* argv, SimOptions& options, std::string& error)
{
    // Every field is reset first, so nothing survives from an earlier call and every flag that is
    // not given keeps its default.
    options.menuFrames = 0;
    options.matches = 1;
    options.summary = 0;
    options.check = 0;
    options.help = 0;
    options.seatsGiven = 0;
    for (SimSeat& seat : options.seats)
        seat = SimSeat{ SimSeatStandard, "" };
    options.botTimeoutMs = 1000;
    options.runGiven = 0;
    options.save.clear();
    options.load.clear();
    options.stopAfter = 0;
    options.reloadEveryMove = 0;

    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        const char* value = nullptr;
        std::uint32_t* target = nullptr;
        const char* name = nullptr;

        // Exact flags take no value: "--summary=1" falls through to the unknown-argument error.
        if (std::strcmp(arg, "--summary") == 0) {
            options.summary = 1;
            continue;
        }
        if (std::strcmp(arg, "--check") == 0) {
            options.check = 1;
            continue;
        }
        // Help does not stop parsing, so a later bad argument still returns an error.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = 1;
            continue;
        }
        if (matchFlag(arg, "--seats", value)) {
            if (!value) {
                if (i + 1 >= argc) {
                    error = "vantrel-sim: --seats needs a value";
                    return 0;
                }
                value = argv[++i];
            }
            // A second --seats replaces the first, because parseSeats writes all three seats.
            if (!parseSeats(value, options.seats, error))
                return 0;
            options.seatsGiven = 1;
            continue;
        }
        if (std::strcmp(arg, "--reload-every-move") == 0) {
            options.reloadEveryMove = 1;
            continue;
        }
        std::string* file = nullptr;
        if (matchFlag(arg, "--save", value)) {
            file = &options.save;
            name = "--save";
        } else if (matchFlag(arg, "--load", value)) {
            file = &options.load;
            name = "--load";
        }
        if (file) {
            // A file flag takes the next argument whatever it looks like, so "--save --check"
            // saves to a file named --check. An empty inline value, or no value at the end of the
            // line, is refused.
            if (!value && i + 1 < argc)
                value = argv[++i];
            if (!value || *value == '\0') {
                error = std::string("vantrel-sim: ") + name + " needs a file";
                return 0;
            }
            *file = value;
            continue;
        }
        if (matchFlag(arg, "--menu-frames", value)) {
            target = &options.menuFrames;
            name = "--menu-frames";
            // Only these two flags set runGiven, which the --load check below refuses because a
            // loaded record carries its own counts.
            options.runGiven = 1;
        } else if (matchFlag(arg, "--matches", value)) {
            target = &options.matches;
            name = "--matches";
            options.runGiven = 1;
        } else if (matchFlag(arg, "--bot-timeout", value)) {
            target = &options.botTimeoutMs;
            name = "--bot-timeout";
        } else if (matchFlag(arg, "--stop-after", value)) {
            target = &options.stopAfter;
            name = "--stop-after";
        } else {
            error = std::string("vantrel-sim: unknown argument '") + arg + "'";
            return 0;
        }

        // A count flag with no inline value takes the next argument, and a missing one is an
        // error.
        if (!value) {
            if (i + 1 >= argc) {
                error = std::string("vantrel-sim: ") + name + " needs a value";
                return 0;
            }
            value = argv[++i];
        }
        // A repeated count flag overwrites the earlier value, so the last one wins. --stop-after 0
        // leaves stopping off.
        if (!parseCount(value, *target)) {
            error = std::string("vantrel-sim: ") + name + " takes a whole number from 0 to 4294967295, not '" +
                    value + "'";
            return 0;
        }
    }
    if (!options.load.empty() && options.runGiven) {
        error = "vantrel-sim: --load goes on with the run's own --matches and --menu-frames";
        return 0;
    }
    // A program's side of a match is its own: a run with one is not kept.
    const int keeping = !options.save.empty() || !options.load.empty() || options.stopAfter || options.reloadEveryMove;
    for (const SimSeat& seat : options.seats)
        if (keeping && seat.kind == SimSeatProgram) {
            error = "vantrel-sim: a run with a program seat cannot be saved, loaded or stopped";
            return 0;
        }
    return 1;
}

/*
 * Collects match results and program-seat faults into a SimTally, then turns the totals into the
 * aligned text table that --summary prints. addToTally and addFaultsToTally are called once per
 * match. After that, formatSummary or formatSeatSummary reads the totals, and either one ends with
 * addSpeedLines for mean moves, rates and wall time. Every line of the table is a label padded to
 * 22 columns followed by its value.
 */
#include "sim_summary.h"

#include "sim_match.h"

#include <cmath>
#include <cstdio>

const char* botFaultName(int fault)
{
    // The names follow SimBotFault's order, so index f names fault f; any value outside the enum
    // gives "?".
    static const char* const names[SIM_BOT_FAULTS] = { "late", "malformed", "stale", "not listed",
                                                       "exited", "huge line", "unasked line" };
    return fault >= 0 && fault < SIM_BOT_FAULTS ? names[fault] : "?";
}

void addFaultsToTally(SimTally& tally, int seat, const int faults[SIM_BOT_FAULTS])
{
    for (int f = 0; f < SIM_BOT_FAULTS; f++)
        if (faults[f] > 0) {
            tally.faults[seat][f] += static_cast<std::uint64_t>(faults[f]);
            tally.faultMatches[seat][f]++;
        }
}

void shareInterval(std::uint64_t wins, std::uint64_t total, double& low, double& high)
{
    // With no matches both bounds stay 0, which avoids dividing by zero below.
    low = high = 0;
    if (total == 0)
        return;
    // Wilson score interval with the two-sided 95% z. Example: 5 wins of 10 gives p 0.5, centre
    // 0.5 and half about 0.263, so about 23.7 to 76.3 percent.
    const double z = 1.959964, n = static_cast<double>(total), p = static_cast<double>(wins) / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    low = 100 * (centre - half);
    high = 100 * (centre + half);
}

void addToTally(SimTally& tally, const SimMatchResult& result)
{
    tally.matches++;
    tally.moves += static_cast<std::uint64_t>(result.moves);
    // The winner is a player number 1 to 3 and is stored at seat winner-1; any other value counts
    // as unfinished, so wins plus unfinished always equals matches.
    if (result.winner >= 1 && result.winner <= 3)
        tally.wins[result.winner - 1]++;
    else
        tally.unfinished++;
}

static void addLine(std::string& out, const char* label, const char* value)
{
    char line[256];
    // snprintf cuts off a line that would pass 255 characters instead of overrunning the buffer.
    std::snprintf(line, sizeof line, "%-22s %s\n", label, value);
    out += line;
}

static const char* percentOf(char* buffer, std::size_t size, std::uint64_t count, std::uint64_t total)
{
    // An empty total shows 0.0% instead of dividing by zero. The caller's buffer is returned so it
    // can go straight into addLine, which copies it before the buffer is reused.
    double share = total ? 100.0 * static_cast<double>(count) / static_cast<double>(total) : 0.0;
    std::snprintf(buffer, size, "%llu (%.1f%%)", static_cast<unsigned long long>(count), share);
    return buffer;
}

// Declared ahead so both formatters above its definition can end with the same speed lines.
static void addSpeedLines(std::string& out, const SimTally& tally, double seconds);

std::string formatSummary(const SimTally& tally, double seconds)
{
    std::string out;
    char value[64];
    std::snprintf(value, sizeof value, "%llu", static_cast<unsigned long long>(tally.matches));
    addLine(out, "matches played", value);
    for (int seat = 0; seat < 3; seat++) {
        char label[32];
        // Seats are counted from 0 and players from 1, so seat 0 is player 1.
        std::snprintf(label, sizeof label, "wins seat %d (player %d)", seat, seat + 1);
        addLine(out, label, percentOf(value, sizeof value, tally.wins[seat], tally.matches));
    }
    addLine(out, "nobody finished", percentOf(value, sizeof value, tally.unfinished, tally.matches));
    addSpeedLines(out, tally, seconds);
    return out;
}

std::string formatSeatSummary(const SimTally& tally, const char* const seatNames[3], double seconds)
{
    std::string out;
    char value[160];
    std::snprintf(value, sizeof value, "%s, %s, %s", seatNames[0], seatNames[1], seatNames[2]);
    addLine(out, "seats", value);
    std::snprintf(value, sizeof value, "%llu", static_cast<unsigned long long>(tally.matches));
    addLine(out, "matches played", value);
    // This relies on addToTally keeping wins plus unfinished equal to matches.
    const std::uint64_t decided = tally.matches - tally.unfinished;
    addLine(out, "decided matches", percentOf(value, sizeof value, decided, tally.matches));
    addLine(out, "nobody finished", percentOf(value, sizeof value, tally.unfinished, tally.matches));
    for (int seat = 0; seat < 3; seat++) {
        char label[32];
        std::snprintf(label, sizeof label, "wins seat %d", seat);
        double low, high;
        // Both the share and its interval are taken over decided matches only; if none were
        // decided, both print 0.
        shareInterval(tally.wins[seat], decided, low, high);
        const double share = decided ? 100.0 * static_cast<double>(tally.wins[seat]) / static_cast<double>(decided) : 0;
        std::snprintf(value, sizeof value, "%llu (%.1f%% of decided, 95%% interval %.1f-%.1f%%)",
                      static_cast<unsigned long long>(tally.wins[seat]), share, low, high);
        addLine(out, label, value);
    }
    // One line for each seat and fault kind with a nonzero count, so a run without faults adds
    // none.
    for (int seat = 0; seat < 3; seat++)
        for (int f = 0; f < SIM_BOT_FAULTS; f++)
            if (tally.faults[seat][f]) {
                char label[48];
                std::snprintf(label, sizeof label, "faults seat %d", seat);
                std::snprintf(value, sizeof value, "%s: %llu moves in %llu matches", botFaultName(f),
                              static_cast<unsigned long long>(tally.faults[seat][f]),
                              static_cast<unsigned long long>(tally.faultMatches[seat][f]));
                addLine(out, label, value);
            }
    addSpeedLines(out, tally, seconds);
    return out;
}

static void addSpeedLines(std::string& out, const SimTally& tally, double seconds)
{
    char value[64];
    double meanMoves = tally.matches ? static_cast<double>(tally.moves) / static_cast<double>(tally.matches) : 0.0;
    std::snprintf(value, sizeof value, "%.2f", meanMoves);
    addLine(out, "mean moves per match", value);

    // When the wall time is zero or less, both rates print 0.
    double matchRate = seconds > 0 ? static_cast<double>(tally.matches) / seconds : 0.0;
    double moveRate = seconds > 0 ? static_cast<double>(tally.moves) / seconds : 0.0;
    std::snprintf(value, sizeof value, "%.0f", matchRate);
    addLine(out, "matches per second", value);
    std::snprintf(value, sizeof value, "%.0f", moveRate);
    addLine(out, "moves per second", value);
    std::snprintf(value, sizeof value, "%.3f s", seconds);
    addLine(out, "wall time", value);
}

#include "sim_summary.h"

#include "sim_match.h"

#include <cstdio>

void addToTally(SimTally& tally, const SimMatchResult& result)
{
    tally.matches++;
    tally.moves += static_cast<std::uint64_t>(result.moves);
    if (result.winner >= 1 && result.winner <= 3)
        tally.wins[result.winner - 1]++;
    else
        tally.unfinished++;
}

static void addLine(std::string& out, const char* label, const char* value)
{
    char line[128];
    std::snprintf(line, sizeof line, "%-22s %s\n", label, value);
    out += line;
}

static const char* percentOf(char* buffer, std::size_t size, std::uint64_t count, std::uint64_t total)
{
    double share = total ? 100.0 * static_cast<double>(count) / static_cast<double>(total) : 0.0;
    std::snprintf(buffer, size, "%llu (%.1f%%)", static_cast<unsigned long long>(count), share);
    return buffer;
}

std::string formatSummary(const SimTally& tally, double seconds)
{
    std::string out;
    char value[64];
    std::snprintf(value, sizeof value, "%llu", static_cast<unsigned long long>(tally.matches));
    addLine(out, "matches played", value);
    for (int seat = 0; seat < 3; seat++) {
        char label[32];
        std::snprintf(label, sizeof label, "wins seat %d (player %d)", seat, seat + 1);
        addLine(out, label, percentOf(value, sizeof value, tally.wins[seat], tally.matches));
    }
    addLine(out, "nobody finished", percentOf(value, sizeof value, tally.unfinished, tally.matches));

    double meanMoves = tally.matches ? static_cast<double>(tally.moves) / static_cast<double>(tally.matches) : 0.0;
    std::snprintf(value, sizeof value, "%.2f", meanMoves);
    addLine(out, "mean moves per match", value);

    double matchRate = seconds > 0 ? static_cast<double>(tally.matches) / seconds : 0.0;
    double moveRate = seconds > 0 ? static_cast<double>(tally.moves) / seconds : 0.0;
    std::snprintf(value, sizeof value, "%.0f", matchRate);
    addLine(out, "matches per second", value);
    std::snprintf(value, sizeof value, "%.0f", moveRate);
    addLine(out, "moves per second", value);
    std::snprintf(value, sizeof value, "%.3f s", seconds);
    addLine(out, "wall time", value);
    return out;
}

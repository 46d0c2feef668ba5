/*
 * Remembers online play between runs in the game's settings: the seat held in a running match and
 * the last room server. keptSeat reads the seat back and accepts it only when every part is
 * readable. keepSeat and keepServer write only when something changed, and forgetSeat clears the
 * seat's keys. Each change is saved at once.
 */
#include "online/online_keep.h"

#include "protocol/protocol_messages.h"
#include "util/settings.h"

#include <cctype>

namespace {

// True only for exactly 32 hexadecimal digits in either case, so an empty token fails.
bool isToken(const std::string& text)
{
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

int keptSeat(KeptSeat& out)
{
    KeptSeat seat;
    std::string why;
    seat.room = normaliseRoomCode(settingText("online.room", ""));
    seat.token = settingText("online.token", "");
    seat.seat = settingInt("online.seat", -1, 0, 2);
    // If any part is unreadable it returns 0 and leaves out untouched, so a caller gets the whole
    // seat or none of it.
    if (seat.room.empty() || !isToken(seat.token) || seat.seat < 0 ||
        !parseServerUrl(settingText("online.room.server", ""), seat.server, why))
        return 0;
    out = seat;
    return 1;
}

void keepSeat(const KeptSeat& seat)
{
    // Each resume gives the same seat again: nothing new to write then.
    KeptSeat kept;
    // Servers are compared by their URL form, the same text that gets stored.
    if (keptSeat(kept) && kept.room == seat.room && kept.token == seat.token && kept.seat == seat.seat &&
        serverUrl(kept.server) == serverUrl(seat.server))
        return;
    setSettingText("online.room", seat.room.c_str());
    setSettingText("online.room.server", serverUrl(seat.server).c_str());
    setSettingInt("online.seat", seat.seat);
    setSettingText("online.token", seat.token.c_str());
    saveSettings();
}

void forgetSeat()
{
    // Only when there is something to forget: a game that never played
    // online writes no settings for it.
    if (*settingText("online.room", "") == 0 && *settingText("online.token", "") == 0)
        return;
    setSettingText("online.room", "");
    setSettingText("online.room.server", "");
    setSettingText("online.seat", "");
    setSettingText("online.token", "");
    saveSettings();
}

int keptServer(ServerAddress& out)
{
    std::string why;
    return parseServerUrl(settingText("online.server", ""), out, why);
}

void keepServer(const ServerAddress& server)
{
    const std::string url = serverUrl(server);
    // An unchanged server means no write and no save.
    if (url == settingText("online.server", ""))
        return;
    setSettingText("online.server", url.c_str());
    saveSettings();
}

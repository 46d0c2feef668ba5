/*
 * Runs the online screens each frame through runOnlineFrame. It advances the session, mirrors the
 * room's state into the match records, and then draws the room match, the results, the lobby or
 * the choosing screen, picked by match.phase and by whether the session is in a room. The single
 * `online` object holds the session, the join field, the status line and the time of the leave
 * question. openScreens and closeScreens set and clear handOffMove, so while the screens are open,
 * a move chosen on the match screen goes to sendMove.
 */
#include "screens/online_play.h"

#include "game/match_state.h"
#include "game/pointer_input.h"
#include "game/turn.h"
#include "online/online_keep.h"
#include "online/page_address.h"
#include "platform/clipboard.h"
#include "platform/platform.h"
#include "render/bitmap_font.h"
#include "screens/button.h"
#include "screens/computer_choice.h"
#include "screens/game_screen.h"
#include "screens/menu_screen.h"
#include "screens/notice_line.h"
#include "screens/online_mirror.h"
#include "util/clock.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>

OnlinePlay online;

enum {
    CREATE_BUTTON = 1100,
    JOIN_BUTTON = 1105,
    BACK_BUTTON = 1110,
    START_BUTTON = 1115,
    LEAVE_BUTTON = 1120,
    AGAIN_BUTTON = 1125,
    RESULTS_RETURN_BUTTON = 1130,
    SHARE_BUTTON = 1135,
};

static const ArgbColor WHITE = 0xFFFFFFFF;
static const char noServerLine[] = "No server yet: join by a room's link, or start the game with --server ws://HOST:PORT";
static const char unfitStateLine[] = "The server sent a match this game cannot show";
static const char reconnectingLine[] = "Reconnecting..."; // the font has no ellipsis sign

// Installed as handOffMove while the screens are open. The first argument is unused; only the slot
// and the node reach the server.
static void handOff(int, int handSlot, int node)
{
    sendMove(online.session, handSlot, node);
}

// The platform's text field taken away unanswered, if it is open.
static void stopAsking()
{
    if (online.asking)
        closeTextField();
    online.asking = 0;
}

static void openScreens()
{
    OnlinePlay& o = online;
    // The transport and session are made only on the first opening and are kept across closings.
    // The seed mixes wall-clock seconds with the tick clock.
    if (!o.haveTransport) {
        const std::uint32_t seed = static_cast<std::uint32_t>(std::time(nullptr)) ^ static_cast<std::uint32_t>(clockTicks());
        startSession(o.session, newSystemTransport(), seed);
        o.haveTransport = 1;
    }
    o.open = 1;
    stopAsking();
    o.typing = 0;
    o.pasting = 0;
    o.field.clear();
    o.line.clear();
    // No leave question stays pending, and the seen turn is forgotten, so a room's first state is
    // taken whole. Phase Menu makes runOnlineFrame show the choosing screen or the lobby.
    o.leaveAskedAt = 0;
    handOffMove = handOff;
    forgetMirroredState();
    setPhase(Menu);
}

// Back to the menu; the room (if any) is left first by the caller.
static void closeScreens()
{
    stopAsking();
    online.open = 0;
    online.typing = 0;
    handOffMove = nullptr;
    // Every seat is marked as a computer on the way out, so the pointer and keys act on no seat of
    // the mirrored match.
    for (Player& p : players)
        p.isComputer = 1;
    setPhase(Menu);
}

static int sameServer(const ServerAddress& a, const ServerAddress& b)
{
    return serverUrl(a) == serverUrl(b);
}

void chooseOnlineServer(const ServerAddress& server)
{
    online.server = server;
    online.haveServer = 1;
}

void openOnlineScreen()
{
    // A server chosen earlier is kept; otherwise the kept server is loaded, if there is one.
    if (!online.haveServer)
        online.haveServer = keptServer(online.server);
    openScreens();
}

void joinOnline(const JoinTarget& target)
{
    // The link of the room this device holds a seat in (the page reloaded
    // with it in the address bar): back to that seat.
    KeptSeat held;
    // The kept seat is resumed only for the same room and, when the target names a server, the
    // same server. Anything else joins afresh.
    if (keptSeat(held) && held.room == target.room && (!target.hasServer || sameServer(held.server, target.server))) {
        resumeHeldSeat();
        return;
    }
    if (target.hasServer)
        chooseOnlineServer(target.server);
    openOnlineScreen();
    // Without a server the screen still opens, showing noServerLine instead of joining.
    if (!online.haveServer) {
        online.line = noServerLine;
        return;
    }
    joinRoom(online.session, online.server, target.room);
}

int resumeHeldSeat()
{
    KeptSeat held;
    if (!keptSeat(held))
        return 0;
    chooseOnlineServer(held.server);
    openScreens();
    resumeSeat(online.session, held.server, held.room, held.token, held.seat);
    return 1;
}

// In the room, or on the way back into it after a drop.
static int inRoom(const OnlineSession& s)
{
    // A session that dropped but still has inRoom set and is neither offline nor failed counts as
    // in the room, so the lobby or match stays up while it reconnects.
    return s.phase == SessionInRoom || (s.inRoom && s.phase != SessionOffline && s.phase != SessionFailed);
}

static void leaveOnline()
{
    leaveRoom(online.session);
    closeScreens();
}

// ---- The keys --------------------------------------------------------

static void joinTyped()
{
    JoinTarget target;
    std::string why;
    // On a bad entry typing stays on, and the parser's reason becomes the status line.
    if (!parseJoinText(online.field, target, why)) {
        online.line = why;
        return;
    }
    online.typing = 0;
    online.line.clear();
    joinOnline(target);
}

static int pasteKey(int key, int mod)
{
    return (key == SDLK_v && (mod & KMOD_CTRL)) || (key == SDLK_INSERT && (mod & KMOD_SHIFT));
}

int onlineKey(int key, int mod, int character)
{
    if (!online.open || !online.typing)
        return 0;
    if (pasteKey(key, mod)) {
        // takeClipboard in runChoosing picks up the text in a later frame, while pasting stays
        // set.
        online.pasting = askClipboard(); // its text comes in a later frame
    } else if (key == SDLK_BACKSPACE) {
        if (!online.field.empty())
            online.field.pop_back();
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        joinTyped();
    } else if (key == SDLK_ESCAPE) {
        return 0; // on its release (onlineEscape)
    } else if (joinFieldCharacter(character) && online.field.size() < JOIN_FIELD_MOST) {
        online.field.push_back(static_cast<char>(character));
    } else {
        // Other keys count as used while typing; only Tab returns 0.
        return key != SDLK_TAB; // Tab still walks the buttons
    }
    return 1;
}

void onlineEscape()
{
    OnlinePlay& o = online;
    // Escape works in steps: it first cancels typing or the platform field; outside a room it
    // leaves any session and closes the screens; inside a room it leaves only on a second press
    // within LEAVE_ASK_MS.
    if (o.typing || o.asking) {
        stopAsking();
        o.typing = 0;
        o.pasting = 0;
        o.field.clear();
        return;
    }
    if (!inRoom(o.session)) {
        if (o.session.phase != SessionOffline)
            leaveRoom(o.session);
        closeScreens();
        return;
    }
    const int now = clockTicks();
    if (o.leaveAskedAt != 0 && ticksSince(now, o.leaveAskedAt) < LEAVE_ASK_MS) {
        leaveOnline();
        return;
    }
    // Since 0 means no question is pending, a tick count of 0 is stored as 1.
    o.leaveAskedAt = now == 0 ? 1 : now;
}

void onlineNetworkBack()
{
    if (online.open && online.haveTransport)
        reconnectNow(online.session);
}

// ---- The screens -----------------------------------------------------

// The line under the buttons (over the board in a match): on the way back
// into the room after a drop, that; else ours, then the session's (why it
// failed), then what it is doing.
static std::string statusLine(const OnlineSession& s)
{
    const int connecting = s.phase == SessionConnecting || s.phase == SessionHello;
    if (s.phase == SessionReconnecting || (connecting && s.inRoom))
        return reconnectingLine;
    if (!online.line.empty())
        return online.line;
    if (!s.line.empty())
        return s.line;
    return connecting ? "Connecting to " + serverUrl(s.server) + "..." : "";
}

static void drawTitle(const char* text)
{
    gameFont.drawText(text, 196, 140, 0xFF000000, 36);
    gameFont.drawText(text, 192, 136, WHITE, 36);
}

static void runChoosing()
{
    OnlineSession& s = online.session;
    drawTitle("Play online");
    uiBegin();
    // While connecting, Create and Join are not drawn, so they cannot be pressed.
    const int busy = s.phase == SessionConnecting || s.phase == SessionHello || s.phase == SessionReconnecting;
    if (online.asking) {
        char answer[JOIN_FIELD_MOST + 1];
        // A return of 0 means the field is still open. Anything else ends asking, but only a
        // positive return with non-empty text is joined.
        const int given = takeTextField(answer, sizeof answer);
        if (given != 0)
            online.asking = 0;
        if (given > 0 && answer[0] != 0) {
            online.field = answer;
            joinTyped();
        }
    }
    if (!busy) {
        if (menuButton(CREATE_BUTTON, "Create room", 200)) {
            stopAsking();
            online.line.clear();
            if (online.haveServer)
                createRoom(s, online.server, chosenComputerKind() == ComputerStrong ? "strong" : "standard");
            else
                online.line = noServerLine;
        }
        if (menuButton(JOIN_BUTTON, "Join room", 250)) {
            online.line.clear();
            if (openTextField("The room's code or link"))
                online.asking = 1;
            else
                online.typing = 1;
        }
    }
    if (online.typing && online.pasting) {
        // The buffer is four times the field, so a link surrounded by blanks fits before
        // pastedIntoJoinField limits it to JOIN_FIELD_MOST.
        char pasted[4 * JOIN_FIELD_MOST]; // room for blanks around a link
        const int given = takeClipboard(pasted, sizeof pasted);
        if (given != 0)
            online.pasting = 0;
        if (given > 0)
            online.field = pastedIntoJoinField(online.field, pasted, JOIN_FIELD_MOST);
    }
    if (online.typing) {
        // The cursor follows bit 0x200 of the tick clock: shown for 512 ms, then blank for 512 ms.
        std::string shown = "Code or link: " + online.field + ((clockTicks() & 0x200) ? "_" : " ");
        drawBandedLine(shown.c_str(), 320, 310, 255);
    }
    if (menuButton(BACK_BUTTON, "Back", 400)) {
        if (s.phase != SessionOffline)
            leaveRoom(s);
        closeScreens();
    }
    const std::string line = statusLine(s);
    if (!line.empty())
        drawBandedLine(line.c_str(), 320, 360, 255);
}

static std::string seatLine(const OnlineSession& s, int k)
{
    const SeatView& seat = s.state.seats[k];
    std::string who = k == s.seat ? "you" : seat.person ? (seat.connected ? "connected" : "away") : "the computer drives";
    return "Player " + std::to_string(k + 1) + ": " + who;
}

// Draws the question that Escape asked, while it stands; 1 when it did.
static int drawLeaveAsked(float centreX, float y, int now)
{
    // A leaveAskedAt of 0 means no question was asked, and the question lapses after LEAVE_ASK_MS.
    if (online.leaveAskedAt == 0 || ticksSince(now, online.leaveAskedAt) >= LEAVE_ASK_MS)
        return 0;
    drawBandedLine("Escape again leaves the room: the computer takes your seat", centreX, y, 255);
    return 1;
}

// The room's link as this device shares it: in a page, the page's own
// address; elsewhere the page of the server it plays on.
static std::string shownLink(const OnlineSession& s)
{
    const std::string page = pageAddress();
    return page.empty() ? roomLink(s.server, s.room) : pageRoomLink(page, s.room);
}

// A page's address bar shows the room's link while the device is in it.
static void followAddressBar(const OnlineSession& s)
{
    const std::string page = pageAddress();
    const std::string room = inRoom(s) ? s.room : "";
    // The address is rewritten only inside a page, and only when the room changes, including to
    // the empty room on leaving.
    if (page.empty() || room == online.addressRoom)
        return;
    replacePageAddress(pageRoomLink(page, room));
    online.addressRoom = room;
}

static void runLobby()
{
    OnlineSession& s = online.session;
    drawTitle(("Room " + s.room).c_str());
    for (int k = 0; k < SEAT_COUNT && s.haveState; k++)
        gameFont.drawText(seatLine(s, k).c_str(), 200, 190 + 26 * k, seatColours[k] | 0xFF000000, 22);
    const std::string link = shownLink(s);
    drawBandedLine(link.c_str(), 320, 272, 255);
    uiBegin();
    // Start appears only for a seated player while the room is still in the lobby; a watcher gets
    // a note instead.
    if (s.seat >= 0 && s.state.phase == "lobby" && menuButton(START_BUTTON, "Start", 300))
        startMatch(s);
    if (s.seat < 0)
        gameFont.drawText("You are watching", 240, 310, WHITE, 20);
    if (!pageAddress().empty() && menuButton(SHARE_BUTTON, "Share link", 350)) {
        const int how = shareAddress(link);
        // From shareAddress, 2 shows "Link copied", 0 asks the person to copy the link, and any
        // other value clears the line.
        online.line = how == 2 ? "Link copied" : how == 0 ? "Read out or copy the link above" : "";
    }
    if (menuButton(LEAVE_BUTTON, "Leave", 400))
        leaveOnline();
    const std::string line = statusLine(s);
    if (!drawLeaveAsked(320, 448, clockTicks()) && !line.empty())
        drawBandedLine(line.c_str(), 320, 448, 255);
}

static void runRoomResults()
{
    OnlineSession& s = online.session;
    drawResultsHeadline();
    uiBegin();
    if (s.seat >= 0 && menuButton(AGAIN_BUTTON, "Play again", 350))
        playAgain(s);
    if (menuButton(RESULTS_RETURN_BUTTON, "Return to menu", 400))
        leaveOnline();
}

// The seat label and the prompt under it.
static void turnTexts(const OnlineSession& s, int now, std::string& label, const char*& prompt)
{
    const int c = match.currentPlayer;
    label = "Player " + std::to_string(c + 1);
    if (c == s.seat) {
        label += " (you)";
        // While a sent move waits for the next state the prompt says so; otherwise the usual
        // blinking prompt shows.
        prompt = s.moveSent ? "Sending your move..." : promptText(match.phase, 0, now);
    } else {
        if (s.state.seats[c].computer)
            label += " (AI)";
        prompt = "Please wait";
    }
}

static void runRoomMatch()
{
    OnlineSession& s = online.session;
    const int now = clockTicks();
    // When no animation step is due, the frame neither draws nor presents; it only sleeps 1 ms.
    if (stepMatchAnimation(now) == 0) {
        pauseFrame(1);
        return;
    }
    // On this device's turn the hover and destinations follow the chosen slot. Otherwise no
    // destinations and no cursor node show.
    if (myTurn(s)) {
        if (match.phase == PickCard)
            updateHoverCard();
        mirrorDestinations(s.state, match.selectedHandSlot);
        if (match.phase == PickDestination)
            updateHoverDestination();
    } else {
        mirrorDestinations(s.state, -1);
        match.cursorNode = -1;
    }

    std::string label;
    const char* prompt = nullptr;
    turnTexts(s, now, label, prompt);
    drawRemoteMatchFrame(now, label.c_str(), prompt);

    const std::string you = s.seat >= 0 ? "You are Player " + std::to_string(s.seat + 1) : "You are watching";
    drawBandedLine(you.c_str(), 256, 462, 255);
    drawLeaveAsked(256, 230, now);
    // "Reconnecting..." over the middle of the board; any other line (a
    // refused move, say) low, out of the way.
    const std::string line = statusLine(s);
    if (!line.empty())
        drawBandedLine(line.c_str(), 256, line == reconnectingLine ? 256 : 436, 255);
    pauseFrame(10);
    SDL_GL_SwapBuffers();
}

// Each new line of the session goes to stderr too (a page's console):
// what happened to a connection can be read after the screen moved on.
static void logLine(const OnlineSession& s)
{
    static std::string logged;
    // Each new non-empty line is logged once. An empty line is remembered too, so the same text
    // logs again after being cleared.
    if (s.line != logged && !s.line.empty())
        std::fprintf(stderr, "Online: %s\n", s.line.c_str());
    logged = s.line;
}

void runOnlineFrame()
{
    OnlineSession& s = online.session;
    runSession(s);
    logLine(s);
    followAddressBar(s);
    // A room entered by a link closes a text field that is still open.
    if (inRoom(s))
        stopAsking(); // in a room by a link meanwhile
    const int room = inRoom(s) && s.haveState;
    // Past the lobby each state is mirrored. An unfit state shows unfitStateLine, which the next
    // fitting state clears. Out of a room, or in the lobby, the records go back to Menu.
    if (room && s.state.phase != "lobby") {
        if (!mirrorRoomState(s.state, s.seat, myTurn(s)))
            online.line = unfitStateLine;
        else if (online.line == unfitStateLine)
            online.line.clear();
    } else if (match.phase != Menu) {
        setPhase(Menu);
    }

    // The match phases draw and present inside runRoomMatch; every other phase shares the menu
    // backdrop and finishMenuFrame.
    if (match.phase == PickCard || match.phase == PickDestination) {
        runRoomMatch();
        return;
    }
    drawMenuBackdrop();
    if (match.phase == GameOver)
        runRoomResults();
    else if (inRoom(s))
        runLobby();
    else
        runChoosing();
    finishMenuFrame();
}

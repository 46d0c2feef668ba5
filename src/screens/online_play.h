#pragma once
// Online play on the game's screens: the online screen in place of the
// menu, and a room's match on the match and results screens, around one
// session with a room server (online/online_session.h). While it is open,
// runOnlineFrame() is the main loop's frame.
//
//   the session              the screen
//   no room yet              "Create room", "Join room", "Back"; "Join room"
//                            asks for a code or a link: in a page its own
//                            text field over the board (a phone's keyboard,
//                            a pasted link; "Join" or Enter joins, "Cancel"
//                            or Escape closes it), on a desktop the game's
//                            own field (letters, digits and a link's signs;
//                            Ctrl+V or Shift+Insert pastes the clipboard's
//                            text; Backspace, Enter joins, Escape closes it)
//   connecting, asking       "Connecting to SERVER..." and "Back"
//   in the room's lobby      the code, large; the three seats (you, a
//                            person connected or away, or the computer
//                            drives); the room's link as text; "Start" for
//                            a seated person; in a page "Share link" (the
//                            share sheet, else the clipboard); "Leave". A
//                            page's address bar shows the link meanwhile.
//   the room plays           the match screen with the room's state; the
//                            person chooses on their own seat's turn only;
//                            a line says whose turn it is and which seat is
//                            theirs
//   the match is over        the results, "Play again" above "Return to menu"
//   dropped                  "Reconnecting..." over whatever is shown
//   failed                   the session's line and "Back"
//
// Escape: closes the field, or goes back; in a room it asks once and
// leaves the room at the second Escape within LEAVE_ASK_MS (the seat goes
// to the computer).
#include "online/online_address.h"
#include "online/online_session.h"

#include <string>

enum { LEAVE_ASK_MS = 3000, JOIN_FIELD_MOST = 120 };

struct OnlinePlay {
    int open = 0;           // runOnlineFrame() is the frame
    OnlineSession session;
    int haveTransport = 0;  // session.transport is made (once, on first use)
    int typing = 0;         // the game's join field is open and has the keys
    int asking = 0;         // the platform's text field is open instead
    int pasting = 0;        // the field asked the clipboard, its text not come yet
    std::string field;      // what is typed in it
    std::string line;       // a line of the screen's own (a refused code)
    int haveServer = 0;     // where rooms are made: --server, a link, or the last one
    ServerAddress server;
    int leaveAskedAt = 0;   // when Escape asked to leave; 0 for not asked
    std::string addressRoom; // the room a page's address bar shows, "" for none
};
extern OnlinePlay online;

// Where rooms are made and joined from now on (--server).
void chooseOnlineServer(const ServerAddress& server);

// The menu's "Play online": the online screen, no room yet.
void openOnlineScreen();
// A link or code (the command line, the field): joins that room at once,
// on the link's server or the chosen one; or goes back to the seat this
// device holds there.
void joinOnline(const JoinTarget& target);
// At start-up: the seat this device holds in a running room, if it holds
// one; returns 1 when it goes back to it.
int resumeHeldSeat();

// One pass of the main loop while `online.open`: the session's due work,
// then the screen its state belongs to.
void runOnlineFrame();

// A key pressed while the online screens are up, before the menu's and
// the match's own handling: the field's letters (with the modifiers held
// and the character SDL made of the key, 0 for none), the paste keys,
// Backspace and Enter. Returns 1 when it took it.
int onlineKey(int key, int mod, int character);
// Escape let go while the online screens are up (see above).
void onlineEscape();

// The network is back, or a page is seen again: a dropped connection is
// tried again now, and one that looks open is checked.
void onlineNetworkBack();

#pragma once
// The address of the web page the game runs in: where a room's link
// brings a person (https://HOST/PATH#room=CODE) and what the address bar
// shows once a room is made, so that it can be copied. The desktop games
// run in no page: "" and nothing.
#include <string>

// The page's address as the browser has it now (location.href); "" on a
// desktop.
std::string pageAddress();

// Shows `address` in the address bar in place of the page's, without
// loading anything (history.replaceState): the same page with another
// #room=CODE, say. An address of another site is refused by the browser
// and nothing changes. Nothing on a desktop.
void replacePageAddress(const std::string& address);

// Hands `address` to the system's share sheet where the browser offers
// one (1), else copies it to the clipboard (2); 0 when neither can be
// done (a page on a plain-http address, a desktop): the address is on the
// screen to read out or copy by hand.
int shareAddress(const std::string& address);

#pragma once
// Where online play connects: a room server's WebSocket address, a room's
// link as people share it, and whatever a person types or pastes into the
// join field.
//
//   --server ws://HOST:PORT           the server; path /ws when none is given
//   --server wss://HOST/PATH          behind a TLS proxy
//   https://HOST[:PORT]/PATH#room=CODE   a room's link: the page's server
//                                     (wss: for an https page, ws: for http)
//                                     and the room
//   ak7q-m3xp9                        a code typed by hand (any case,
//                                     spaces, -, . or _ between)
#include <cstddef>
#include <string>

enum { SERVER_URL_MOST = 400 }; // longer addresses are refused (they are kept in the settings)

struct ServerAddress {
    std::string scheme; // "ws" or "wss"
    std::string host;   // a name, an IPv4 address or an IPv6 one in brackets
    int port = 0;       // 80 or 443 when the address names none
    std::string path;   // from the first '/', query included: "/ws"
};

// Reads `ws://HOST[:PORT][/PATH]` or `wss://...`. Returns 1, or 0 with a
// line for a person in `why`.
int parseServerUrl(const std::string& text, ServerAddress& out, std::string& why);

// The address written out again ("ws://127.0.0.1:8080/ws"); the port only
// when it is not the scheme's own.
std::string serverUrl(const ServerAddress& address);

// The address to connect to for a room that is known already: the path
// with `room=CODE` added to its query, so that a proxy in front of several
// server processes finds the one that owns the room.
std::string roomUrl(const ServerAddress& address, const std::string& room);

// What the join field, a link on the command line or a page's address
// names: always a room, and a server when it was a link.
struct JoinTarget {
    std::string room;       // normalised: "AK7QM3XP9"
    int hasServer = 0;      // a link: the server the page was served from
    ServerAddress server;   // path "/ws"
};

// Reads `http(s)://HOST[:PORT]/PATH#room=CODE` only. Returns 1, or 0 with
// a line in `why`.
int parseRoomLink(const std::string& text, JoinTarget& out, std::string& why);

// Reads a link or a code, as typed or pasted (surrounding blanks ignored).
// Returns 1, or 0 with a line in `why`.
int parseJoinText(const std::string& text, JoinTarget& out, std::string& why);

// The characters the game's own join field takes: letters, digits and the
// signs of a link (an IPv6 address's brackets, a query's = and &...).
int joinFieldCharacter(int c);

// The field after `pasted` is put at its end: the blanks around the pasted
// text and the characters the field does not take (a line break, a letter
// outside ASCII) left out, and the whole cut to `most` bytes.
std::string pastedIntoJoinField(const std::string& field, const std::string& pasted, size_t most);

// The server a page at `pageUrl` (http:// or https://) was served from,
// which its game talks to: ws://HOST:PORT/ws, wss:// for an https page.
// Returns 1, or 0 with a line in `why`.
int pageServer(const std::string& pageUrl, ServerAddress& out, std::string& why);

// A room's link as people share it: the page the server serves, with
// #room=CODE ("http://127.0.0.1:8080/#room=AK7QM3XP9").
std::string roomLink(const ServerAddress& server, const std::string& room);

// The page's own address with #room=CODE in place of its fragment (none
// for an empty room).
std::string pageRoomLink(const std::string& pageUrl, const std::string& room);

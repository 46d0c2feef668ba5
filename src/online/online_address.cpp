/*
 * Reads what people type, paste or pass on the command line into a ServerAddress or a JoinTarget,
 * and writes such addresses back out as URLs and shareable links. Each reader trims the text,
 * splits off the scheme with splitScheme, rejects blanks and unprintable bytes, cuts host from
 * path with splitAuthority, then lets readAuthority check the host and port. Room codes go through
 * readCode. Every reader builds its result in a local and copies it to `out` only on success; on
 * failure it leaves `out` untouched and puts one line for a person in `why`.
 */
#include "online/online_address.h"

#include "protocol/protocol_messages.h"

#include <cctype>
#include <cstring>

namespace {

// Each char goes through unsigned char because std::tolower on a negative char value is undefined.
std::string lowered(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Text that is all blanks comes back empty, since begin meets end before the second loop runs.
std::string trimmed(const std::string& text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        begin++;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        end--;
    return text.substr(begin, end - begin);
}

// Text shown back to a person in a line: short, and printable.
std::string quoted(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        // The cut is made only when another character follows, so 24 characters show whole and 25
        // show the first 24 plus "...".
        if (shown.size() >= 24) {
            shown += "...";
            break;
        }
        shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    }
    return "\"" + shown + "\"";
}

// Splits "scheme://rest"; the scheme in lower case.
int splitScheme(const std::string& text, std::string& scheme, std::string& rest)
{
    std::size_t colon = text.find("://");
    // Only the first "://" splits the text, and an empty scheme ("://host") is refused.
    if (colon == std::string::npos || colon == 0)
        return 0;
    scheme = lowered(text.substr(0, colon));
    rest = text.substr(colon + 3);
    return 1;
}

bool printableWithoutSpaces(const std::string& text)
{
    // Refuses the space, control characters, DEL and any byte outside ASCII, whether plain char is
    // signed (caught by the first test) or unsigned (caught by the second).
    for (char c : text)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

// Reads "HOST[:PORT]" (the authority, without a path) into out.host and
// out.port, `defaultPort` when none is named.
int readAuthority(const std::string& authority, int defaultPort, ServerAddress& out, std::string& why)
{
    if (authority.find('@') != std::string::npos) {
        why = "A server address names no user: write it as ws://HOST:PORT";
        return 0;
    }
    std::string host, port;
    // A bracketed IPv6 host keeps its brackets in out.host, and only hex digits, ':' and '.' may
    // stand between them; "[]" names no host.
    if (!authority.empty() && authority[0] == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            why = "The address " + quoted(authority) + " has a '[' without its ']'";
            return 0;
        }
        host = authority.substr(0, close + 1);
        for (std::size_t k = 1; k < close; k++)
            if (!std::isxdigit(static_cast<unsigned char>(host[k])) && host[k] != ':' && host[k] != '.') {
                why = "The address " + quoted(host) + " is not an IPv6 address";
                return 0;
            }
        if (close == 1) {
            why = "The address names no host";
            return 0;
        }
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                why = "The address " + quoted(authority) + " has something after its host";
                return 0;
            }
            port = after.substr(1);
            if (port.empty()) {
                why = "The address " + quoted(authority) + " has a ':' but no port";
                return 0;
            }
        }
    } else {
        // Only the first ':' splits, so "a:b:c" leaves port "b:c", which the digit check below
        // refuses.
        std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) {
                why = "The address " + quoted(authority) + " has a ':' but no port";
                return 0;
            }
        }
        if (host.empty()) {
            why = "The address names no host";
            return 0;
        }
        for (char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') {
                why = "The host " + quoted(host) + " is not a name or an address";
                return 0;
            }
    }
    int number = defaultPort;
    if (!port.empty()) {
        number = 0;
        // The loop stops as soon as the value passes 65535, before the next multiply, so a long
        // run of digits cannot overflow int: "9999999" becomes -1 after its sixth digit. "0" ends
        // at 0 and is refused; "080" reads as 80.
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c)) || number > 65535) {
                number = -1;
                break;
            }
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) {
            why = "The port " + quoted(port) + " is not a number from 1 to 65535";
            return 0;
        }
    }
    out.host = lowered(host);
    out.port = number;
    return 1;
}

// Splits "AUTHORITY/PATH?QUERY" at the first '/' or '?'.
void splitAuthority(const std::string& rest, std::string& authority, std::string& path)
{
    // "host:80?x=1" gives authority "host:80" and path "/?x=1": a query without a path gets its
    // leading slash here.
    std::size_t end = rest.find_first_of("/?");
    authority = rest.substr(0, end);
    path = end == std::string::npos ? "" : rest.substr(end);
    if (!path.empty() && path[0] == '?')
        path = "/" + path;
}

// The room named by a code as typed, or a line saying why it is none.
int readCode(const std::string& typed, std::string& room, std::string& why)
{
    // An empty result from normaliseRoomCode is taken to mean the text is no code.
    room = normaliseRoomCode(typed);
    if (room.empty()) {
        why = quoted(typed) + " is not a room code: nine letters and digits, like AK7QM3XP9";
        return 0;
    }
    return 1;
}

} // namespace

int parseServerUrl(const std::string& given, ServerAddress& out, std::string& why)
{
    const std::string text = trimmed(given);
    std::string scheme, rest, authority, path;
    // The length limit is checked after trimming, so blanks around a long address do not count.
    if (text.size() > SERVER_URL_MOST) {
        why = "The server address is too long";
        return 0;
    }
    if (!splitScheme(text, scheme, rest) || (scheme != "ws" && scheme != "wss")) {
        why = "The server " + quoted(text) + " is not a ws://HOST:PORT or wss://HOST address";
        return 0;
    }
    if (!printableWithoutSpaces(rest)) {
        why = "The server address " + quoted(text) + " holds spaces or unprintable characters";
        return 0;
    }
    if (rest.find('#') != std::string::npos) {
        why = "A server address has no '#' part (a room's link is http:// or https://)";
        return 0;
    }
    splitAuthority(rest, authority, path);
    ServerAddress address;
    address.scheme = scheme;
    if (!readAuthority(authority, scheme == "wss" ? 443 : 80, address, why))
        return 0;
    // Only an empty path or a bare "/" becomes "/ws"; any other path, query included, is kept as
    // written.
    address.path = path.empty() || path == "/" ? "/ws" : path;
    out = address;
    return 1;
}

std::string serverUrl(const ServerAddress& address)
{
    const int ownPort = address.scheme == "wss" ? 443 : 80;
    std::string url = address.scheme + "://" + address.host;
    if (address.port != ownPort)
        url += ":" + std::to_string(address.port);
    return url + address.path;
}

std::string roomUrl(const ServerAddress& address, const std::string& room)
{
    ServerAddress withRoom = address;
    // "/ws" becomes "/ws?room=CODE" and "/ws?x=1" becomes "/ws?x=1&room=CODE"; the room is added
    // as given.
    withRoom.path += (address.path.find('?') == std::string::npos ? "?room=" : "&room=") + room;
    return serverUrl(withRoom);
}

// An http(s) address: the server its page talks to, and its fragment.
static int readPageAddress(const std::string& text, ServerAddress& server, std::string& fragment, std::string& why)
{
    std::string scheme, rest, authority, path;
    if (text.size() > SERVER_URL_MOST) {
        why = "The link is too long";
        return 0;
    }
    if (!splitScheme(text, scheme, rest) || (scheme != "http" && scheme != "https")) {
        why = quoted(text) + " is not a room's link (http:// or https://...#room=CODE)";
        return 0;
    }
    if (!printableWithoutSpaces(rest)) {
        why = "The link " + quoted(text) + " holds spaces or unprintable characters";
        return 0;
    }
    // The page's own path is dropped: the server is always reached at "/ws", over wss for an https
    // page and ws for an http one. The fragment is everything after the first '#'.
    const std::size_t hash = rest.find('#');
    fragment = hash == std::string::npos ? "" : rest.substr(hash + 1);
    splitAuthority(rest.substr(0, hash), authority, path);
    server.scheme = scheme == "https" ? "wss" : "ws";
    server.path = "/ws";
    return readAuthority(authority, scheme == "https" ? 443 : 80, server, why);
}

int pageServer(const std::string& pageUrl, ServerAddress& out, std::string& why)
{
    std::string fragment;
    ServerAddress server;
    if (!readPageAddress(trimmed(pageUrl), server, fragment, why))
        return 0;
    out = server;
    return 1;
}

std::string roomLink(const ServerAddress& server, const std::string& room)
{
    const int secure = server.scheme == "wss";
    // The link always points at the site root "/", whatever server.path holds, and names the port
    // only when it is not the scheme's default.
    const int usual = server.port == (secure ? 443 : 80);
    return (secure ? "https://" : "http://") + server.host + (usual ? "" : ":" + std::to_string(server.port)) +
           "/#room=" + room;
}

std::string pageRoomLink(const std::string& pageUrl, const std::string& room)
{
    // Everything from the first '#' on is replaced, so a page that already had a room link gets
    // the new room rather than a second fragment.
    return pageUrl.substr(0, pageUrl.find('#')) + (room.empty() ? "" : "#room=" + room);
}

int parseRoomLink(const std::string& given, JoinTarget& out, std::string& why)
{
    std::string fragment;
    JoinTarget target;
    target.hasServer = 1;
    if (!readPageAddress(trimmed(given), target.server, fragment, why))
        return 0;

    // The fragment: "room=CODE", perhaps among other "name=value" parts.
    std::string code;
    bool named = false;
    std::size_t at = 0;
    // The fragment is split on '&' and the first part starting with "room=", in any case, names
    // the room: "x=1&room=AK7QM3XP9" skips "x=1". The `<=` still examines an empty last part, so
    // an empty fragment ends with named false.
    while (at <= fragment.size() && !named) {
        std::size_t end = fragment.find('&', at);
        if (end == std::string::npos)
            end = fragment.size();
        const std::string part = fragment.substr(at, end - at);
        if (lowered(part.substr(0, 5)) == "room=") {
            code = part.substr(5);
            named = true;
        }
        at = end + 1;
    }
    if (!named) {
        why = "The link names no room (it should end in #room=CODE)";
        return 0;
    }
    if (!readCode(code, target.room, why))
        return 0;
    out = target;
    return 1;
}

int parseJoinText(const std::string& given, JoinTarget& out, std::string& why)
{
    const std::string text = trimmed(given);
    if (text.empty()) {
        why = "Type a room's code or paste its link";
        return 0;
    }
    std::string scheme, rest;
    // Any text containing "://" is read as a link: ws and wss get a line of their own, and any
    // other scheme is refused by parseRoomLink.
    if (splitScheme(text, scheme, rest)) {
        if (scheme == "ws" || scheme == "wss") {
            why = "That is a server's address, not a room: paste the room's link or type its code";
            return 0;
        }
        return parseRoomLink(text, out, why);
    }
    JoinTarget target;
    if (!readCode(text, target.room, why))
        return 0;
    out = target;
    return 1;
}

int joinFieldCharacter(int c)
{
    // The `c != 0` test is needed because strchr also finds the string's terminating null, so 0
    // would otherwise count as accepted.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr(":/#=?&.-_ %[]", c) != nullptr);
}

std::string pastedIntoJoinField(const std::string& field, const std::string& pasted, size_t most)
{
    std::string out = field;
    // Only the pasted text is trimmed. Characters the field refuses are dropped without counting
    // toward `most`, and the cast to unsigned char sends bytes outside ASCII in as 128..255, which
    // are refused.
    for (const char c : trimmed(pasted)) {
        if (out.size() >= most)
            break;
        if (joinFieldCharacter(static_cast<unsigned char>(c)))
            out.push_back(c);
    }
    return out;
}

/*
 * Reads and writes JSON texts as JsonValue trees. Reading walks the bytes once with a JsonReader
 * cursor: readValue chooses by the first byte, calls readString or readNumber, and calls itself
 * for nested arrays and objects, down to JSON_MOST_DEPTH. Objects keep their members sorted
 * through putMember, so jsonMember can binary-search them. Writing walks the tree into one string,
 * and texts are checked again with utf8Character so broken bytes never reach the output.
 * jsonObject sorts its members the same way reading does.
 */
#include "protocol/json_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

// ---- UTF-8 ------------------------------------------------------------------

// At p: a whole character of UTF-8 (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF) gives its length, 1..4. Anything else
// gives minus the bytes that are broken: the longest start of a character
// there (a lead byte and the continuation bytes that fit it), at least
// one, so the byte that does not fit is looked at afresh.
static int utf8Character(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    int length;
    unsigned char low = 0x80, high = 0xBF; // where the second byte may be
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // An E0 lead with a second byte below A0, or F0 below 90, would be an overlong form; ED
        // above 9F would be a surrogate, and F4 above 8F would go past U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // C0, C1 and F5..FF start no character, and 80..BF are continuation bytes with no lead;
        // each of these is one broken byte.
        return -1;
    }
    // Only the second byte has the narrowed range, and the bytes after it must be 80..BF. For E2
    // 82 41 the loop accepts 82 and stops at 41 with -2, so the caller skips E2 82 and reads 41 as
    // a character of its own.
    for (int k = 1; k < length; k++) {
        if (p + k >= end || p[k] < low || p[k] > high)
            return -k;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

// Writes the code point in 1 to 4 bytes according to its size, so 0xE9 gives C3 A9. readString
// passes only values up to U+10FFFF that are not surrogates.
static void appendUtf8(std::string& s, unsigned c)
{
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// ---- Reading ----------------------------------------------------------------

namespace {
// at moves forward as bytes are accepted and never passes end; every reader compares at with end
// before it looks at a byte.
struct JsonReader {
    const unsigned char* at;
    const unsigned char* end;
};
} // namespace

static void skipSpace(JsonReader& r)
{
    while (r.at < r.end && (*r.at == ' ' || *r.at == '\t' || *r.at == '\n' || *r.at == '\r'))
        r.at++;
}

static int take(JsonReader& r, char c)
{
    // Consumes the byte only when it matches, so a failed take leaves the cursor in place and
    // another take can be tried, as readNumber does with e and E.
    if (r.at == r.end || *r.at != static_cast<unsigned char>(c))
        return 0;
    r.at++;
    return 1;
}

static int takeWord(JsonReader& r, const char* word)
{
    for (; *word; word++)
        if (!take(r, *word))
            return 0;
    return 1;
}

static int isDigit(const JsonReader& r) { return r.at < r.end && *r.at >= '0' && *r.at <= '9'; }

static int readHex4(JsonReader& r, unsigned& u)
{
    // The four bytes are known to be there before any is read. u is built one hex digit at a time,
    // so "00e9" gives 0xE9.
    if (r.end - r.at < 4)
        return 0;
    u = 0;
    for (int k = 0; k < 4; k++) {
        const unsigned char c = *r.at++;
        u <<= 4;
        if (c >= '0' && c <= '9')
            u |= c - '0';
        else if (c >= 'a' && c <= 'f')
            u |= c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            u |= c - 'A' + 10;
        else
            return 0;
    }
    return 1;
}

// After the opening quote.
static int readString(JsonReader& r, std::string& s)
{
    for (;;) {
        if (r.at == r.end)
            return 0;
        const unsigned char c = *r.at;
        if (c == '"') {
            r.at++;
            return 1;
        }
        // A raw control byte below 0x20 is refused inside a text; it has to come escaped.
        if (c < 0x20)
            return 0;
        // Bytes from 0x80 up are copied one whole character at a time once utf8Character accepts
        // them, and any broken sequence refuses the whole text.
        if (c >= 0x80) {
            const int length = utf8Character(r.at, r.end);
            if (length < 0)
                return 0;
            s.append(reinterpret_cast<const char*>(r.at), length);
            r.at += length;
            continue;
        }
        r.at++;
        if (c != '\\') {
            s += static_cast<char>(c);
            continue;
        }
        if (r.at == r.end)
            return 0;
        switch (*r.at++) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
            unsigned u, low;
            // A lone low half is refused at once. A high half must be followed by an escaped low
            // half, so D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (!readHex4(r, u) || (u >= 0xDC00 && u <= 0xDFFF))
                return 0;
            if (u >= 0xD800 && u <= 0xDBFF) {
                // A character past U+FFFF: the low half must follow.
                if (!take(r, '\\') || !take(r, 'u') || !readHex4(r, low) || low < 0xDC00 || low > 0xDFFF)
                    return 0;
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(s, u);
            break;
        }
        default:
            return 0;
        }
    }
}

static int readNumber(JsonReader& r, JsonValue& v)
{
    const unsigned char* start = r.at;
    const bool negative = take(r, '-');
    if (take(r, '0')) {
        // no leading zeros: "01" ends at the 0 and is refused after it
    } else if (isDigit(r)) {
        while (isDigit(r))
            r.at++;
    } else {
        return 0;
    }
    // digitsEnd marks the end of the integer part; when no fraction or exponent follows, the
    // cursor is still there.
    const unsigned char* digitsEnd = r.at;
    if (take(r, '.')) {
        if (!isDigit(r))
            return 0;
        while (isDigit(r))
            r.at++;
    }
    if (take(r, 'e') || take(r, 'E')) {
        if (!take(r, '+'))
            take(r, '-');
        if (!isDigit(r))
            return 0;
        while (isDigit(r))
            r.at++;
    }
    if (digitsEnd == r.at) {
        // A whole number, if it fits 64 bits.
        const unsigned long long most = negative ? 9223372036854775808ull : 9223372036854775807ull;
        unsigned long long n = 0;
        const unsigned char* d = start + (negative ? 1 : 0);
        for (; d < digitsEnd; d++) {
            const unsigned digit = *d - '0';
            if (n > (most - digit) / 10)
                break;
            n = n * 10 + digit;
        }
        if (d == digitsEnd) {
            v.kind = JsonInteger;
            // -(n-1)-1 reaches -2^63 without negating 2^63, which a long long cannot hold. An n of
            // 0 gives 0, so "-0" reads as 0.
            v.integer = negative && n ? -static_cast<long long>(n - 1) - 1 : static_cast<long long>(n);
            return 1;
        }
    }
    v.kind = JsonNumber;
    // The digits are copied because strtod needs a terminator that the input bytes lack; an
    // exponent such as 1e999 gives infinity, which is refused.
    v.number = std::strtod(std::string(start, r.at).c_str(), nullptr);
    return std::isfinite(v.number) ? 1 : 0;
}

// Where the member `name` is, or would go, among members sorted by name.
static size_t memberPlace(const std::vector<JsonMember>& members, const std::string& name)
{
    // A lower-bound binary search: the first member whose name is not less than name, or the end.
    size_t low = 0, high = members.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (members[middle].name < name)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Adds a member in its place by name; a name there already takes the new
// value. Members come in order (as every frame has them) at the end.
static void putMember(std::vector<JsonMember>& members, JsonMember&& member)
{
    const size_t at = memberPlace(members, member.name);
    // When names arrive in sorted order, at is the end each time and nothing has to shift. A
    // duplicate name overwrites the value in place, so the count does not grow.
    if (at < members.size() && members[at].name == member.name)
        members[at].value = std::move(member.value);
    else
        members.insert(members.begin() + at, std::move(member));
}

static int readValue(JsonReader& r, JsonValue& v, int depth)
{
    if (r.at == r.end)
        return 0;
    // The first byte chooses the kind; any byte not matched here goes to readNumber, which refuses
    // whatever is not a number.
    switch (*r.at) {
    case 'n':
        v.kind = JsonNull;
        return takeWord(r, "null");
    case 't':
        v.kind = JsonBool;
        v.boolean = true;
        return takeWord(r, "true");
    case 'f':
        v.kind = JsonBool;
        v.boolean = false;
        return takeWord(r, "false");
    case '"':
        r.at++;
        v.kind = JsonString;
        return readString(r, v.text);
    case '[':
        r.at++;
        v.kind = JsonArray;
        // The root is at depth 0, so 64 nested arrays or objects are read and a 65th is refused.
        if (depth >= JSON_MOST_DEPTH)
            return 0;
        skipSpace(r);
        if (take(r, ']'))
            return 1;
        do {
            // The item is added first and then read in place, so a failure leaves a partly filled
            // tree, which readJson discards.
            v.items.emplace_back();
            skipSpace(r);
            if (!readValue(r, v.items.back(), depth + 1))
                return 0;
            skipSpace(r);
        } while (take(r, ','));
        return take(r, ']');
    case '{':
        r.at++;
        v.kind = JsonObject;
        if (depth >= JSON_MOST_DEPTH)
            return 0;
        skipSpace(r);
        if (take(r, '}'))
            return 1;
        do {
            JsonMember m;
            skipSpace(r);
            if (!take(r, '"') || !readString(r, m.name))
                return 0;
            skipSpace(r);
            if (!take(r, ':'))
                return 0;
            skipSpace(r);
            if (!readValue(r, m.value, depth + 1))
                return 0;
            putMember(v.members, std::move(m));
            // The limit is tested after the member is put, so a duplicate that replaces a value
            // never trips it, while the 257th distinct name does.
            if (v.members.size() > JSON_MOST_MEMBERS)
                return 0;
            skipSpace(r);
        } while (take(r, ','));
        return take(r, '}');
    default:
        return readNumber(r, v);
    }
}

int readJson(const std::string& text, JsonValue& out)
{
    JsonReader r;
    r.at = reinterpret_cast<const unsigned char*>(text.data());
    r.end = r.at + text.size();
    // A UTF-8 byte order mark is skipped before anything else is read.
    if (r.end - r.at >= 3 && r.at[0] == 0xEF && r.at[1] == 0xBB && r.at[2] == 0xBF)
        r.at += 3;
    JsonValue v;
    skipSpace(r);
    if (!readValue(r, v, 0))
        return 0;
    skipSpace(r);
    if (r.at != r.end)
        return 0;
    // out is written only on success, so a refused text leaves the caller's value as it was.
    out = std::move(v);
    return 1;
}

// ---- Writing ----------------------------------------------------------------

static void writeString(std::string& out, const std::string& s)
{
    out += '"';
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char* end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        // Bytes from 0x80 up are copied when they form a whole character. Each broken run that
        // utf8Character counts becomes one U+FFFD and is skipped, so the output holds only whole
        // characters.
        if (c >= 0x80) {
            const int length = utf8Character(p, end);
            if (length > 0) {
                out.append(reinterpret_cast<const char*>(p), length);
                p += length;
            } else {
                out += "\xEF\xBF\xBD";
                p -= length;
            }
            continue;
        }
        p++;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

static void writeNumber(std::string& out, double n)
{
    // Infinity and NaN have no JSON form and are written as null.
    if (!std::isfinite(n)) {
        out += "null";
        return;
    }
    // The fewest digits that read back as the same double, and a fraction
    // when there is no other sign that it is not a whole number.
    char digits[32];
    // 17 significant digits always bring a double back exactly, so the loop ends by then; 0.1
    // already reads back at 15 digits and is written as 0.1.
    for (int precision = 15; precision <= 17; precision++) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, n);
        if (std::strtod(digits, nullptr) == n)
            break;
    }
    const std::string written = digits;
    out += written;
    // Without a point or an exponent the text would read back as a JsonInteger, so 3.0, which
    // prints as 3, is written as 3.0 to stay a JsonNumber.
    if (written.find_first_of(".e") == std::string::npos)
        out += ".0";
}

static void writeValue(std::string& out, const JsonValue& v)
{
    switch (v.kind) {
    case JsonNull:
        out += "null";
        break;
    case JsonBool:
        out += v.boolean ? "true" : "false";
        break;
    case JsonInteger:
        out += std::to_string(v.integer);
        break;
    case JsonNumber:
        writeNumber(out, v.number);
        break;
    case JsonString:
        writeString(out, v.text);
        break;
    case JsonArray:
        out += '[';
        for (size_t k = 0; k < v.items.size(); k++) {
            if (k)
                out += ',';
            writeValue(out, v.items[k]);
        }
        out += ']';
        break;
    case JsonObject:
        out += '{';
        // Members go out in stored order, which is sorted by name, so objects with the same
        // members give the same text.
        for (size_t k = 0; k < v.members.size(); k++) {
            if (k)
                out += ',';
            writeString(out, v.members[k].name);
            out += ':';
            writeValue(out, v.members[k].value);
        }
        out += '}';
        break;
    }
}

std::string writeJson(const JsonValue& value)
{
    std::string out;
    writeValue(out, value);
    return out;
}

// ---- Making and looking up --------------------------------------------------

JsonValue jsonBool(bool b)
{
    JsonValue v;
    v.kind = JsonBool;
    v.boolean = b;
    return v;
}

JsonValue jsonInteger(long long n)
{
    JsonValue v;
    v.kind = JsonInteger;
    v.integer = n;
    return v;
}

JsonValue jsonString(const std::string& text)
{
    JsonValue v;
    v.kind = JsonString;
    v.text = text;
    return v;
}

JsonValue jsonArray()
{
    JsonValue v;
    v.kind = JsonArray;
    return v;
}

JsonValue jsonObject(std::vector<JsonMember> members)
{
    JsonValue v;
    v.kind = JsonObject;
    // Each member goes through putMember, so the result is sorted whatever order the members come
    // in, and a later duplicate replaces an earlier one.
    for (JsonMember& m : members)
        putMember(v.members, std::move(m));
    return v;
}

const JsonValue* jsonMember(const JsonValue& object, const char* name)
{
    if (object.kind != JsonObject)
        return nullptr;
    const std::string wanted = name;
    const size_t at = memberPlace(object.members, wanted);
    // A binary search over the sorted members; the name at the place found must match exactly.
    return at < object.members.size() && object.members[at].name == wanted ? &object.members[at].value : nullptr;
}

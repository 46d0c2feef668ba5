#pragma once
#include <string>
#include <vector>

// JSON values as the protocol's frames hold them (RFC 8259), read without
// exceptions and written the one way frames are written. Texts are UTF-8.

enum JsonKind { JsonNull, JsonBool, JsonInteger, JsonNumber, JsonString, JsonArray, JsonObject };

struct JsonMember;

struct JsonValue {
    JsonKind kind = JsonNull;
    bool boolean = false;            // JsonBool
    long long integer = 0;           // JsonInteger: no fraction or exponent, fits 64 bits
    double number = 0;               // JsonNumber: any other number
    std::string text;                // JsonString
    std::vector<JsonValue> items;    // JsonArray
    std::vector<JsonMember> members; // JsonObject: sorted by name, each name once
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// Nesting deeper than this (arrays and objects in each other) is refused,
// and so is an object of more members than this (each is put in its place
// by name as it is read: a hostile text of thousands of names in reverse
// order would take that many times as long).
enum { JSON_MOST_DEPTH = 64, JSON_MOST_MEMBERS = 256 };

// Reads `text` whole (a UTF-8 byte order mark and white space around the
// value allowed). Returns 1, or 0 when it is not JSON: a trailing comma, a
// comment, a leading zero, a bad escape or a lone surrogate, a control
// character or broken UTF-8 in a text, a number too large for a double,
// nesting too deep, too many members in an object. A name given twice keeps its last value.
int readJson(const std::string& text, JsonValue& out);

// Compact, members in name order; texts escape " \ and the control
// characters (\b \f \n \r \t, the others \u00xx) and keep the rest of
// UTF-8 as it is, each broken sequence of bytes written as U+FFFD.
std::string writeJson(const JsonValue& value);

JsonValue jsonBool(bool b);
JsonValue jsonInteger(long long n);
JsonValue jsonString(const std::string& text);
JsonValue jsonArray();
// An object of these members; a name given twice keeps the last.
JsonValue jsonObject(std::vector<JsonMember> members);

// The member `name` of an object; null when it has none or is no object.
const JsonValue* jsonMember(const JsonValue& object, const char* name);

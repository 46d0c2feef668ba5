#include "protocol/json_value.h"

#include <gtest/gtest.h>

#include <climits>

static std::string reread(const std::string& text)
{
    JsonValue v;
    return readJson(text, v) ? writeJson(v) : "refused";
}

// Texts that are JSON, each with how it is written back: members sorted,
// names given twice keeping the last, escapes decoded and written the
// frames' way.
TEST(ProtocolJson, ReadsJsonAndWritesItBackInOrder)
{
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        { "null", "null" },
        { " \t\r\n true \n", "true" },
        { "\xEF\xBB\xBF[false]", "[false]" },
        { "[]", "[]" },
        { "{ }", "{}" },
        { "{\"b\":1,\"a\":[1,-2,{}],\"c\":{\"z\":null,\"y\":\"\"}}", "{\"a\":[1,-2,{}],\"b\":1,\"c\":{\"y\":\"\",\"z\":null}}" },
        { "{\"b\":1,\"a\":2,\"b\":3,\"a\":4}", "{\"a\":4,\"b\":3}" },
        { "{\"b\":1,\"B\":2,\"\xC3\xA9\":3,\"a\":4,\"\":5}", "{\"\":5,\"B\":2,\"a\":4,\"b\":1,\"\xC3\xA9\":3}" },
        { "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\b\\f\\n\\r\\t\"" },
        { "\"\\u0041\\u00e9\\u20AC\\ud83d\\ude00\\uDBFF\\uDFFF\"", "\"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"" },
        { "\"\\u0000\\u001F\\u007f\"", "\"\\u0000\\u001f\x7F\"" },
        { "\"\x7F \xC3\xA9 \xEF\xBF\xBD \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\"", "\"\x7F \xC3\xA9 \xEF\xBF\xBD \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\"" },
        { "{\"\\u0009\":\"\\ud83d\\ude00\"}", "{\"\\t\":\"\xF0\x9F\x98\x80\"}" },
        { "[-0,0.5,-1.25e2,1E-2,1e+2]", "[0,0.5,-125.0,0.01,100.0]" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(reread(c.text), c.written) << c.text;
}

TEST(ProtocolJson, RefusesWhatIsNotJson)
{
    const std::string refused[] = {
        // not one whole value
        "", " ", "\xEF\xBB\xBF", "\xEF\xBB[]", "[1] [2]", "[1]]", std::string("1\0", 2), "[\f]",
        // words, commas, colons
        "nul", "True", "[1,]", "[,1]", "{\"a\":1,}", "[1 2]", "{\"a\" 1}", "{\"a\":}", "{a:1}", "{'a':1}", "{1:1}",
        // comments
        "/*c*/1", "1 // c", "[1,#\n2]",
        // numbers
        "01", "-01", "00", "1.", ".5", "+1", "1e", "1e+", "1.e3", "-", "0x10", "NaN", "Infinity", "-Infinity",
        "1e400", "-1e400",
        // texts: unclosed, bad escapes, lone or misordered surrogates
        "\"abc", "\"\\\"", "\"\\x\"", "\"\\U0041\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\ud800\"", "\"\\ud800x\"",
        "\"\\ud800\\u0041\"", "\"\\ud800\\ud800\"", "\"\\udc00\\ud800\"", "\"\\udfff\"",
        // texts: control characters as they are
        "\"\t\"", "\"\n\"", std::string("\"\0\"", 3), "\"\x1F\"",
        // texts: broken UTF-8 (cut short, a lone continuation byte, an
        // overlong form, a surrogate, past U+10FFFF, bytes no UTF-8 has)
        "\"\xC3\"", "\"\xC3(\"", "\"\x80\"", "\"\xC0\xAF\"", "\"\xC1\xBF\"", "\"\xE0\x80\xAF\"", "\"\xF0\x8F\xBF\xBF\"",
        "\"\xED\xA0\x80\"", "\"\xED\xBF\xBF\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xFE\"", "\"\xFF\"",
        "\"\xF0\x9F\x98\"", "{\"\xC3\":1}",
    };
    for (const std::string& text : refused) {
        JsonValue v = jsonInteger(7);
        EXPECT_EQ(readJson(text, v), 0) << text;
        EXPECT_EQ(v.kind, JsonInteger) << "a refused text changed the value: " << text;
    }
}

// A whole number is an integer while it fits 64 bits; past that, or with
// a fraction or an exponent, it is a number of another kind.
TEST(ProtocolJson, NumbersAreIntegersWhileTheyFit64Bits)
{
    const struct {
        const char* text;
        JsonKind kind;
        long long integer;
        double number;
    } cases[] = {
        { "9223372036854775807", JsonInteger, LLONG_MAX, 0 },
        { "-9223372036854775808", JsonInteger, LLONG_MIN, 0 },
        { "-0", JsonInteger, 0, 0 },
        { "4096", JsonInteger, 4096, 0 },
        { "9223372036854775808", JsonNumber, 0, 9223372036854775808.0 },
        { "-9223372036854775809", JsonNumber, 0, -9223372036854775809.0 },
        { "18446744073709551616", JsonNumber, 0, 18446744073709551616.0 },
        { "123456789012345678901234567890", JsonNumber, 0, 123456789012345678901234567890.0 },
        { "1.0", JsonNumber, 0, 1.0 },
        { "1e2", JsonNumber, 0, 100.0 },
        { "-0.0", JsonNumber, 0, 0.0 },
        { "1e-400", JsonNumber, 0, 0.0 },
        { "1.7976931348623157e308", JsonNumber, 0, 1.7976931348623157e308 },
    };
    for (const auto& c : cases) {
        JsonValue v;
        ASSERT_EQ(readJson(c.text, v), 1) << c.text;
        EXPECT_EQ(v.kind, c.kind) << c.text;
        EXPECT_EQ(v.integer, c.integer) << c.text;
        EXPECT_EQ(v.number, c.number) << c.text;
    }
}

// Nesting stops at JSON_MOST_DEPTH, however deep a text goes, and an
// object at JSON_MOST_MEMBERS: a hostile frame can neither use up the
// stack nor keep a reader busy.
TEST(ProtocolJson, NestingAndMembersHaveALimit)
{
    const auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto objects = [](int depth) {
        std::string text;
        for (int k = 0; k < depth; k++)
            text += k % 2 ? "[" : "{\"a\":";
        text += "1";
        for (int k = depth; k-- > 0;)
            text += k % 2 ? "]" : "}";
        return text;
    };
    JsonValue v;
    EXPECT_EQ(readJson(arrays(JSON_MOST_DEPTH), v), 1);
    EXPECT_EQ(readJson(objects(JSON_MOST_DEPTH), v), 1);
    EXPECT_EQ(readJson(arrays(JSON_MOST_DEPTH + 1), v), 0);
    EXPECT_EQ(readJson(objects(JSON_MOST_DEPTH + 1), v), 0);
    EXPECT_EQ(readJson(std::string(1000000, '['), v), 0);
    std::string deepObjects;
    for (int k = 0; k < 200000; k++)
        deepObjects += "{\"a\":[";
    EXPECT_EQ(readJson(deepObjects, v), 0);

    // Members too, names in reverse order (each read goes to the front).
    const auto members = [](int count) {
        std::string text = "{";
        for (int k = count; k-- > 0;)
            text += "\"" + std::to_string(100000 + k) + "\":0" + (k ? "," : "}");
        return text;
    };
    EXPECT_EQ(readJson(members(JSON_MOST_MEMBERS), v), 1);
    EXPECT_EQ(v.members.front().name, "100000");
    EXPECT_EQ(readJson(members(JSON_MOST_MEMBERS + 1), v), 0);
    EXPECT_EQ(readJson(members(10000), v), 0);
}

TEST(ProtocolJson, WritesValuesMadeInAnyOrder)
{
    JsonValue list = jsonArray();
    list.items.push_back(jsonInteger(LLONG_MIN));
    list.items.push_back(jsonBool(false));
    list.items.push_back(JsonValue());
    JsonValue other;
    other.kind = JsonNumber;
    for (double n : { 0.1, -2.5, 100.0, 1e300, 0.1 + 0.2 }) {
        other.number = n;
        list.items.push_back(other);
    }
    const JsonValue v = jsonObject({
        { "z", jsonString("last") },
        { "\t\"name\"", list },
        { "a", jsonString("first") },
        { "z", jsonString("given twice: the last") },
        { "\xC3\xA9", jsonObject({}) },
    });
    const std::string written = "{\"\\t\\\"name\\\"\":[-9223372036854775808,false,null,0.1,-2.5,100.0,1e+300,0.30000000000000004],"
                                "\"a\":\"first\",\"z\":\"given twice: the last\",\"\xC3\xA9\":{}}";
    EXPECT_EQ(writeJson(v), written);
    // What is written reads back as the same value.
    EXPECT_EQ(reread(written), written);
    EXPECT_EQ(jsonMember(v, "z")->text, "given twice: the last");
    EXPECT_EQ(jsonMember(v, "\xC3\xA9")->kind, JsonObject);
    EXPECT_EQ(jsonMember(v, "b"), nullptr);
    EXPECT_EQ(jsonMember(v, ""), nullptr);
    EXPECT_EQ(jsonMember(list, "a"), nullptr);
}

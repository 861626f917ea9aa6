/*
 * Checks the JSON writer and the reader for flat objects: what JsonString escapes or replaces,
 * which values ParseFlatObject reads, what it refuses and where its limits lie. A refusal must
 * also leave a reason in the error string.
 */
#include "ui/Json.h"

#include <gtest/gtest.h>

namespace {

TEST(Json, AStringIsEscapedAndAlwaysValidUtf8) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c\nd", "\"a\\\"b\\\\c\\nd\""},
        {std::string("tab\tbell\x07", 9), "\"tab\\u0009bell\\u0007\""},
        {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},
        // An ANSI byte, a cut sequence and an overlong form are no UTF-8.
        {"\xE9t\xE9", "\"\xEF\xBF\xBDt\xEF\xBF\xBD\""},
        {"end\xE2\x82", "\"end\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    // Invalid bytes are replaced one by one: the cut sequence E2 82 gives two replacement
    // characters, while the t between two bad bytes survives.
    for (const auto& each : cases) {
        EXPECT_EQ(ui::JsonString(each.text), each.json);
    }
}

TEST(Json, AFlatObjectIsRead) {
    std::string error;
    const auto fields = ui::ParseFlatObject(
        R"( {"type":"drop", "x": 12, "y":-3.5e1, "ok":true, "paths":["/a b","/\u00e9\ud83d\ude00"]} )",
        error);
    ASSERT_TRUE(fields) << error;
    EXPECT_EQ(fields->at("type").text, "drop");
    EXPECT_EQ(fields->at("x").number, 12);
    // The exponent is applied: -3.5e1 is -35.
    EXPECT_EQ(fields->at("y").number, -35);
    EXPECT_TRUE(fields->at("ok").boolean);
    ASSERT_EQ(fields->at("paths").texts.size(), 2u);
    EXPECT_EQ(fields->at("paths").texts[1], "/\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(Json, WhatIsNoFlatObjectIsRefusedWithItsReason) {
    // Each text breaks a rule of its own, among them a comma before the closing brace, a repeated
    // name, half of a surrogate pair, a raw line break and a number too large for a double.
    const char* cases[] = {
        "",
        "[]",
        "{\"a\":1",
        "{\"a\":1,}",
        "{\"a\":{\"b\":1}}",
        "{\"a\":[1]}",
        "{\"a\":1,\"a\":2}",
        "{\"a\":\"\\ud800\"}",
        "{\"a\":\"\\q\"}",
        "{\"a\":\"\xE9\"}",
        "{\"a\":\"line\nbreak\"}",
        "{\"a\":1e999}",
        "{\"a\":nul}",
        "{\"a\":1} trailing",
        "{\"a\":\"unterminated}",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(ui::ParseFlatObject(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Json, FieldsAndItemsAreBounded) {
    std::string many = "{";
    for (int i = 0; i < 5; ++i) {
        many += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i);
    }
    many += "}";
    std::string error;
    // The limits are inclusive: five fields pass with a limit of 5 and fail with 4. The items of a
    // list are counted separately by the last argument.
    EXPECT_TRUE(ui::ParseFlatObject(many, error, 5));
    EXPECT_FALSE(ui::ParseFlatObject(many, error, 4));
    EXPECT_FALSE(ui::ParseFlatObject(R"({"p":["a","b","c"]})", error, 32, 2));
    EXPECT_TRUE(ui::ParseFlatObject(R"({"p":["a","b"]})", error, 32, 2));
}

} // namespace

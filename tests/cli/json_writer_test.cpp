// The tool's JSON writer: nesting and commas, escapes, exact numbers, null for non-finite ones.
#include "json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "support/json_value.h"

// Checks the writer in two ways: compact output against its exact text, and indented output by
// parsing it back with ParseJson. Calls chain on one writer, each Key is followed by its value,
// and Text is read once every object and array is closed.
TEST(JsonWriter, CompactNestingEscapesAndExactNumbers) {
    JsonWriter json(0);
    json.BeginObject()
        .Key("text")
        .String("a\"b\\c\r\n\t\x01 变电站")
        .Key("list")
        .BeginArray()
        .Integer(-3)
        .Number(0.1)
        .Number(1e-300)
        .Bool(true)
        .Null()
        .EndArray()
        .Key("empty")
        .BeginObject()
        .EndObject()
        .Key("none")
        .BeginArray()
        .EndArray()
        .Key("nan")
        .Number(std::nan(""))
        .Key("inf")
        .Number(std::numeric_limits<double>::infinity())
        .EndObject();
    // JSON has no NaN or infinity, hence null for both. Control characters are escaped, but the
    // Chinese text passes through unchanged.
    EXPECT_EQ(json.Text(),
              "{\"text\":\"a\\\"b\\\\c\\r\\n\\t\\u0001 变电站\",\"list\":[-3,0.1,1e-300,true,null],"
              "\"empty\":{},\"none\":[],\"nan\":null,\"inf\":null}");
}

TEST(JsonWriter, IndentedOutputReadsBackToTheSameDoubles) {
    // Includes the smallest positive double, 5e-324, and the largest finite one.
    const double values[] = {37.46931076049805,      102.25, -80.67108234294012, 5e-324,
                             1.7976931348623157e308, 0.0};
    JsonWriter json;
    json.BeginArray();
    for (double v : values) json.Number(v);
    json.EndArray();
    EXPECT_NE(json.Text().find("\n  37.46931076049805,\n"), std::string::npos) << json.Text();
    JsonValue parsed;
    std::string error;
    ASSERT_TRUE(ParseJson(json.Text(), parsed, error)) << error;
    ASSERT_EQ(parsed.items.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const double back = parsed[i].Number();
        // Comparing bytes is stricter than ==, which would accept -0.0 for 0.0.
        EXPECT_EQ(std::memcmp(&back, &values[i], sizeof back), 0) << parsed[i].text;
    }
}

// The JSON of the program's own files: nested values read back as written, and a text that is
// not one object is refused. (The single-line rules and messages are held by the import tests.)
#include "core/data/json.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace palora::json {
namespace {

TEST(Json, WrittenValuesReadBackNestedAndInOrder) {
    Writer writer;
    writer.beginObject();
    writer.key("name").value("ธรรม \"quoted\"\n\t\x01 end");
    writer.key("list").beginArray();
    writer.value(-3).value(true).null();
    writer.beginObject().key("line").value(120).endObject();
    writer.beginArray().endArray();
    writer.endArray();
    writer.key("empty").beginObject().endObject();
    writer.endObject();

    const Value object = ParseObject(writer.text());
    ASSERT_EQ(object.type, Value::Type::Object);
    ASSERT_EQ(object.fields.size(), 3u);
    EXPECT_EQ(object.fields[0].key, "name");
    ASSERT_NE(object.find("name"), nullptr);
    EXPECT_EQ(object.find("name")->text, "ธรรม \"quoted\"\n\t\x01 end");
    EXPECT_EQ(object.find("missing"), nullptr);

    const Value &list = *object.find("list");
    ASSERT_EQ(list.type, Value::Type::Array);
    ASSERT_EQ(list.items.size(), 5u);
    EXPECT_EQ(list.items[0].integer, -3);
    EXPECT_TRUE(list.items[1].boolean);
    EXPECT_EQ(list.items[2].type, Value::Type::Null);
    ASSERT_NE(list.items[3].find("line"), nullptr);
    EXPECT_EQ(list.items[3].find("line")->integer, 120);
    EXPECT_EQ(list.items[4].type, Value::Type::Array);
    EXPECT_TRUE(list.items[4].items.empty());
    EXPECT_EQ(object.find("empty")->type, Value::Type::Object);
}

TEST(Json, AFileTextIsOneObjectOrRefused) {
    EXPECT_EQ(ParseObject(" \r\n{\"a\":\n [1,\n2]}\n").find("a")->items.size(), 2u);
    const std::pair<const char *, const char *> refused[] = {
        {"[1, 2]", "expected '{'"},
        {"", "the text ends where '{' was expected"},
        {"{\"a\": [1, 2]", "the text ends where '}' was expected"},
        {"{\"a\": {\"b\": }}", "not a JSON value"},
        {"{} {}", "text after the end of the object"},
        {"\xEF\xBB\xBF{}", "expected '{'"},
    };
    for (const auto &[text, message] : refused) {
        try {
            ParseObject(text);
            ADD_FAILURE() << text << " was accepted";
        } catch (const std::invalid_argument &error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
                << text << ": " << error.what();
        }
    }
    // However deep the nesting, the reader stops at its limit rather than at the stack's.
    const std::string deep = "{\"a\": " + std::string(100000, '[');
    EXPECT_THROW(ParseObject(deep), std::invalid_argument);
}

} // namespace
} // namespace palora::json

// JSON as the program's own files and the tools' output use it: a small tree of values, a reader
// that says what is wrong and where, and a writer of compact text. Strings are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::json {

struct Field;

struct Value {
    enum class Type { Null, Boolean, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    std::string text;                 // strings: UTF-8; numbers: as written
    std::optional<long long> integer; // numbers without a fraction or exponent, up to 18 digits
    std::vector<Value> items;         // arrays
    std::vector<Field> fields;        // objects, in the order written

    // The value of the first field named `key` of an object; nullptr when there is none.
    const Value *find(std::string_view key) const;
    bool isString() const { return type == Type::String; }
};

struct Field {
    std::string key;
    Value value;
};

// Reads one JSON object that fills `text` (spaces around it aside). Throws std::invalid_argument
// saying what is wrong and at which column (byte from the start, counting from 1); `unit` names
// the text in the messages ("the line ends inside a string"). Values nest at most 64 deep.
Value ParseObject(std::string_view text, std::string_view unit = "text");

// A string as JSON writes it, quotes and escapes included.
std::string Quoted(std::string_view utf8);

class Writer {
public:
    Writer &beginObject();
    Writer &endObject();
    Writer &beginArray();
    Writer &endArray();
    Writer &key(std::string_view name);
    Writer &value(std::string_view text);
    Writer &value(const char *text) { return value(std::string_view(text)); }
    Writer &value(long long number);
    Writer &value(int number) { return value(static_cast<long long>(number)); }
    Writer &value(unsigned number) { return value(static_cast<long long>(number)); }
    Writer &value(bool flag);
    Writer &null();

    const std::string &text() const { return m_text; }

private:
    void separate();
    std::string m_text;
    std::vector<bool> m_first; // per open container: no element written yet
    bool m_afterKey = false;
};

} // namespace palora::json

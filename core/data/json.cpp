/*
 * Reads one JSON object from text into a Value tree and writes JSON text piece by piece. The
 * Reader descends recursively: value looks at the next character and hands over to container,
 * string or number, and each leaves the position just after what it consumed. Errors are thrown as
 * std::invalid_argument with a column. The Writer appends to one string and keeps a stack with a
 * flag per open container, from which separate decides where commas go.
 */
#include "core/data/json.h"

#include "core/data/utf8.h"

#include <cstdio>
#include <stdexcept>

namespace palora::json {

namespace {

constexpr int MaxNesting = 64;

// Holds views only, so the text and the unit name must outlive the reader; ParseObject uses it up
// within one expression.
class Reader {
public:
    Reader(std::string_view text, std::string_view unit) : m_text(text), m_unit(unit) {}

    Value wholeObject() {
        skipSpace();
        if (peek() != '{')
            expect('{');
        Value result = value(0);
        skipSpace();
        // Only white space may follow the closing brace; a second object in the same text is an
        // error.
        if (m_at != m_text.size())
            fail("text after the end of the object");
        return result;
    }

private:
    [[noreturn]] void fail(const std::string &what) const {
        // The column is the byte position plus one, so a Thai character in UTF-8 counts as three
        // columns.
        throw std::invalid_argument(what + " at column " + std::to_string(m_at + 1));
    }

    // The unit is the caller's word for the input: with "line", the message reads "the line ends
    // inside a string".
    std::string ends(std::string_view rest) const {
        return "the " + std::string(m_unit) + " ends " + std::string(rest);
    }

    // The end of the text reads as '\0', which matches no JSON token, so callers need no bounds
    // check of their own. Where the end and a bad character need different messages, m_at is
    // compared with the size.
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    void expect(char c) {
        if (peek() != c)
            fail(m_at < m_text.size() ? std::string("expected '") + c + "'"
                                      : ends(std::string("where '") + c + "' was expected"));
        ++m_at;
    }

    void skipSpace() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                        m_text[m_at] == '\r' || m_text[m_at] == '\n'))
            ++m_at;
    }

    bool literal(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    Value value(int depth) {
        // Bounds the recursion, and with it the stack that hostile or broken input can use. The
        // outer object has depth 0, so values down to depth 64 are accepted.
        if (depth > MaxNesting)
            fail("values nested too deeply");
        skipSpace();
        Value result;
        const char c = peek();
        if (c == '"') {
            result.type = Value::Type::String;
            result.text = string();
        } else if (c == '{' || c == '[') {
            // Reached with the opening bracket still unread, because container looks at it again
            // to tell an object from an array.
            container(result, depth);
        } else if (literal("null")) {
            result.type = Value::Type::Null;
        } else if (literal("true")) {
            result.type = Value::Type::Boolean;
            result.boolean = true;
        } else if (literal("false")) {
            result.type = Value::Type::Boolean;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            number(result);
        } else {
            fail(m_at < m_text.size() ? "not a JSON value" : ends("inside the object"));
        }
        return result;
    }

    void container(Value &result, int depth) {
        const bool isObject = peek() == '{';
        const char close = isObject ? '}' : ']';
        result.type = isObject ? Value::Type::Object : Value::Type::Array;
        ++m_at;
        skipSpace();
        if (peek() == close) {
            ++m_at;
            return;
        }
        while (true) {
            skipSpace();
            if (isObject) {
                Field field;
                field.key = string();
                skipSpace();
                expect(':');
                field.value = value(depth + 1);
                // Fields keep the order of the text, and a repeated key is stored again rather
                // than refused.
                result.fields.push_back(std::move(field));
            } else {
                result.items.push_back(value(depth + 1));
            }
            skipSpace();
            // After a comma the loop insists on another element, so a trailing comma as in [1,]
            // fails at the bracket.
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            expect(close);
            return;
        }
    }

    void number(Value &result) {
        const std::size_t start = m_at;
        auto digits = [&] {
            const std::size_t from = m_at;
            while (peek() >= '0' && peek() <= '9')
                ++m_at;
            return m_at - from;
        };
        if (peek() == '-')
            ++m_at;
        const std::size_t whole = digits();
        // Leading zeros are refused, the sign not counted: in -012 three digits were read and the
        // first is '0'. A lone 0 passes.
        if (whole == 0 || (whole > 1 && m_text[m_at - whole] == '0'))
            fail("a malformed number");
        bool integral = true;
        if (peek() == '.') {
            ++m_at;
            integral = false;
            if (digits() == 0)
                fail("a malformed number");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            integral = false;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (digits() == 0)
                fail("a malformed number");
        }
        result.type = Value::Type::Number;
        result.text = std::string(m_text.substr(start, m_at - start));
        // Eighteen characters, sign included, always fit in 64 bits, so stoll cannot overflow
        // here. Longer numbers, fractions and exponents are left to the caller as text, with
        // `integer` not set.
        if (integral && result.text.size() <= 18)
            result.integer = std::stoll(result.text);
    }

    unsigned hex4() {
        if (m_at + 4 > m_text.size())
            fail("a \\u escape needs four hex digits");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            // Each digit shifts the earlier ones up by four bits: 0E01 grows as 0, 0xE, 0xE0,
            // 0xE01.
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                fail("a \\u escape needs four hex digits");
        }
        return value;
    }

    // A string's UTF-8 with its escapes resolved; raw bytes are passed on as they are.
    std::string string() {
        if (peek() != '"')
            fail("expected a string");
        ++m_at;
        std::string out;
        while (true) {
            // Tested against the size and not through peek, since a zero byte inside a string is
            // passed on like other raw bytes.
            if (m_at >= m_text.size())
                fail(ends("inside a string"));
            const char c = m_text[m_at++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                fail(ends("inside a string"));
            const char escape = m_text[m_at++];
            switch (escape) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                char32_t cp = hex4();
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    fail("a \\u escape holds a low surrogate without a high one");
                // Characters above U+FFFF come as two escapes, which must be joined before
                // encoding, since a surrogate alone is not a character.
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (m_text.substr(m_at, 2) != "\\u")
                        fail("a high surrogate is not followed by a low one");
                    m_at += 2;
                    const char32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail("a high surrogate is not followed by a low one");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                utf8::Append(out, cp);
                break;
            }
            default: fail(std::string("unknown escape \\") + escape);
            }
        }
    }

    std::string_view m_text;
    std::string_view m_unit;
    std::size_t m_at = 0;
};

} // namespace

// With a repeated key the first field wins. The pointer leads into this Value and is good only
// while the Value lives unchanged.
const Value *Value::find(std::string_view key) const {
    for (const Field &field : fields)
        if (field.key == key)
            return &field.value;
    return nullptr;
}

Value ParseObject(std::string_view text, std::string_view unit) {
    return Reader(text, unit).wholeObject();
}

std::string Quoted(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// Called before each key, value or opening bracket. A value right after its key takes no comma;
// otherwise one is written unless this is the container's first element. For {"a":1,"b":2} the key
// a clears the flag, 1 only clears m_afterKey, and the key b then gets the comma. Outside a
// container nothing is written.
void Writer::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_text += ',';
        m_first.back() = false;
    }
}

Writer &Writer::beginObject() {
    separate();
    m_text += '{';
    // Pushed after separate, which had to work on the enclosing container's flag; the new
    // container starts with no elements.
    m_first.push_back(true);
    return *this;
}

Writer &Writer::endObject() {
    m_text += '}';
    // Needs a matching begin, as popping an empty stack is undefined. The outer flag was already
    // cleared at the begin, so the next sibling gets its comma.
    m_first.pop_back();
    return *this;
}

Writer &Writer::beginArray() {
    separate();
    m_text += '[';
    m_first.push_back(true);
    return *this;
}

Writer &Writer::endArray() {
    m_text += ']';
    m_first.pop_back();
    return *this;
}

Writer &Writer::key(std::string_view name) {
    separate();
    m_text += Quoted(name);
    m_text += ':';
    // Leaves the writer waiting for a value, so the next call must write one or open a container.
    m_afterKey = true;
    return *this;
}

Writer &Writer::value(std::string_view text) {
    separate();
    m_text += Quoted(text);
    return *this;
}

Writer &Writer::value(long long number) {
    separate();
    m_text += std::to_string(number);
    return *this;
}

Writer &Writer::value(bool flag) {
    separate();
    m_text += flag ? "true" : "false";
    return *this;
}

Writer &Writer::null() {
    separate();
    m_text += "null";
    return *this;
}

} // namespace palora::json

/*
 * Turns RTF bytes into paragraphs of runs in a single forward pass. Step takes one byte at a time:
 * braces save and restore the group state, backslashes go to Control, and other bytes are text
 * unless the current destination or depth drops them. Shown text ends up in Append, which adds it
 * to the last paragraph in the format m_state holds at that moment, so a control word affects only
 * what follows it and its group's closing brace undoes it. Colours are looked up at the same
 * moment, so the colour table has to come before the text that uses it. Malformed input is not
 * reported; the pass absorbs it and goes on.
 */
#include "core/rtf/rtfreader.h"

#include "core/data/cp874.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace palora::rtf {

namespace {

constexpr char16_t Replacement = 0xFFFD;
constexpr std::size_t MaxDepth = 256;             // deeper groups are read past, not into
constexpr std::size_t MaxColours = 4096;          // the colour table's entries beyond are ignored
constexpr std::size_t MaxControlWord = 32;        // longer names are unknown anyway
constexpr long long MaxParameter = 1'000'000'000; // parameters saturate here, both signs
constexpr int MaxHalfPoints = 3276;               // what a word processor accepts

enum class Destination { Text, Skip, ColourTable };

// What a group saves and restores.
struct State {
    // Saved with the format, so the '}' that ends a skipped group or a colour table also brings
    // back the enclosing destination.
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;
    int colour = 0; // index into the colour table; entry 0 and missing entries are automatic
    int fallbackLength = 1;
    Alignment alignment = Alignment::Left;
};

// Destinations whose content is not page text.
constexpr std::string_view SkippedDestinations[] = {
    "author",     "buptim",       "colorschememapping",
    "comment",    "creatim",      "datastore",
    "doccomm",    "falt",         "fldinst",
    "filetbl",    "fonttbl",      "footer",
    "footerf",    "footerl",      "footerr",
    "footnote",   "generator",    "header",
    "headerf",    "headerl",      "headerr",
    "info",       "latentstyles", "listoverridetable",
    "listtable",  "nonshppict",   "object",
    "pict",       "revtbl",       "rsidtbl",
    "stylesheet", "themedata",    "xmlnstbl",
};

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Reader {
public:
    // One paragraph is open from the start and EndParagraph opens the next, so paragraphs.back()
    // is valid throughout the pass.
    explicit Reader(std::string_view bytes) : m_in(bytes) { m_document.paragraphs.emplace_back(); }

    Document ReadAll() {
        while (m_at < m_in.size())
            Step();
        // A last paragraph without \par counts only when it holds something.
        if (m_document.paragraphs.back().runs.empty())
            m_document.paragraphs.pop_back();
        // The document is moved out, so a Reader serves for one call.
        return std::move(m_document);
    }

private:
    void Step() {
        const char c = m_in[m_at++];
        switch (c) {
        case '{': OpenGroup(); return;
        case '}': CloseGroup(); return;
        case '\\': Control(); return;
        // Raw line ends are only layout in RTF. They leave m_groupStart alone, so "\*" is still
        // recognised when a line end follows the '{'.
        case '\r':
        case '\n': return;
        default:
            m_groupStart = false;
            if (m_overflow > 0)
                return;
            // Inside the colour table the only plain character with a meaning is ';'.
            if (m_state.destination == Destination::ColourTable) {
                if (c == ';')
                    EndColour();
                return;
            }
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return;
            Byte(static_cast<unsigned char>(c));
        }
    }

    // Saves the current state without changing it, so a new group starts with the format around
    // it. With 256 groups open, the next '{' only raises m_overflow to 1 and its '}' lowers it to
    // 0, which keeps the braces paired without growing the stack.
    void OpenGroup() {
        m_fallbackLeft = 0;
        if (m_overflow > 0 || m_stack.size() >= MaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_state);
        m_groupStart = true;
    }

    void CloseGroup() {
        m_fallbackLeft = 0;
        m_groupStart = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty())
            return; // an unmatched '}' closes nothing
        // A last entry with components but no ';' still counts. This must come before the state is
        // restored, while the destination is still the colour table.
        if (m_state.destination == Destination::ColourTable && m_colourOpen)
            EndColour();
        m_state = m_stack.back();
        m_stack.pop_back();
    }

    // Handles what follows a backslash: a letter starts a control word, anything else is a
    // one-character symbol. A backslash that is the last byte is dropped.
    void Control() {
        if (m_at >= m_in.size())
            return;
        const char c = m_in[m_at];
        if (IsLetter(c)) {
            ControlWord();
            m_groupStart = false;
            return;
        }
        // The symbol is consumed before the overflow test, so an escaped brace in a group that is
        // too deep is not counted as a real one.
        ++m_at;
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        if (m_overflow > 0)
            return;
        switch (c) {
        case '\'': HexByte(); return;
        case '*':
            // "{\*\name ...}": a destination that may be skipped when not understood, and none is.
            if (groupStart)
                m_state.destination = Destination::Skip;
            return;
        case '\\':
        case '{':
        case '}': Symbol(static_cast<unsigned char>(c)); return;
        case '~': Character(0x00A0); return;
        case '_': Character(0x2011); return;
        // A backslash before a line end acts as \par. With CR LF this takes the CR and Step
        // ignores the LF, so only one paragraph ends.
        case '\r':
        case '\n': EndParagraph(); return;
        default:
            SkipFallback(); // \- and other symbols: nothing shown, but they count as a character
            return;
        }
    }

    void ControlWord() {
        const std::size_t start = m_at;
        while (m_at < m_in.size() && IsLetter(m_in[m_at]))
            ++m_at;
        // One character more than the limit is kept, so a cut name is 33 long and cannot equal a
        // known word that happens to be its beginning.
        const std::string_view name =
            m_in.substr(start, std::min(m_at - start, MaxControlWord + 1));
        std::optional<int> parameter;
        bool negative = false;
        // A '-' belongs to the parameter only when a digit follows; otherwise it stays in the
        // input as text.
        if (m_at + 1 < m_in.size() && m_in[m_at] == '-' && IsDigit(m_in[m_at + 1])) {
            negative = true;
            ++m_at;
        }
        if (m_at < m_in.size() && IsDigit(m_in[m_at])) {
            long long value = 0;
            while (m_at < m_in.size() && IsDigit(m_in[m_at])) {
                // Capping at every digit keeps the value within int, and the step before the cap
                // within long long, however many digits there are.
                value = std::min(MaxParameter, value * 10 + (m_in[m_at] - '0'));
                ++m_at;
            }
            parameter = static_cast<int>(negative ? -value : value);
        }
        if (m_at < m_in.size() && m_in[m_at] == ' ')
            ++m_at; // the delimiting space belongs to the word
        // Handled ahead of the overflow test and whatever the destination, because braces among
        // the binary bytes would otherwise upset the group count. The length is cut to the bytes
        // that remain.
        if (name == "bin") {
            // Binary data: its bytes are not RTF, whatever they look like.
            const std::size_t length = parameter && *parameter > 0 ? std::size_t(*parameter) : 0;
            m_at += std::min(length, m_in.size() - m_at);
            return;
        }
        if (m_overflow > 0)
            return;
        Word(name, parameter);
    }

    void Word(std::string_view name, std::optional<int> parameter) {
        // A word without a number counts as 1 here; words that need another default use
        // `parameter` directly.
        const int value = parameter.value_or(1);
        if (m_state.destination == Destination::ColourTable) {
            const auto component = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
            if (name == "red")
                m_colour.red = component;
            else if (name == "green")
                m_colour.green = component;
            else if (name == "blue")
                m_colour.blue = component;
            else
                return;
            m_colourOpen = true;
            return;
        }
        // A later table replaces the earlier one. Runs already made keep their colours, since they
        // hold values and not indexes.
        if (name == "colortbl") {
            m_state.destination = Destination::ColourTable;
            m_colours.clear();
            m_colourOpen = false;
            m_colour = {};
            return;
        }
        if (std::ranges::find(SkippedDestinations, name) != std::end(SkippedDestinations)) {
            m_state.destination = Destination::Skip;
            return;
        }
        if (m_state.destination == Destination::Skip)
            return;

        if (name == "u") {
            UnicodeCharacter(parameter.value_or(0));
            return;
        }
        // Negative counts become 0, meaning that no substitute follows.
        if (name == "uc") {
            m_state.fallbackLength = std::max(0, value);
            return;
        }
        if (FormatWord(name, parameter))
            return;
        // Table rows, sections and pages have no form of their own in the document; each simply
        // ends a paragraph.
        if (name == "par" || name == "sect" || name == "page" || name == "row") {
            EndParagraph();
            return;
        }
        if (name == "pard") {
            m_state.alignment = Alignment::Left;
            return;
        }
        if (name == "ql" || name == "qc" || name == "qr" || name == "qj") {
            m_state.alignment = name == "qc"   ? Alignment::Centre
                                : name == "qr" ? Alignment::Right
                                : name == "qj" ? Alignment::Justify
                                               : Alignment::Left;
            return;
        }
        struct Named {
            std::string_view name;
            char16_t character;
        };
        static constexpr std::array<Named, 10> Characters = {{
            {"tab", u'\t'},
            {"cell", u'\t'},
            {"line", 0x2028},
            {"emdash", 0x2014},
            {"endash", 0x2013},
            {"bullet", 0x2022},
            {"lquote", 0x2018},
            {"rquote", 0x2019},
            {"ldblquote", 0x201C},
            {"rdblquote", 0x201D},
        }};
        for (const Named &named : Characters) {
            if (name == named.name) {
                Character(named.character);
                return;
            }
        }
        SkipFallback(); // an unknown word still stands for one fallback character
    }

    // Character formatting; true when the word was one.
    bool FormatWord(std::string_view name, std::optional<int> parameter) {
        // A bare \b switches bold on, \b0 switches it off.
        const bool on = parameter.value_or(1) != 0;
        if (name == "b")
            m_state.bold = on;
        else if (name == "i")
            m_state.italic = on;
        else if (name == "ul")
            m_state.underline = on;
        else if (name == "ulnone")
            m_state.underline = false;
        else if (name == "fs")
            m_state.halfPoints = std::clamp(parameter.value_or(0), 0, MaxHalfPoints);
        else if (name == "cf")
            m_state.colour = std::max(0, parameter.value_or(0));
        else if (name == "plain") {
            m_state.bold = m_state.italic = m_state.underline = false;
            m_state.halfPoints = 0;
            m_state.colour = 0;
        } else
            return false;
        return true;
    }

    // Reads the two digits after \'. They are consumed before the destination is tested, so they
    // are passed over in skipped groups as well.
    void HexByte() {
        int value = -1;
        if (m_at + 1 < m_in.size()) {
            const int high = HexValue(m_in[m_at]);
            const int low = HexValue(m_in[m_at + 1]);
            // If either digit is bad, neither is consumed: in "\'4}" the '4' is then read as text
            // and the '}' still closes its group.
            if (high >= 0 && low >= 0) {
                value = high * 16 + low;
                m_at += 2;
            }
        }
        if (m_state.destination != Destination::Text)
            return;
        if (value < 0) {
            Character(Replacement); // a cut or bad \'xx stands for one unknown character
            return;
        }
        Byte(static_cast<unsigned char>(value));
    }

    void UnicodeCharacter(int value) {
        if (value < 0)
            value += 65536;
        const char16_t unit = value >= 0 && value <= 0xFFFF ? char16_t(value) : Replacement;
        if (unit != 0)
            Append(unit);
        m_fallbackLeft = m_state.fallbackLength;
    }

    // A byte of text, or a symbol escaped with '\', that may be a \u's fallback.
    void Byte(unsigned char byte) {
        if (m_state.destination != Destination::Text)
            return;
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        Append(cp874::ToUnicode(byte));
    }

    void Symbol(unsigned char byte) {
        if (m_state.destination == Destination::ColourTable)
            return;
        Byte(byte);
    }

    // For characters already known in Unicode; it differs from Byte only in needing no code page
    // conversion.
    void Character(char16_t character) {
        if (m_state.destination != Destination::Text)
            return;
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        Append(character);
    }

    void SkipFallback() {
        if (m_fallbackLeft > 0)
            --m_fallbackLeft;
    }

    void Append(char16_t character) {
        if (m_state.destination != Destination::Text)
            return;
        rtf::Paragraph &paragraph = m_document.paragraphs.back();
        // Set even before the paragraph ends, so a last paragraph without \par has its alignment
        // too.
        paragraph.alignment = m_state.alignment;
        rtf::Run format;
        format.bold = m_state.bold;
        format.italic = m_state.italic;
        format.underline = m_state.underline;
        format.halfPoints = m_state.halfPoints;
        // Index 0 and indexes past the table leave the run without a colour.
        if (m_state.colour > 0 && std::size_t(m_state.colour) < m_colours.size())
            format.colour = m_colours[std::size_t(m_state.colour)];
        // A new run starts only when the format differs from the last one's, so "a{\b b}c" gives
        // three runs and "a{b}c" gives one.
        if (paragraph.runs.empty() || !SameFormat(paragraph.runs.back(), format))
            paragraph.runs.push_back(std::move(format));
        paragraph.runs.back().text += character;
    }

    static bool SameFormat(const rtf::Run &a, const rtf::Run &b) {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
               a.halfPoints == b.halfPoints && a.colour == b.colour;
    }

    void EndParagraph() {
        m_fallbackLeft = 0;
        if (m_state.destination != Destination::Text)
            return;
        // The alignment in force at the end wins for the whole paragraph, and it stays in force
        // for the next one until another alignment word, \pard or the group's end.
        m_document.paragraphs.back().alignment = m_state.alignment;
        m_document.paragraphs.emplace_back();
    }

    // ';' ends a colour table entry; one without components is the automatic colour.
    void EndColour() {
        // In "\colortbl;\red255\green0\blue0;" the first ';' stores an entry without a colour at 0
        // and the second stores red at 1, which \cf1 then picks. Entries past the limit are
        // dropped, but the components are still cleared for the next one.
        if (m_colours.size() < MaxColours) {
            if (m_colourOpen)
                m_colours.push_back(m_colour);
            else
                m_colours.push_back(std::nullopt);
        }
        m_colour = {};
        m_colourOpen = false;
    }

    std::string_view m_in;
    std::size_t m_at = 0;
    Document m_document;
    State m_state;
    std::vector<State> m_stack;
    std::size_t m_overflow = 0; // groups opened past MaxDepth and not yet closed
    bool m_groupStart = false;  // right after '{', where "\*" may follow
    int m_fallbackLeft = 0;     // characters still to skip after a \u
    std::vector<std::optional<Colour>> m_colours;
    Colour m_colour;
    bool m_colourOpen = false;
};

} // namespace

std::u16string Paragraph::Text() const {
    std::u16string text;
    for (const Run &run : runs)
        text += run.text;
    return text;
}

// Tests the opening only; Read does not call it and takes bytes without that opening too.
bool LooksLikeRtf(std::string_view bytes) { return bytes.starts_with("{\\rtf"); }

Document Read(std::string_view bytes) { return Reader(bytes).ReadAll(); }

} // namespace palora::rtf

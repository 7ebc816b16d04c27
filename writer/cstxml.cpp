#include "writer/cstxml.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "writer/palithai.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <expat.h>
#include <memory>
#include <string_view>
#include <utility>

namespace palora::writer::cst {

namespace {

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter>;

// Names are compared as C strings: expat hands over a million of them a canon.
bool Is(const XML_Char *name, const char *wanted) { return std::strcmp(name, wanted) == 0; }

const char *Attribute(const XML_Char **attributes, const char *name) {
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (Is(attributes[i], name))
            return attributes[i + 1];
    }
    return nullptr;
}

// The "rend" values this reader knows, and the kind of block each names.
constexpr std::pair<std::string_view, BlockKind> Kinds[] = {
    {"bodytext", BlockKind::Body},      {"unindented", BlockKind::Body},
    {"indent", BlockKind::Body},        {"gatha1", BlockKind::Verse},
    {"gatha2", BlockKind::Verse},       {"gatha3", BlockKind::Verse},
    {"gathalast", BlockKind::Verse},    {"hangnum", BlockKind::Number},
    {"centre", BlockKind::Centre},      {"nikaya", BlockKind::Heading},
    {"book", BlockKind::Heading},       {"chapter", BlockKind::Heading},
    {"title", BlockKind::Heading},      {"subhead", BlockKind::Heading},
    {"subsubhead", BlockKind::Heading},
};

// 1 + the place of `rend` among the known values; 0 for one this reader does not know.
std::uint8_t KnownRend(std::string_view rend) {
    for (std::size_t i = 0; i < std::size(Kinds); ++i) {
        if (Kinds[i].first == rend)
            return static_cast<std::uint8_t>(i + 1);
    }
    return 0;
}

// Punctuation that closes the word before it (UTF-8): , . ; : ? ! ) ] ’ ” …. The archive writes a
// space before , . ; ? ! ’ only where an element stood between (before ) and … now and then).
bool ClosesWord(std::string_view text) {
    switch (text[0]) {
    case ',':
    case '.':
    case ';':
    case ':':
    case '?':
    case '!':
    case ')':
    case ']': return true;
    case '\xE2':
        return text.size() >= 3 && text[1] == '\x80' &&
               (text[2] == '\x99' || text[2] == '\x9D' || text[2] == '\xA6');
    default: return false;
    }
}

// "1.0001" → volume 1, page 1.
bool ParsePlace(std::string_view text, PageBreak &place) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return false;
    const char *end = text.data() + text.size();
    const auto volume = std::from_chars(text.data(), text.data() + dot, place.volume);
    const auto page = std::from_chars(text.data() + dot + 1, end, place.page);
    return volume.ec == std::errc() && volume.ptr == text.data() + dot && page.ec == std::errc() &&
           page.ptr == end && place.volume >= 0 && place.page >= 1;
}

class TextReader {
public:
    TextReader(std::string name, const ReadOptions &options, std::string &buffer)
        : m_name(std::move(name)), m_options(options), m_parser(XML_ParserCreate(nullptr)),
          m_thai(m_result.escaped, buffer) {
        if (!m_parser)
            throw std::bad_alloc();
        XML_SetUserData(m_parser.get(), this);
        XML_SetElementHandler(m_parser.get(), &TextReader::Start, &TextReader::End);
        XML_SetCharacterDataHandler(m_parser.get(), &TextReader::Characters);
    }

    ParsedFile parse(std::string_view bytes) {
        if (XML_Parse(m_parser.get(), bytes.data(), static_cast<int>(bytes.size()), 1) ==
            XML_STATUS_ERROR)
            fail(m_parser.get(), m_name);
        // The texts and numbers in one piece sized to fit: the canon stays in memory.
        const std::string_view texts = m_thai.texts();
        m_result.text = std::make_unique_for_overwrite<char[]>(texts.size() + m_numbers.size());
        char *const text = m_result.text.get();
        std::copy(texts.begin(), texts.end(), text);
        std::copy(m_numbers.begin(), m_numbers.end(), text + texts.size());
        m_result.blocks.reserve(m_places.size());
        for (const Places &places : m_places) {
            m_result.blocks.emplace_back(
                places.kind, places.rend, std::string_view(text + places.text, places.textSize),
                std::string_view(text + texts.size() + places.number, places.numberSize),
                std::span(m_result.breaks).subspan(places.breaks, places.breakCount));
        }
        return std::move(m_result);
    }

    [[noreturn]] static void fail(XML_Parser parser, const std::string &name) {
        const XML_Error code = XML_GetErrorCode(parser);
        std::string message = XML_ErrorString(code);
        if (code == XML_ERROR_UNKNOWN_ENCODING || code == XML_ERROR_INCORRECT_ENCODING)
            message += " (the text must be UTF-8, or UTF-16 with a byte-order mark)";
        throw XmlError(name, static_cast<long>(XML_GetCurrentLineNumber(parser)),
                       static_cast<long>(XML_GetCurrentColumnNumber(parser)) + 1,
                       "not well-formed XML: " + message);
    }

private:
    static void Start(void *data, const XML_Char *name, const XML_Char **attributes) {
        static_cast<TextReader *>(data)->start(name, attributes);
    }
    static void End(void *data, const XML_Char *name) {
        static_cast<TextReader *>(data)->end(name);
    }
    static void Characters(void *data, const XML_Char *text, int length) {
        static_cast<TextReader *>(data)->characters(std::string_view(text, std::size_t(length)));
    }

    void start(const XML_Char *name, const XML_Char **attributes) {
        ++m_depth;
        m_element = m_element || m_blockDepth != 0;
        if (Is(name, "pb")) {
            pageBreak(attributes);
            return;
        }
        if (m_blockDepth == 0) {
            if (Is(name, "p") || Is(name, "head"))
                beginBlock(name, attributes);
            return;
        }
        if (Is(name, "note")) {
            if (m_noteDepth++ == 0) {
                ++m_result.notes;
                if (m_options.keepNotes)
                    m_thai.write("[");
            }
        }
    }

    void end(const XML_Char *name) {
        if (m_blockDepth != 0 && m_noteDepth > 0 && Is(name, "note")) {
            if (--m_noteDepth == 0 && m_options.keepNotes)
                m_thai.write("]");
        }
        if (m_blockDepth == m_depth)
            finishBlock();
        else
            m_element = m_element || m_blockDepth != 0;
        --m_depth;
    }

    void characters(std::string_view text) {
        if (m_blockDepth == 0 || (m_noteDepth > 0 && !m_options.keepNotes))
            return;
        if (m_element) [[unlikely]]
            afterElement(text);
        m_thai.write(text);
    }

    // Where an element (a page break, a note left out) stood between a word and the
    // punctuation that closes it, the space beside the element goes: "bhikkhave <pb/>, pare"
    // is "bhikkhave, pare". A page break there starts its page at the word after the
    // punctuation ("pare"): the punctuation ends the page before.
    void afterElement(std::string_view &text) {
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos)
            return; // white space alone: the next text decides
        m_element = false;
        if (!ClosesWord(text.substr(first)))
            return;
        text.remove_prefix(first);
        const bool dropped = m_thai.dropSpace();
        if (!dropped && first == 0)
            return; // no space stood there
        for (std::size_t i = m_anchors.size(); i > 0 && m_anchors[i - 1] >= m_thai.mark(); --i) {
            if (dropped)
                m_anchors[i - 1] = m_thai.mark();
            m_pastPunctuation.push_back(i - 1);
        }
    }

    void beginBlock(const XML_Char *name, const XML_Char **attributes) {
        m_blockDepth = m_depth;
        const char *rend = Attribute(attributes, "rend");
        m_rend = KnownRend(rend ? rend : "");
        if (Is(name, "head")) {
            m_kind = BlockKind::Heading;
        } else if (m_rend != 0) {
            m_kind = Kinds[m_rend - 1].second;
        } else {
            m_kind = BlockKind::Body;
            ++m_result.unknownRends[rend ? rend : "(none)"];
        }
        m_number = {};
        if (const char *number = Attribute(attributes, "n")) {
            m_number = {m_numbers.size(), std::strlen(number)};
            m_numbers.append(number, m_number.second);
        }
        m_thai.begin();
        m_element = false;
        // Breaks that stood between blocks open this one.
        m_anchors.assign(m_breaks.size(), 0);
    }

    void pageBreak(const XML_Char **attributes) {
        const char *edition = Attribute(attributes, "ed");
        const char *place = Attribute(attributes, "n");
        PageBreak pageBreak;
        if (edition == nullptr || std::strlen(edition) != 1 || place == nullptr ||
            !ParsePlace(place, pageBreak)) {
            ++m_result.badPageBreaks;
            return;
        }
        pageBreak.edition = edition[0];
        m_breaks.push_back(pageBreak);
        if (m_blockDepth != 0)
            m_anchors.push_back(m_thai.mark());
    }

    void finishBlock() {
        m_blockDepth = 0;
        m_noteDepth = 0;
        // The text is placed in the file's text when the whole file is read.
        const std::string_view text = m_thai.finish(m_anchors);
        if (!m_pastPunctuation.empty()) [[unlikely]] {
            for (std::size_t i : m_pastPunctuation) {
                const std::size_t space = text.find(' ', m_anchors[i]);
                m_anchors[i] = space == std::string_view::npos ? text.size() : space + 1;
            }
            for (std::size_t i = 1; i < m_anchors.size(); ++i)
                m_anchors[i] = std::max(m_anchors[i], m_anchors[i - 1]);
            m_pastPunctuation.clear();
        }
        const std::size_t textStart = std::size_t(text.data() - m_thai.texts().data());
        const bool kept = !text.empty() || m_number.second > 0 || !m_breaks.empty();
        if (kept) {
            m_places.push_back({textStart, text.size(), m_number.first, m_number.second,
                                m_result.breaks.size(), m_breaks.size(), m_kind, m_rend});
            for (std::size_t i = 0; i < m_breaks.size(); ++i) {
                m_breaks[i].offset = m_anchors[i];
                m_result.breaks.push_back(m_breaks[i]);
            }
        }
        m_breaks.clear();
        m_anchors.clear();
    }

    std::string m_name;
    const ReadOptions &m_options;
    Parser m_parser;
    ParsedFile m_result;
    int m_depth = 0;
    int m_blockDepth = 0; // the depth of the open block's element; 0 outside blocks
    int m_noteDepth = 0;
    bool m_element = false; // an element began or ended in the block since its last text
    BlockKind m_kind = BlockKind::Body; // of the open block
    std::uint8_t m_rend = 0;
    pali::Windows874Stream m_thai;              // the open block's text, written as it comes
    std::vector<PageBreak> m_breaks;            // of the open block, or waiting for the next one
    std::vector<std::size_t> m_anchors;         // their offsets into the block's text
    std::vector<std::size_t> m_pastPunctuation; // anchors to move past the word they stand in
    // The open block's number, and every number before, one after the other.
    std::pair<std::size_t, std::size_t> m_number;
    std::string m_numbers;
    // Each block as it is read: where its text, number and breaks are, until their places
    // stop moving.
    struct Places {
        std::size_t text, textSize;
        std::size_t number, numberSize;
        std::size_t breaks, breakCount;
        BlockKind kind;
        std::uint8_t rend;
    };
    std::vector<Places> m_places;
};

struct TocReader {
    std::vector<std::string> parts;

    static void Start(void *data, const XML_Char *name, const XML_Char **attributes) {
        if (std::string_view(name) != "tree")
            return;
        if (const char *action = Attribute(attributes, "action")) {
            const std::string_view path = action;
            const std::size_t slash = path.find_last_of("/\\");
            static_cast<TocReader *>(data)->parts.emplace_back(
                slash == std::string_view::npos ? path : path.substr(slash + 1));
        }
    }
};

// The file's bytes in a buffer each thread keeps: the import reads a thousand files.
std::string_view ReadBytes(const std::string &path) {
    thread_local std::string buffer;
    try {
        return ReadOnlyFile(path).readAllInto(buffer);
    } catch (const DataError &error) {
        throw XmlError(path, 0, 0, error.fault());
    }
}

} // namespace

std::string_view Block::rend() const { return m_rend != 0 ? Kinds[m_rend - 1].first : ""; }

ParsedFile ParseText(std::string_view bytes, const std::string &name, const ReadOptions &options) {
    // The texts are written in a buffer each thread keeps, then copied out sized to fit.
    thread_local std::string buffer;
    return TextReader(name, options, buffer).parse(bytes);
}

ParsedFile ReadTextFile(const std::string &path, const ReadOptions &options) {
    return ParseText(ReadBytes(path), path, options);
}

std::vector<std::string> ReadTocFile(const std::string &path) {
    const std::string_view bytes = ReadBytes(path);
    Parser parser(XML_ParserCreate(nullptr));
    if (!parser)
        throw std::bad_alloc();
    TocReader reader;
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), &TocReader::Start, nullptr);
    if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), 1) ==
        XML_STATUS_ERROR)
        TextReader::fail(parser.get(), path);
    return std::move(reader.parts);
}

} // namespace palora::writer::cst

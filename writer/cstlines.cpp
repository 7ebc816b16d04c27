#include "writer/cstlines.h"

#include "core/data/bytefile.h"
#include "core/data/cp874.h"
#include "writer/linebreaking.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>

namespace palora::writer::cst {

VolumeLines MakeLines(VolumeBuild &build, const LineRules &rules) {
    VolumeLines out;
    std::deque<std::pair<std::size_t, int>> pendingPages; // (wanted line, page)
    int pendingItem = 0;
    Piece *pendingItemPiece = nullptr;
    std::size_t nextPageLine = 0;    // two pages cannot start on one line
    std::vector<std::size_t> starts; // of the piece's lines
    // The first of the heading lines that end the lines so far, none of them opening an item.
    constexpr std::size_t NoRun = std::size_t(-1);
    std::size_t headingRun = NoRun;
    auto emit = [&](TextRef text, bool verse, bool heading) {
        Line line;
        line.text = text;
        line.verse = verse;
        line.headingsEnd = static_cast<std::uint32_t>(out.headings.size());
        const std::size_t index = out.lines.size();
        if (!pendingPages.empty() && pendingPages.front().first <= index && index >= nextPageLine) {
            line.page = pendingPages.front().second;
            pendingPages.pop_front();
            // A page after the first record must hold more than the first line.
            nextPageLine = index == 0 && line.page > 1 ? 2 : index + 1;
        }
        line.item = pendingItem;
        pendingItem = 0;
        pendingItemPiece = nullptr;
        out.lines.push_back(line);
        if (!heading || line.item > 0)
            headingRun = NoRun;
        else if (headingRun == NoRun)
            headingRun = index;
    };
    for (Piece &piece : build.pieces) {
        const Block &block = *piece.block;
        const bool heading = block.kind() == BlockKind::Heading && !piece.continues;
        if (heading && piece.begin < piece.end)
            out.headings.push_back(
                {block.text().data(), std::uint32_t(piece.begin), std::uint32_t(piece.end)});
        if (rules.items && piece.item > 0) {
            // An item on the first line alone could not be told from an empty slot.
            if (out.lines.empty())
                emit({rules.title->data(), 0, std::uint32_t(rules.title->size())}, false, false);
            if (pendingItemPiece != nullptr)
                pendingItemPiece->item = 0; // it had no line of its own
            // The headings right before the paragraph open its item: a heading line shows the
            // item that follows it. Not on the first line, which the reader takes for the line
            // of an empty slot.
            const std::size_t opening = headingRun == 0 ? 1 : headingRun;
            if (headingRun != NoRun && opening < out.lines.size()) {
                out.lines[opening].item = piece.item;
                headingRun = NoRun;
                pendingItem = 0;
                pendingItemPiece = nullptr;
            } else {
                pendingItem = piece.item;
                pendingItemPiece = &piece;
            }
        }
        starts.clear();
        if (piece.begin < piece.end)
            BreakLines(block.text(), piece.begin, piece.end, starts);
        const std::size_t firstLine = out.lines.size();
        for (const auto &[offset, page] : build.pagesOf(piece)) {
            if (!rules.pages)
                break;
            const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
            std::size_t line = firstLine + std::size_t(after - starts.begin());
            if (after != starts.begin() && offset < piece.end)
                --line;
            pendingPages.emplace_back(line, page);
        }
        piece.firstLine = static_cast<int>(firstLine);
        const bool verse = block.kind() == BlockKind::Verse;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : piece.end;
            emit({block.text().data(), std::uint32_t(starts[i]), std::uint32_t(end)}, verse,
                 heading);
        }
    }
    if (pendingItemPiece != nullptr)
        pendingItemPiece->item = 0;
    // The volume's first page starts on its first line, whatever stands before its break.
    for (Line &line : out.lines) {
        if (line.page > 0) {
            std::swap(line.page, out.lines.front().page);
            break;
        }
    }
    return out;
}

namespace {

// The source text in pieces of about a megabyte, in a buffer the caller keeps: written into as
// memory, with no per-line resizing of a string.
class ChunkedText {
public:
    ChunkedText(WholeFileWriter &file, std::string &buffer) : m_file(file), m_buffer(buffer) {
        if (m_buffer.size() < Chunk + Slack)
            m_buffer.resize(Chunk + Slack);
    }

    // Room for `bytes` more at the end.
    char *room(std::size_t bytes) {
        if (m_used + bytes > m_buffer.size()) {
            flush();
            if (bytes > m_buffer.size())
                m_buffer.resize(bytes);
        }
        return m_buffer.data() + m_used;
    }
    void wrote(char *end) {
        m_used = std::size_t(end - m_buffer.data());
        if (m_used >= Chunk)
            flush();
    }
    void append(std::string_view bytes) {
        char *const at = room(bytes.size());
        std::memcpy(at, bytes.data(), bytes.size());
        wrote(at + bytes.size());
    }
    void append(char c) { append(std::string_view(&c, 1)); }
    void appendNumber(int number) {
        char *const at = room(16);
        wrote(std::to_chars(at, at + 16, number).ptr);
    }
    void appendUtf8(std::string_view windows874) {
        wrote(cp874::WriteUtf8(room(cp874::Utf8Room(windows874.size())), windows874));
    }
    void flush() {
        m_file.write(std::string_view(m_buffer).substr(0, m_used));
        m_used = 0;
    }

private:
    static constexpr std::size_t Chunk = 1 << 20;
    static constexpr std::size_t Slack = 64 << 10; // a line and its markers past the chunk
    WholeFileWriter &m_file;
    std::string &m_buffer;
    std::size_t m_used = 0;
};

} // namespace

void WriteSourceFile(const std::filesystem::path &path, const std::string &name,
                     const std::optional<std::string> &header, const VolumeLines &volume,
                     const std::map<int, LinkTarget> &links, bool itemLinks, std::string &buffer) {
    WholeFileWriter file(path.string());
    ChunkedText text(file, buffer);
    if (!name.empty()) {
        text.append("@name ");
        text.append(name);
        text.append('\n');
    }
    std::uint32_t heading = 0;
    for (std::size_t i = 0; i < volume.lines.size(); ++i) {
        const Line &line = volume.lines[i];
        for (; heading < line.headingsEnd; ++heading) {
            text.append("@heading ");
            text.appendUtf8(volume.headings[heading].view());
            text.append('\n');
        }
        if (i == 0 && header) {
            text.append("@header ");
            text.append(*header);
            text.append('\n');
        }
        if (line.page > 0) {
            text.append("@page ");
            text.appendNumber(line.page);
            text.append('\n');
        }
        if (line.item > 0) {
            text.append("@item ");
            text.appendNumber(line.item);
            text.append('\n');
        }
        const int from = itemLinks ? line.item : line.page;
        if (from > 0) {
            if (const auto found = links.find(from); found != links.end()) {
                text.append("@link ");
                text.appendNumber(found->second.volume);
                text.append(' ');
                text.appendNumber(found->second.number);
                text.append('\n');
            }
        }
        const std::string_view body = line.text.view();
        if (line.verse)
            text.append('\t');
        else if (body.starts_with("@"))
            text.append('@');
        text.appendUtf8(body);
        text.append('\n');
    }
    text.flush();
    file.finish();
}

// The page each line lies on.
std::vector<int> LinePages(const VolumeLines &volume) {
    std::vector<int> pages(volume.lines.size());
    int page = 0;
    for (std::size_t i = 0; i < volume.lines.size(); ++i) {
        if (volume.lines[i].page > 0)
            page = volume.lines[i].page;
        pages[i] = page;
    }
    return pages;
}

} // namespace palora::writer::cst

#include "writer/cstlines.h"

#include "core/data/bytefile.h"
#include "core/data/cp874.h"
#include "writer/linebreaking.h"

#include <algorithm>
#include <charconv>
#include <deque>

namespace palora::writer::cst {

namespace {

void AppendNumber(std::string &out, int number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

} // namespace

VolumeLines MakeLines(VolumeBuild &build, const LineRules &rules) {
    VolumeLines out;
    std::deque<std::pair<std::size_t, int>> pendingPages; // (wanted line, page)
    int pendingItem = 0;
    Piece *pendingItemPiece = nullptr;
    std::size_t nextPageLine = 0; // two pages cannot start on one line
    auto emit = [&](TextRef text, bool verse) {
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
    };
    for (Piece &piece : build.pieces) {
        const Block &block = *piece.block;
        const bool heading = block.kind == BlockKind::Heading && !piece.continues;
        if (heading && piece.begin < piece.end)
            out.headings.push_back(
                {block.text.data(), std::uint32_t(piece.begin), std::uint32_t(piece.end)});
        if (rules.items && piece.item > 0) {
            // An item on the first line alone could not be told from an empty slot.
            if (out.lines.empty())
                emit({rules.title->data(), 0, std::uint32_t(rules.title->size())}, false);
            if (pendingItemPiece != nullptr)
                pendingItemPiece->item = 0; // it had no line of its own
            pendingItem = piece.item;
            pendingItemPiece = &piece;
        }
        const std::vector<std::size_t> starts = piece.begin < piece.end
                                                    ? BreakLines(block.text, piece.begin, piece.end)
                                                    : std::vector<std::size_t>();
        const std::size_t firstLine = out.lines.size();
        for (const auto &[offset, page] : piece.pages) {
            if (!rules.pages)
                break;
            const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
            std::size_t line = firstLine + std::size_t(after - starts.begin());
            if (after != starts.begin() && offset < piece.end)
                --line;
            pendingPages.emplace_back(line, page);
        }
        piece.firstLine = static_cast<int>(firstLine);
        const bool verse = block.kind == BlockKind::Verse;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : piece.end;
            emit({block.text.data(), std::uint32_t(starts[i]), std::uint32_t(end)}, verse);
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

void WriteSourceFile(const std::filesystem::path &path, const std::string &name,
                     const std::optional<std::string> &header, const VolumeLines &volume,
                     const std::map<int, LinkTarget> &links, bool itemLinks, std::string &text) {
    constexpr std::size_t Chunk = 1 << 20;
    WholeFileWriter file(path.string());
    text.clear();
    if (!name.empty()) {
        text += "@name ";
        text += name;
        text += '\n';
    }
    std::uint32_t heading = 0;
    for (std::size_t i = 0; i < volume.lines.size(); ++i) {
        const Line &line = volume.lines[i];
        for (; heading < line.headingsEnd; ++heading) {
            text += "@heading ";
            cp874::AppendUtf8(text, volume.headings[heading].view());
            text += '\n';
        }
        if (i == 0 && header) {
            text += "@header ";
            text += *header;
            text += '\n';
        }
        if (line.page > 0) {
            text += "@page ";
            AppendNumber(text, line.page);
            text += '\n';
        }
        if (line.item > 0) {
            text += "@item ";
            AppendNumber(text, line.item);
            text += '\n';
        }
        const int from = itemLinks ? line.item : line.page;
        if (from > 0) {
            if (const auto found = links.find(from); found != links.end()) {
                text += "@link ";
                AppendNumber(text, found->second.volume);
                text += ' ';
                AppendNumber(text, found->second.number);
                text += '\n';
            }
        }
        const std::string_view body = line.text.view();
        if (line.verse)
            text += '\t';
        else if (body.starts_with("@"))
            text += '@';
        cp874::AppendUtf8(text, body);
        text += '\n';
        if (text.size() >= Chunk) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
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

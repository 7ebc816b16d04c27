#include "writer/cstlines.h"

#include "core/data/cp874.h"
#include "core/data/utf8.h"
#include "writer/linebreaking.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <deque>

namespace palora::writer::cst {

namespace {

// Characters Windows-874 cannot hold are written as "{U+0903}" and counted: nothing is lost.
void AppendStorable(std::string &out, std::string_view utf8,
                    std::map<char32_t, std::size_t> &escaped) {
    // The characters of the Thai block (U+0E00 to U+0E7F) Windows-874 holds: nearly all the text.
    static const std::array<bool, 0x80> thai = [] {
        std::array<bool, 0x80> storable{};
        for (char32_t i = 0; i < 0x80; ++i)
            storable[i] = cp874::FromUnicode(0x0E00 + i).has_value();
        return storable;
    }();
    std::size_t run = 0; // start of the bytes not yet copied
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        if (byte == 0xE0 && at + 2 < utf8.size()) {
            const auto second = static_cast<unsigned char>(utf8[at + 1]);
            const auto third = static_cast<unsigned char>(utf8[at + 2]);
            if ((second == 0xB8 || second == 0xB9) && (third & 0xC0) == 0x80 &&
                thai[std::size_t((second & 1) << 6 | (third & 0x3F))]) {
                at += 3;
                continue;
            }
        }
        char32_t cp = 0;
        std::size_t length = utf8::Decode(utf8, at, cp);
        if (length == 0) {
            length = 1;
            cp = 0xFFFD;
        } else if (cp874::FromUnicode(cp)) {
            at += length;
            continue;
        }
        out.append(utf8.substr(run, at - run));
        char name[16];
        std::snprintf(name, sizeof name, "{U+%04X}", static_cast<unsigned>(cp));
        out += name;
        ++escaped[cp];
        at += length;
        run = at;
    }
    out.append(utf8.substr(run));
}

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
        out.bytes += text.end - text.begin + 1;
        out.lines.push_back(line);
    };
    for (Piece &piece : build.pieces) {
        const Block &block = *piece.block;
        const bool heading = block.kind == BlockKind::Heading && !piece.continues;
        if (heading && piece.begin < piece.end)
            out.headings.push_back(
                {&block.text, std::uint32_t(piece.begin), std::uint32_t(piece.end)});
        if (rules.items && piece.item > 0) {
            // An item on the first line alone could not be told from an empty slot.
            if (out.lines.empty())
                emit({rules.title, 0, std::uint32_t(rules.title->size())}, false);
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
            emit({&block.text, std::uint32_t(starts[i]), std::uint32_t(end)}, verse);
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

// The source file of one volume: markers before the line they apply to.
std::string SourceText(const std::string &name, const std::optional<std::string> &header,
                       const VolumeLines &volume, const std::map<int, LinkTarget> &links,
                       bool itemLinks, std::map<char32_t, std::size_t> &escaped) {
    std::string text;
    text.reserve(volume.bytes + volume.lines.size() * 4 + 4096);
    if (!name.empty()) {
        text += "@name ";
        AppendStorable(text, name, escaped);
        text += '\n';
    }
    std::uint32_t heading = 0;
    for (std::size_t i = 0; i < volume.lines.size(); ++i) {
        const Line &line = volume.lines[i];
        for (; heading < line.headingsEnd; ++heading) {
            text += "@heading ";
            AppendStorable(text, volume.headings[heading].view(), escaped);
            text += '\n';
        }
        if (i == 0 && header) {
            text += "@header ";
            AppendStorable(text, *header, escaped);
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
        AppendStorable(text, body, escaped);
        text += '\n';
    }
    return text;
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

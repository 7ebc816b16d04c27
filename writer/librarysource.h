// The library source format: UTF-8 text files, one per volume or book, with markers on lines of
// their own. A heading, page, item, header or link marker applies to the next text line.
//
//   @name TEXT       the volume's name in its catalog list (canon volumes, chant books)
//   @heading TEXT    a contents heading
//   @page N          page N starts (Tipitaka, Atthakatha, Visuddhimagga, Buddhadhamma)
//   @header TEXT     running page header from this page on (Atthakatha)
//   @item N          item N starts (Tipitaka)
//   @link V N        this item links to Atthakatha volume V page N (Tipitaka), or this page to
//                    Tipitaka volume V item N (Atthakatha)
//   @entry WORD      an encyclopedia article starts
//   @# ...           a comment
//   @@...            a text line that starts with "@"
//
// The folder holds tipitaka/NN.txt, atthakatha/NN.txt, milindapanha.txt, visuddhimagga.txt,
// buddhadhamma.txt, chant/1.txt to chant/4.txt, encyclopedia.txt and intro.txt (the text of the
// introduction window, one display line a line); any of them may be left out. A canon volume
// file with a name and no text lines keeps the volume's place in the catalog without a text.
#pragma once

#include "core/data/canonvolume.h"
#include "core/data/singlebook.h"
#include "writer/library.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace palora::writer {

class SourceError : public std::runtime_error {
public:
    SourceError(std::string file, int line, const std::string &message)
        : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + message),
          m_file(std::move(file)), m_line(line) {}
    const std::string &file() const { return m_file; }
    int line() const { return m_line; } // 0 when the fault is the whole file's

private:
    std::string m_file;
    int m_line;
};

// A link as written in a source file, kept with its line for the checks made across files.
struct SourceLink {
    int from = 0; // item (Tipitaka) or page (Atthakatha) of this volume
    LinkTarget target;
    int line = 0;
};

struct ParsedCanonVolume {
    std::string file;
    CanonVolume volume;
    std::vector<SourceLink> links;
};

// One file each; `file` names it in errors. Throw SourceError.
ParsedCanonVolume ParseCanonSource(std::string_view utf8, const std::string &file,
                                   canon::Collection collection);
SingleBook ParseSingleBookSource(std::string_view utf8, const std::string &file,
                                 singlebook::Book book);
ChantBook ParseChantSource(std::string_view utf8, const std::string &file);
std::vector<EncyclopediaEntry> ParseEncyclopediaSource(std::string_view utf8,
                                                       const std::string &file);
// The introduction window's text: Windows-874 lines, each ended by CR LF.
inline constexpr const char *IntroSourceFile = "intro.txt";
std::string ParseIntroSource(std::string_view utf8, const std::string &file);

// The whole source folder. Links are checked against the volumes they point to, and a link
// written in one direction also serves the other unless the other side gives its own.
Library ReadLibrarySource(const std::filesystem::path &folder);

} // namespace palora::writer

// Sentences, verses, headings and wrapped lines in the manner of Thai scripture prose, built from
// the demo vocabulary. All text is Windows-874. Words within a phrase are joined, phrases are
// separated by spaces, as the Thai editions write them.
#pragma once

#include "writer/demo/random.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palora::writer::demo {

enum class Genre {
    Vinaya,     // monastic rules and their stories
    Sutta,      // discourses
    Abhidhamma, // higher teaching: lists, conditions
    Commentary, // word glosses and explanations
    Dialogue,   // questions and answers between a king and an elder
    Treatise,   // the path treatise
    Modern,     // modern Thai exposition
    Chant,      // Pali in Thai script
    Count_
};

class Prose {
public:
    explicit Prose(Random &random) : m_random(random) {}

    std::string sentence(Genre genre);
    // Sentences until the paragraph holds at least `bytes` bytes.
    std::string paragraph(Genre genre, std::size_t bytes);
    std::string verse(Genre genre);
    std::string verseIntroduction(); // a sentence that ends "...ว่า" before a verse
    std::string majorHeading(Genre genre, int number);
    std::string minorHeading(Genre genre, int number);
    // A definition sentence that starts an encyclopedia article about `headword`.
    std::string definition(std::string_view headword);

private:
    Random &m_random;
};

// A text under construction: CR LF after every line, the line count, the contents.
class Document {
public:
    void line(std::string_view text);
    void blank() { line({}); }
    void heading(const std::string &text);
    // Splits a paragraph at spaces into lines of about 60 to 110 bytes. Each line ends in a
    // space: the one it was broken at, or for the last line one that parts it from what follows.
    void wrap(std::string_view paragraph, Random &random);

    int lines() const { return m_lines; }
    std::size_t bytes() const { return m_text.size(); }
    bool lastLineBlank() const { return m_text.empty() || m_text.ends_with("\r\n\r\n"); }

    std::string &text() { return m_text; }
    std::vector<std::string> &contents() { return m_contents; }
    std::vector<std::uint16_t> &headingLines() { return m_headingLines; }

private:
    std::string m_text;
    int m_lines = 0;
    std::vector<std::string> m_contents;
    std::vector<std::uint16_t> m_headingLines;
};

} // namespace palora::writer::demo

// The word list: its words and their numbers whatever its line breaks, a zero byte that ends
// it, and the words a phrase finds, by a process's first lookup (a scan of the file) and by the
// ones after it (the index and its binary search), on lists in byte order and out of it.
#include "core/data/dataerror.h"
#include "core/data/textlines.h"
#include "core/search/wordlist.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace palora::searchproc {
namespace {

using test::Tis;
using Numbers = std::vector<std::size_t>;

// What a lookup gave: each word's number and text.
struct Found {
    Numbers numbers;
    std::vector<std::string> words;
    bool operator==(const Found &) const = default;
};

void PrintTo(const Found &found, std::ostream *out) {
    for (std::size_t i = 0; i < found.numbers.size(); ++i)
        *out << found.numbers[i] << ':' << testing::PrintToString(found.words[i]) << ' ';
}

// The words as the text view splits a text cut at its first zero byte.
std::vector<std::string_view> Words(std::string_view bytes) {
    return SplitTextLines(bytes.substr(0, bytes.find('\0')));
}

// The phrase matched against each word in turn.
Found Expected(const std::vector<std::string_view> &words, const Phrase &phrase) {
    Found found;
    for (std::size_t n = 0; n < words.size(); ++n) {
        if (WordMatches(words[n], phrase)) {
            found.numbers.push_back(n);
            found.words.emplace_back(words[n]);
        }
    }
    return found;
}

Found LookUp(const WordList &list, const Phrase &phrase) {
    Found found;
    list.forEachMatch(phrase, [&](std::size_t number, std::string_view word) {
        found.numbers.push_back(number);
        found.words.emplace_back(word);
    });
    return found;
}

class WordLists : public ::testing::Test {
protected:
    // A list over `bytes`, and the same file again for a second lookup.
    std::string write(std::string_view bytes) {
        const std::string path = (m_dir / ("DIC" + std::to_string(m_files++) + ".SDB")).string();
        test::WriteBytes(path, bytes);
        return path;
    }
    static WordList Open(const std::string &path) {
        FileIdentity identity;
        EXPECT_TRUE(IdentityOf(path, identity));
        return WordList(path, identity);
    }

    // Every phrase against the list, by a first lookup and by the index after it.
    void expectEveryLookup(std::string_view bytes, const std::vector<Phrase> &phrases) {
        const std::string path = write(bytes);
        const std::vector<std::string_view> words = Words(bytes);
        const WordList indexed = Open(path);
        LookUp(indexed, {"x", PhraseForm::FormWhole}); // its first lookup: the index comes next
        for (const Phrase &phrase : phrases) {
            SCOPED_TRACE(testing::PrintToString(phrase.text) + " form " +
                         std::to_string(static_cast<int>(phrase.form)));
            const Found expected = Expected(words, phrase);
            EXPECT_EQ(LookUp(Open(path), phrase), expected) << "first lookup";
            EXPECT_EQ(LookUp(indexed, phrase), expected) << "from the index";
        }
    }

    test::TempDir m_dir;
    int m_files = 0;
};

std::vector<Phrase> EveryForm(const std::vector<std::string> &texts) {
    std::vector<Phrase> phrases;
    for (const std::string &text : texts) {
        for (const PhraseForm form : {PhraseForm::FormWhole, PhraseForm::FormBegins,
                                      PhraseForm::FormEnds, PhraseForm::FormContains})
            phrases.push_back({text, form});
    }
    return phrases;
}

TEST_F(WordLists, WordsAreNumberedAsTheListLoadSplitsThem) {
    const struct {
        const char *what;
        std::string bytes;
        std::vector<std::string> words;
    } cases[] = {
        {"CR LF", "ab\r\nb\r\nc\r\n", {"ab", "b", "c"}},
        {"no final break", "ab\r\nb", {"ab", "b"}},
        {"lone CR and lone LF", "a\nb\rc\r\n\nd", {"a", "b", "c", "", "d"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"empty lines", "\r\n\r\nab\r\n", {"", "", "ab"}},
        {"a zero byte ends the list", std::string("ab\r\nac\0ad\r\n", 11), {"ab", "ac"}},
        {"a zero byte after a CR", std::string("ab\r\0\nzz", 7), {"ab"}},
        {"empty", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const WordList list = Open(write(c.bytes));
        std::vector<std::string> words;
        list.forEachWord([&](std::size_t number, std::string_view word) {
            EXPECT_EQ(number, words.size());
            words.emplace_back(word);
        });
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(list.wordCount(), c.words.size());
    }
}

TEST_F(WordLists, PhrasesFindWhatMatchingEveryWordInTurnFinds) {
    const std::string sorted = Tis("กา\r\nกาย\r\nกาย\r\nกายา\r\nขา\r\nขาว\r\n");
    const struct {
        const char *what;
        std::string bytes;
        bool inByteOrder;
    } cases[] = {
        {"in byte order, a word twice", sorted, true},
        {"out of order: a word again far after", sorted + Tis("คน\r\nกาย\r\n"), false},
        {"out of order at the start", Tis("ขา\r\nกา\r\nกาย\r\n"), false},
        {"mixed breaks", Tis("กา\nกาย\rกาย\r\nขา"), true},
        {"the list ends at a zero byte", sorted + std::string(1, '\0') + Tis("กาย\r\n"), true},
    };
    const std::vector<Phrase> phrases = EveryForm(
        {Tis("กาย"), Tis("กา"), Tis("ก"), Tis("ขาว"), Tis("ขาวสะอาด"), Tis("คน"), Tis("า"), "x"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectEveryLookup(c.bytes, phrases);
        EXPECT_EQ(Open(write(c.bytes)).inByteOrder(), c.inByteOrder);
    }
    // The expectations themselves, for one list and phrase.
    EXPECT_EQ(LookUp(Open(write(sorted)), {Tis("กาย"), PhraseForm::FormWhole}),
              (Found{{1, 2}, {Tis("กาย"), Tis("กาย")}}));
    EXPECT_EQ(LookUp(Open(write(sorted)), {Tis("กาย"), PhraseForm::FormBegins}),
              (Found{{1, 2, 3}, {Tis("กาย"), Tis("กาย"), Tis("กายา")}}));
}

// A list of a few megabytes: the file is read in pieces, the index counts its parts apart, and
// lines are cut by a piece's end anywhere, between a CR and its LF too.
TEST_F(WordLists, ALongListIsReadInPiecesWithoutLosingALine) {
    std::string bytes;
    std::vector<std::string> texts;
    char word[32];
    for (int n = 0; n < 800'000; ++n) {
        // Words of 5 to 12 bytes, in byte order; every 1000th ends with a lone LF.
        const int length = std::snprintf(word, sizeof word, "%07d%.*s", n, n % 6, "abcdef");
        bytes.append(word, static_cast<std::size_t>(length));
        bytes += n % 1000 == 999 ? "\n" : "\r\n";
        if (n % 266'661 == 0)
            texts.emplace_back(word, static_cast<std::size_t>(length));
    }
    texts.push_back("0799999");
    texts.push_back("03");
    texts.push_back("z");
    std::vector<Phrase> phrases;
    for (const std::string &text : texts) {
        phrases.push_back({text, PhraseForm::FormWhole});
        phrases.push_back({text, PhraseForm::FormBegins});
    }
    expectEveryLookup(bytes, phrases);
    const WordList list = Open(write(bytes));
    std::size_t words = 0;
    list.forEachWord([&](std::size_t number, std::string_view text) {
        if (number != words || text.size() < 7 || text.size() > 12)
            ADD_FAILURE() << "word " << words << ": " << number << ' ' << text;
        ++words;
    });
    EXPECT_EQ(words, 800'000u);
    EXPECT_EQ(list.wordCount(), 800'000u);
    EXPECT_TRUE(list.inByteOrder());
    expectEveryLookup(bytes + "0000000", {{"0000000", PhraseForm::FormWhole}});

    // Out of order only across the middle, where a list read on two cores is cut in two: the
    // first word after it gets a smaller number of the same length.
    const std::size_t middle = bytes.find('\n', bytes.size() / 2 - 1) + 1;
    bytes.replace(middle, 7, "0000000");
    const std::string moved = bytes.substr(middle, bytes.find('\r', middle) - middle);
    EXPECT_FALSE(Open(write(bytes)).inByteOrder());
    expectEveryLookup(bytes, {{moved, PhraseForm::FormWhole}, {"0000000", PhraseForm::FormBegins}});
}

TEST_F(WordLists, AListThatCannotBeOpenedNamesItsPath) {
    const std::string path = (m_dir / "DIC.SDB").string();
    try {
        ReadWordList(m_dir.str());
        ADD_FAILURE() << "no DataError";
    } catch (const DataError &error) {
        EXPECT_EQ(error.path(), path);
    }
}

} // namespace
} // namespace palora::searchproc

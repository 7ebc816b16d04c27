// Thai dictionary order on Windows-874 bytes: leading vowels sort by the consonant after them,
// tone marks only break ties, and the case-insensitive variant for the open-books list.
#include "platform/thaicollator.h"

#include "tests/support/fixturelibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace palora::platform {
namespace {

std::vector<std::string> Tis(std::initializer_list<const char *> words) {
    std::vector<std::string> bytes;
    for (const char *word : words)
        bytes.push_back(test::Tis(word));
    return bytes;
}

// Shuffles the words and sorts them again with `less`: they must come back in the given order.
void ExpectOrder(const std::vector<std::string> &ordered,
                 const std::function<bool(std::string_view, std::string_view)> &less) {
    std::vector<std::string> words = ordered;
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(words.begin(), words.end(), random);
        std::stable_sort(words.begin(), words.end(),
                         [&](const std::string &a, const std::string &b) { return less(a, b); });
        EXPECT_EQ(words, ordered);
    }
}

TEST(ThaiCollator, DictionaryOrder) {
    const struct {
        const char *what;
        std::vector<std::string> ordered;
    } cases[] = {
        // Byte order would put every word with a leading vowel after ฮ.
        {"leading vowels sort by the consonant after them",
         Tis({"กา", "เก", "แก", "โก", "ใก", "ไก", "ขา", "เข", "ไข", "คน"})},
        {"vowels in the dictionary's order",
         Tis({"กะ", "กั", "กา", "กำ", "กิ", "กี", "กึ", "กื", "กุ", "กู", "เก", "แก", "โก", "ใก", "ไก"})},
        // Byte order would put ก่า after กาก (่ is 0xE8, า 0xD2).
        {"tone marks only break ties", Tis({"กา", "ก่า", "ก้า", "ก๊า", "ก๋า", "กาก", "ก่าง"})},
        {"shorter words first", Tis({"ก", "กก", "กกก", "กข"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ExpectOrder(c.ordered, ThaiLess);
        ExpectOrder(c.ordered, ThaiTextOrder());
    }
}

TEST(ThaiCollator, LetterCaseCountsOnlyInTheCaseSensitiveOrder) {
    EXPECT_TRUE(ThaiLess("a", "A"));
    EXPECT_FALSE(ThaiLess("A", "a"));
    EXPECT_FALSE(ThaiLessIgnoringCase("a", "A"));
    EXPECT_FALSE(ThaiLessIgnoringCase("A", "a"));
    EXPECT_EQ(CompareThai(std::string_view("Tipitaka"), std::string_view("TIPITAKA"),
                          Qt::CaseInsensitive),
              0);
    EXPECT_NE(CompareThai(std::string_view("Tipitaka"), std::string_view("TIPITAKA")), 0);
    // Case never outweighs the letters themselves.
    EXPECT_TRUE(ThaiLess("B", "c"));
    EXPECT_TRUE(ThaiLessIgnoringCase("b", "C"));
    ExpectOrder({"apple", "Banana", "cherry"}, ThaiLessIgnoringCase);
}

TEST(ThaiCollator, BytesAndTextCompareAlike) {
    const std::string a = test::Tis("เวฬุโมรา"), b = test::Tis("วินัย");
    EXPECT_EQ(CompareThai(a, b) < 0,
              CompareThai(QStringLiteral("เวฬุโมรา"), QStringLiteral("วินัย")) < 0);
    EXPECT_EQ(CompareThai(a, a), 0);
}

TEST(ThaiCollator, UndefinedBytesDoNotUpsetTheOrder) {
    // 0xDB and 0xFC have no character; they still compare, consistently.
    const std::string a = "\xA1\xDB", b = "\xA1\xFC";
    EXPECT_FALSE(ThaiLess(a, a));
    EXPECT_FALSE(ThaiLess(a, b) && ThaiLess(b, a));
}

TEST(ThaiCollator, ThreadsSortAtTheSameTime) {
    std::vector<std::string> ordered = Tis({"กา", "ก่า", "เก", "ขา", "ไข", "คน", "ฮา"});
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int round = 0; round < 200; ++round) {
                std::vector<std::string> words = ordered;
                std::shuffle(words.begin(), words.end(), random);
                std::sort(
                    words.begin(), words.end(),
                    [](const std::string &a, const std::string &b) { return ThaiLess(a, b); });
                failures[static_cast<std::size_t>(t)] += words != ordered;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
} // namespace palora::platform

// Query rules: splitting, the star forms, refusal and the choice of search.
#include "core/search/queryrules.h"
#include "tests/support/fixturelibrary.h"

#include <gtest/gtest.h>

namespace palora::searchproc {
namespace {

using test::Tis;
using Form = PhraseForm;

// The form is read while the stars are still on, and it then tells StripStars which ends to cut.
// Refused phrases keep their text whole: "ธร*รม" has a star inside, "**" has nothing between its
// two stars, and "***" has a star where the text should be.
TEST(QueryRules, StarsGiveTheFormAndAreStripped) {
    struct Case {
        const char *typed;
        Form form;
        const char *kept;
    };
    const Case cases[] = {
        {"ธรรม", Form::FormWhole, "ธรรม"},
        {"ธรรม*", Form::FormBegins, "ธรรม"},
        {"*ธรรม", Form::FormEnds, "ธรรม"},
        {"*ธรรม*", Form::FormContains, "ธรรม"},
        {"*", Form::FormAny, ""},
        {"ธร*รม", Form::FormInvalid, "ธร*รม"},
        {"**", Form::FormInvalid, "**"},
        {"***", Form::FormInvalid, "***"},
        {"*ก*", Form::FormContains, "ก"},
        {"ก*", Form::FormBegins, "ก"},
        {"*ธ*ม", Form::FormInvalid, "*ธ*ม"},
        {"a", Form::FormWhole, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Phrase phrase{Tis(c.typed), ClassifyPhrase(Tis(c.typed))};
        EXPECT_EQ(phrase.form, c.form);
        StripStars(phrase);
        EXPECT_EQ(phrase.text, Tis(c.kept));
    }
}

TEST(QueryRules, QueriesSplitAtSpacesOnly) {
    EXPECT_EQ(SplitQuery(Tis("  ธรรม   จักร  ")),
              (std::vector<std::string>{Tis("ธรรม"), Tis("จักร")}));
    // A tab inside the query does not split it and stays in the phrase.
    EXPECT_EQ(SplitQuery("a\tb c"), (std::vector<std::string>{"a\tb", "c"}));
    // At the two ends control bytes go as well as spaces, so CR, LF, 01 and 1F all fall away and x
    // is left.
    EXPECT_EQ(SplitQuery("\r\n\x01 x \x1f"), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(SplitQuery("     ").empty());
    EXPECT_TRUE(SplitQuery("").empty());
}

// Stars are not punctuation, so shedding works outside them and then again between them:
// "*“ธรรม”*" loses its quotes and keeps both stars.
TEST(QueryRules, PhrasesLosePunctuationAtTheirEdgesButNotTheirStars) {
    struct Case {
        const char *query;
        std::vector<const char *> phrases;
    };
    // Punctuation inside a phrase stays, as the first full stop of "พ.ศ." does. "*,*" shrinks to
    // "**", which is still a phrase and is refused later by its form, while a piece made of
    // punctuation alone leaves no phrase at all.
    const Case cases[] = {
        {"“ภิกฺขเว, สิกฺขํ.”", {"ภิกฺขเว", "สิกฺขํ"}},
        {"พ.ศ. ๒๕๐๐", {"พ.ศ", "๒๕๐๐"}},
        {"ภิกฺขเว…เป", {"ภิกฺขเว…เป"}},
        {"\"ธรรม*\" (*จักร)", {"ธรรม*", "*จักร"}},
        {"*“ธรรม”* *,", {"*ธรรม*", "*"}},
        {"ธรรม , — จักร", {"ธรรม", "จักร"}},
        {"*,*", {"**"}},
        {"“ … ”", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<std::string> expected;
        for (const char *phrase : c.phrases)
            expected.push_back(Tis(phrase));
        EXPECT_EQ(SplitQuery(Tis(c.query)), expected);
    }
}

TEST(QueryRules, RefusalAndModeFollowThePhrases) {
    struct Case {
        const char *query;
        bool together;
        bool resultsOpen;
        bool valid;
        SearchMode mode; // when valid
    };
    // A lone one-byte phrase passes only while results are open, and its star does not count
    // towards the length. A bare star needs a neighbour with text, and it cannot be used when the
    // phrases are searched together.
    const Case cases[] = {
        {"ธรรม", false, false, true, SearchMode::Single},
        {"ธรรม", true, false, false, {}},
        {"*", false, false, false, {}},
        {"*", false, true, false, {}},
        {"ก*", false, false, false, {}},
        {"ก*", false, true, true, SearchMode::Single},
        {"ก", false, false, false, {}},
        {"ธร*รม", false, false, false, {}},
        {"* ธรรม", false, false, true, SearchMode::Adjacent},
        {"* ธรรม", true, false, false, {}},
        {"* *", false, false, false, {}},
        {"ธรรม *", false, false, true, SearchMode::Adjacent},
        {"ธรรม จักร", true, false, true, SearchMode::SamePlace},
        {"ธรรม ** จักร", false, false, false, {}},
        {"ก ข", false, false, true, SearchMode::Adjacent},
        {"   ", false, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const std::vector<Phrase> phrases = ParsePhrases(Tis(c.query));
        EXPECT_EQ(CheckQuery(phrases, c.together, c.resultsOpen), c.valid);
        if (c.valid) {
            EXPECT_EQ(ChooseMode(phrases.size(), c.together), c.mode);
        }
    }
    const std::vector<Phrase> second = ParsePhrases(Tis("ธรรม *"));
    // This must stop the test on failure, because the next line reads the second phrase.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1], (Phrase{"", Form::FormAny}));
}

// CheckQueryLimits gives back a reason when it refuses and nothing when it accepts, so
// EXPECT_FALSE here means the query passed. The edges tested are 255 against 256 bytes, and nine
// against ten phrases.
TEST(QueryRules, QueriesBeyondTheBuffersAreRefusedWithAReason) {
    EXPECT_FALSE(CheckQueryLimits(std::string(255, 'a')));
    EXPECT_FALSE(CheckQueryLimits("  " + std::string(255, 'a') + "  ")) << "trimmed first";
    const auto tooLong = CheckQueryLimits(std::string(256, 'a'));
    ASSERT_TRUE(tooLong);
    EXPECT_NE(tooLong->find("255"), std::string::npos);
    EXPECT_FALSE(CheckQueryLimits("a b c d e f g h i"));
    const auto tooMany = CheckQueryLimits("a b c d e f g h i j");
    ASSERT_TRUE(tooMany);
    EXPECT_NE(tooMany->find("9 phrases"), std::string::npos);
}

} // namespace
} // namespace palora::searchproc

// The substring search shared by the editor's Find and Replace and by Find
// in Files.

#include "search/TextSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FindCase
{
    std::string text;
    std::string what;
    bool wholeWord;
    // Byte offset of the first match, or -1 when there is none; an empty search text also gives
    // -1.
    int expected;
};

class FindWholeWordTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindWholeWordTest, FindsTheFirstQualifyingOccurrence)
{
    const FindCase& c = GetParam();
    // The message prints the inputs because a failing parameterised test is otherwise known mainly
    // by its index.
    EXPECT_EQ(FindWholeWord(c.text, c.what, c.wholeWord), c.expected)
        << "text '" << c.text << "' what '" << c.what << "' wholeWord " << c.wholeWord;
}

// Letters, digits and underscore next to a match stop it from being a whole word, while bytes from
// 0x80 up do not. In "xid id9 _id id" the matches at 1, 4 and 9 each touch such a character, so
// the answer is 12. The rule looks at the neighbours even when the search text is punctuation: "."
// is refused in "a.b" but found in "(.)".
INSTANTIATE_TEST_SUITE_P(
    Table, FindWholeWordTest,
    ::testing::Values(FindCase{"(id)", "id", true, 1},
                      FindCase{"id_x = 1", "id", true, -1},
                      FindCase{"id_x = 1", "id", false, 0},
                      FindCase{"grid id", "id", true, 5},
                      FindCase{"grid id", "id", false, 2},
                      FindCase{"id", "id", true, 0},
                      FindCase{"xid id9 _id id", "id", true, 12},
                      FindCase{"", "id", false, -1},
                      FindCase{"", "id", true, -1},
                      FindCase{"id", "", false, -1},
                      FindCase{"abc", "abcd", false, -1},
                      FindCase{"Id ID id", "id", false, 6},
                      FindCase{"\xC3\xA9id\xC3\xA9", "id", true, 2},
                      FindCase{"x\x80id\xFF", "id", true, 2},
                      FindCase{"a.b", ".", true, -1},
                      FindCase{"(.)", ".", true, 1},
                      FindCase{"aaaa", "aa", false, 0},
                      FindCase{"a1id 2id id2 id", "id", true, 13}));

}  // namespace

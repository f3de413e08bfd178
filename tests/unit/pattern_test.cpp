// The text pattern language: matching with its offsets, and replacement.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/frame/options.h"
#include "engine/vars/pattern.h"

namespace vorn {
namespace {

// Runs pattern_match and pattern_replace over tables of cases, then probes case folding, another
// escape character, long inputs and a buffer too small for its result. The fixture copies
// g_options before each test and puts it back afterwards, because engine_define changes global
// options that later matches would otherwise see. Matching is judged by return value, offset and
// length. Each replacement case goes through both the buffer form and the string form, which must
// agree on the expected text.
class PatternTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = g_options; }
  void TearDown() override { g_options = saved_; }
  DefineOptions saved_;
};

struct MatchCase {
  const char* pattern;
  const char* text;
  int start;   // -1: no match
  int length;
};

// Offsets count from 0. In "xxabyycdzz" the pattern "ab*cd" finds "ab" at 2 and "cd" at 6, so the
// match covers 2 to 7 and its length is 6.
const MatchCase kMatchCases[] = {
    // Anchors.
    {"^abc", "abcdef", 0, 3},
    {"^abc", "xabc", -1, 0},
    {"def$", "abcdef", 3, 3},
    {"def$", "defx", -1, 0},
    {"^$", "", 0, 0},
    {"^$", "a", -1, 0},
    {"^abc$", "abc", 0, 3},
    {"^abc$", "abcd", -1, 0},
    {"$", "abc", 3, 0},
    {"^", "abc", 0, 0},
    // Any character and runs.
    {"b?d", "abcde", 1, 3},
    {"*d", "abcd", 0, 4},
    {"*", "anything", 0, 8},
    {"*", "", 0, 0},
    {"ab*cd", "xxabyycdzz", 2, 6},
    {"ab*", "xxabyy", 2, 4},
    {"a*c*e", "abcde", 0, 5},
    {"a**c", "abc", 0, 3},
    {"^a*", "abc", 0, 3},
    {"b*$", "abcd", 1, 3},
    {"cd*ab", "abcd", -1, 0},  // segments in order, no backtracking
    {"?", "", -1, 0},
    {"", "abc", -1, 0},
    // Repetition.
    {"ab+c", "ac", 0, 2},
    {"ab+c", "abc", 0, 3},
    {"ab+c", "abbbc", 0, 5},
    {"ab+", "xab", -1, 0},
    {"ab+", "xabc", 1, 2},
    {"ab+", "xabbbc", 1, 4},
    {"x+", "ax", -1, 0},
    {"x+", "axb", 1, 1},
    {"?+", "ab??", 0, 1},  // repeats literal question marks, not any character
    {"?+", "a??b", 0, 3},
    {"a?+", "ab??c", 0, 4},
    {"^ +endblock +$", "endblock", 0, 8},
    {"^ +endblock +$", "   endblock  ", 0, 13},
    {"^ +endblock +$", "\tendblock", -1, 0},
    {"^ +endblock +$", " endblock x", -1, 0},
    {"^ +endblock +#", "  endblock # note", 0, 12},
    // The start mark is never optional, even before a "+".
    {"^+$", "", 0, 0},
    {"^+$", "abc", -1, 0},
    {"^++a", "ba", -1, 0},
    // The escape character.
    {"~$", "cost $5", 5, 1},
    {"~$", "cost 5", -1, 0},
    {"5~$", "a 5$", 2, 2},
    {"~?", "what?", 4, 1},
    {"~?", "what", -1, 0},
    {"~*", "a*b", 1, 1},
    {"a~*b", "a*b", 0, 3},
    {"a~*b", "axb", -1, 0},
    {"~~", "a~b", 1, 1},
    {"~+", "1+2", 1, 1},
    {"ab~", "xab", 1, 2},  // a final escape ends the segment
    // Case is exact without folding.
    {"ABC", "xabcx", -1, 0},
    // A text holding the anchor marks satisfies an anchor in the middle
    // (offsets count the start mark put in front of the text).
    {"^b", "a\xee" "b", 2, 1},
    {"a$", "a\xed" "b", 0, 1},
};

TEST_F(PatternTest, Matching) {
  for (const MatchCase& c : kMatchCases) {
    // The value 99 is no expected offset or length in the table, so an output that a successful
    // match failed to write shows up as a mismatch.
    int start = 99;
    int length = 99;
    const int result = pattern_match(c.pattern, c.text, &start, &length);
    if (c.start < 0) {
      EXPECT_EQ(result, -1) << "'" << c.pattern << "' in '" << c.text << "'";
      EXPECT_EQ(start, 99) << "outputs untouched without a match";
    } else {
      // A missing match ends the whole test here, since the offsets below would mean nothing; the
      // other checks let the loop go on to the next case.
      ASSERT_EQ(result, 0) << "'" << c.pattern << "' in '" << c.text << "'";
      EXPECT_EQ(start, c.start) << "'" << c.pattern << "' in '" << c.text << "'";
      EXPECT_EQ(length, c.length) << "'" << c.pattern << "' in '" << c.text << "'";
    }
  }
}

// The pair "ABC" and "xabcx" has no match in the table above, so the match here comes from the
// define alone. The last call swaps the cases to show that pattern and text are both folded, and
// that the two outputs may be left out.
TEST_F(PatternTest, CaseFolding) {
  engine_define(11, nullptr);
  int start = -1;
  int length = -1;
  ASSERT_EQ(pattern_match("ABC", "xabcx", &start, &length), 0);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(pattern_match("abc", "XABCX"), 0);
}

TEST_F(PatternTest, OtherEscapeCharacter) {
  engine_define(5, "\\");
  EXPECT_EQ(pattern_match("a\\*b", "a*b"), 0);
  EXPECT_EQ(pattern_match("a\\*b", "axxb"), -1);
  // With "~" ordinary, "*" is a run that covers "xx" between "a~" and "b". Were "~" still the
  // escape, the pattern would need a literal "a*b", which this text lacks.
  EXPECT_EQ(pattern_match("a~*b", "a~xxb"), 0);  // ~ is an ordinary character now
}

TEST_F(PatternTest, LongTextsAndPatterns) {
  const std::string text = std::string(300, 'x') + "end";
  int start = 0;
  int length = 0;
  ASSERT_EQ(pattern_match("end$", text.c_str(), &start, &length), 0);
  EXPECT_EQ(start, 300);
  // The 200 literal characters use up part of the 300 in the text, and the run has to bridge the
  // remaining 100 before "end".
  const std::string pattern = std::string(200, 'x') + "*end";
  EXPECT_EQ(pattern_match(pattern.c_str(), text.c_str()), 0);
}

// The qualifier picks which matches are replaced: "a" works as "all", "f" as "first", and an empty
// one also replaces only the first match.
struct ReplaceCase {
  const char* text;
  const char* pattern;
  const char* replacement;
  const char* qualifier;
  const char* expected;
};

const ReplaceCase kReplaceCases[] = {
    {"a-a-a", "a", "b", "last", "a-a-b"},
    {"a-a-a", "a", "b", "all", "b-b-b"},
    {"a-a-a", "a", "b", "first", "b-a-a"},
    {"a-a-a", "a", "b", "", "b-a-a"},
    {"a-a-a", "^a", "b", "all", "b-a-a"},
    {"a-a-a", "^a", "b", "last", "b-a-a"},
    {"a-a-a", "z", "b", "all", "a-a-a"},
    {"aa", "a", "aa", "all", "aaaa"},  // inserted text is not searched again
    {"abcabc", "b?", "X", "all", "aXaX"},
    {"  padded  ", "^ +", "", "first", "padded  "},
    {"padded   ", " +$", "", "first", "padded"},
    {"x y z", " ", "", "a", "xyz"},
    {"abc", "$", "!", "all", "abc!"},
    {"abc", "*", "all", "first", "all"},
    {"ab", "'b'", "\"c d\"", "first", "ac d"},  // one pair of quotes removed
    {"ab", "{b}", "{c}", "f", "ac"},
    {"", "a", "b", "all", ""},
    {"abc", "^+$", "R", "all", "abc"},
};

TEST_F(PatternTest, Replacing) {
  for (const ReplaceCase& c : kReplaceCases) {
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    // Pattern and replacement are copied to writable arrays because the buffer form strips their
    // enclosing quotes in place; string literals must not be written to.
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%s", c.pattern);
    char replacement[64];
    std::snprintf(replacement, sizeof replacement, "%s", c.replacement);
    // The result is 0 even when nothing matched, as with "z" in "a-a-a", so success can't be read
    // as "something was replaced".
    EXPECT_EQ(pattern_replace(text, sizeof text, pattern, replacement, c.qualifier), 0);
    EXPECT_STREQ(text, c.expected) << c.pattern << " in " << c.text << " (" << c.qualifier << ")";

    std::string value = c.text;
    pattern_replace(value, c.pattern, c.replacement, c.qualifier);
    EXPECT_EQ(value, c.expected) << "string form: " << c.pattern << " in " << c.text;
  }
}

TEST_F(PatternTest, ReplaceStripsQuotesInPlaceAndStaysInItsBuffer) {
  char pattern[] = "'b'";
  char replacement[] = "'XYZXYZXYZ'";
  // Eight bytes hold seven characters and the terminator. The full result would be
  // "aXYZXYZXYZaXYZXYZXYZ", 20 characters, of which the first seven remain.
  char text[8] = "abab";
  pattern_replace(text, sizeof text, pattern, replacement, "all");
  EXPECT_STREQ(pattern, "b");
  EXPECT_STREQ(replacement, "XYZXYZXYZ");
  EXPECT_STREQ(text, "aXYZXYZ");  // cut to the buffer
}

}  // namespace
}  // namespace vorn

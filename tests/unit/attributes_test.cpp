// Variable attributes: path^word reads through var_read, attr_read, hook 0
// and the depth-first successor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/vars/store.h"

namespace vorn {
namespace {

// Each test starts from the same store: a view v with members 1, 2 and x, the texts s and e (e
// empty), and a view named empty. The store and the options are global, so both are put back after
// each test.
class AttributeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_options;
    store_init();
    for (auto [path, value] : {std::pair{"$v:1", "a"}, {"$v:2", "b"}, {"$v:x", "c"},
                               {"$s", "hello"}, {"$e", ""}, {"$empty:k", "1"}})
      ASSERT_EQ(var_store(path, value), 0) << path;
    // Deleting the only member leaves the view itself in place with nothing in it, so its range
    // reads 0 while its first and tail read (null).
    var_delete("$empty:k");
  }
  void TearDown() override {
    // One test installs a hook and another changes an option; without these two steps they would
    // carry over into later tests.
    engine_set_hook(kHookVarAttribute, nullptr);
    g_options = saved_;
    store_init();
  }
  // The text a reader sees, and the store message ("" when none). Reads
  // with an attribute give 0 even when the attribute fails; only a path
  // that cannot be normalised gives -1.
  static std::pair<std::string, std::string> read(const char* path) {
    store_clear_message();
    // One byte more than the 120 passed to var_read, for the closing zero.
    char out[121];
    const int result = var_read(path, out, 120);
    // The phrase occurs in "Illegal variable name" and in "Invalid variable name 'a-b'", the two
    // cases that must give -1. "No such variable" and "Unknown variable attribute" lack it, so
    // those reads must still give 0.
    const bool malformed = store_message_count() && std::strstr(store_message(), "variable name");
    EXPECT_EQ(result, malformed ? -1 : 0) << path;
    return {out, store_message_count() ? store_message() : ""};
  }
  DefineOptions saved_;
};

// Positions count from 1 in sorted order: v holds 1, 2, x, so x is at 3 and ^3rd reads its value,
// c. A number past the range reads (null) in silence, while 0 is reported as an unknown word. Many
// failures share the text (null), so the message is compared as well.
TEST_F(AttributeTest, Table) {
  struct Case {
    const char* path;
    const char* value;
    const char* message;
  } cases[] = {
      {"$v^range", "3", ""},
      {"$v^first", "1", ""},
      {"$v^head", "a", ""},
      {"$v^last", "x", ""},
      {"$v^tail", "c", ""},
      {"$v^2", "b", ""},
      {"$v^3rd", "c", ""},
      {"$v^4", "(null)", ""},
      {"$v:2^pos", "2", ""},
      {"$v:x^position", "3", ""},
      {"$v:q^pos", "(null)", ""},
      {"$s^pos", "3", ""},  // among the top-level variables: e, empty, s, v
      {"$s:z^pos", "(null)", ""},
      {"$nope:z^pos", "(null)", "No such variable 'nope'"},
      {"$v:x^prev", "2", ""},
      {"$v:1^prev", "(null)", ""},
      {"$v:x^next", "(null)", ""},
      {"$v:1^next", "2", ""},
      {"$v:x^name", "x", ""},
      {"$v:x^value", "c", ""},
      {"$v^value", "(view)", ""},
      {"$v:x^namelen", "1", ""},
      {"$s^size", "5", ""},
      {"$e^size", "(null)", ""},
      {"$e^value", "(null)", ""},
      {"$empty^range", "0", ""},
      {"$empty^first", "(null)", ""},
      {"$empty^tail", "(null)", ""},
      {"$s^range", "(null)", ""},
      {"$s^first", "(null)", "Variable 's' is not a view"},
      {"$s^tail", "(null)", "Variable 's' is not a view"},
      {"$s^2", "(null)", ""},
      {"$missing^size", "(null)", "No such variable 'missing'"},
      {"$v^0", "(null)", "Unknown variable attribute '0'"},
      {"$v^colour", "(null)", "Unknown variable attribute 'colour'"},
      {"$v^RANGE", "(null)", "Unknown variable attribute 'RANGE'"},
      {"$v^", "(null)", "Illegal variable name"},
      {"$v^a-b", "(null)", "Invalid variable name 'a-b'"},
  };
  for (const Case& c : cases) {
    auto [value, message] = read(c.path);
    EXPECT_EQ(value, c.value) << c.path;
    EXPECT_EQ(message, c.message) << c.path;
  }
}

// The word after ^ may itself be a variable: $which holds range, so the path reads as $v^range and
// gives 3, and $n holds 2, which picks the second member's value, b.
TEST_F(AttributeTest, IndirectAttributeWord) {
  ASSERT_EQ(var_store("$which", "range"), 0);
  EXPECT_EQ(read("$v^$which").first, "3");
  ASSERT_EQ(var_store("$n", "2"), 0);
  EXPECT_EQ(read("$v^$n").first, "b");
}

TEST_F(AttributeTest, CaseFoldingFoldsTheWord) {
  // With option 11 defined, RANGE reads as range, though the table test has it as an unknown word.
  // The variable name folds too, so $V finds v.
  engine_define(11, nullptr);
  EXPECT_EQ(read("$v^RANGE").first, "3");
  EXPECT_EQ(read("$V^First").first, "1");
}

TEST_F(AttributeTest, HookZeroAddsWords) {
  // The hook gets the path without its $ and the word, with (null) already in the buffer.
  // Returning 0 accepts the word and makes the buffer the value; -1 declines it, so shade still
  // ends in the unknown attribute message.
  engine_set_hook(kHookVarAttribute, [](HookArgs& a) -> int16_t {
    if (std::strcmp(a.text2, "colour")) return -1;
    EXPECT_STREQ(a.buffer, "(null)");
    std::snprintf(a.buffer, static_cast<std::size_t>(a.count), "red:%s", a.text1);
    return 0;
  });
  EXPECT_EQ(read("$v:x^colour"), (std::pair<std::string, std::string>{"red:v:x", ""}));
  EXPECT_EQ(read("$v^shade").second, "Unknown variable attribute 'shade'");
}

TEST_F(AttributeTest, DepthFirstSuccessor) {
  // Drops the fixture's variables: s and v sort after c:f, which has to be the last one here.
  store_init();
  for (const char* path : {"$a:x", "$a:y", "$b", "$c:d:e", "$c:f", "$g:h"})
    ASSERT_EQ(var_store(path, "1"), 0);
  var_delete("$g:h");  // g: an empty view, never returned
  // Only variables that are not views come back: from b the search goes down through c and d to
  // c:d:e. The path given need not exist: a:m sorts before a:x and yields it, while a:z is past
  // a's last member, so the search climbs out to b.
  struct Case {
    const char* path;
    const char* next;
  } cases[] = {
      {"a:x", "a:y"}, {"a:y", "b"}, {"a", "a:x"},   {"b", "c:d:e"}, {"c:d:e", "c:f"},
      {"c:f", ""},    {"0", "a:x"}, {"a:m", "a:x"}, {"a:z", "b"},  {"bb", "c:d:e"}, {"z", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(lexnext(c.path), c.next) << c.path;
  EXPECT_EQ(read("$a:y^lexnext").first, "b");
  EXPECT_EQ(read("$c:f^lexnext").first, "(null)");
}

TEST_F(AttributeTest, AttrReadJoinsAndExpands) {
  char out[121];
  // The name may come with or without its $.
  EXPECT_EQ(attr_read("v", "first", out), 0);
  EXPECT_STREQ(out, "1");
  EXPECT_EQ(attr_read("$v:1", "next", out), 0);
  EXPECT_STREQ(out, "2");
  // The first member of w is itself a view, so head has no plain text to give.
  ASSERT_EQ(var_store("$w:1:z", "1"), 0);
  EXPECT_EQ(attr_read("w", "head", out), 0);
  EXPECT_STREQ(out, "(view) $w^head") << "a view value expands to its name";
}

TEST_F(AttributeTest, AttrReadConstraint) {
  char out[121];
  const std::string name(100, 'n');
  const std::string word_fits(17, 'w');   // 100 + 17 + 2 = 119
  const std::string word_over(18, 'w');   // 100 + 18 + 2 = 120
  store_clear_message();
  // No variable of this name is stored either, yet the message is about the word: an unknown word
  // is reported ahead of a missing variable.
  EXPECT_EQ(attr_read(name.c_str(), word_fits.c_str(), out), 0);
  EXPECT_STREQ(out, "(null)");
  EXPECT_STREQ(store_message(), ("Unknown variable attribute '" + word_fits + "'").c_str());
  EXPECT_THROW(attr_read(name.c_str(), word_over.c_str(), out), RecoveryJump);
}

}  // namespace
}  // namespace vorn

// The set command's helpers and the host hooks of set, list and unset:
// number reading, the argument checker, copies of deep views and the
// options handed to callback hooks 17, 11 and 20.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/set.h"
#include "engine/vars/views.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {
namespace {

// A statement vector built from words: entry 0 and entry count empty.
class Words {
 public:
  // The pointers refer to this object's own strings and empty text, so words_ must not change
  // afterwards, and a copy would still point into the original.
  explicit Words(std::vector<std::string> words) : words_(std::move(words)) {
    vec_.push_back(empty_);
    for (std::string& w : words_) vec_.push_back(w.data());
    vec_.push_back(empty_);
  }
  // Index of the closing empty text: four words sit at 1 to 4 and give a count of 5.
  int count() const { return static_cast<int>(vec_.size()) - 1; }
  char** tok() { return vec_.data(); }

 private:
  char empty_[1] = {0};
  std::vector<std::string> words_;
  std::vector<char*> vec_;
};

// Options, variables, errors and hooks are global. SetUp saves the options before a test can
// change them, and TearDown restores them, removes the hooks and empties the store for whatever
// runs next.
class SetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_options_ = g_options;
    store_init();
    g_errors = ErrorFlags{};
    g_ctx.source = nullptr;
  }
  void TearDown() override {
    engine_set_hook(kHookSetOption, nullptr);
    engine_set_hook(kHookListOption, nullptr);
    engine_set_hook(kHookUnsetOption, nullptr);
    g_options = saved_options_;
    g_errors = ErrorFlags{};
    store_init();
  }

  // Runs a command; returns its status, or "error: LINE" when it reported.
  static std::string run(int (*command)(int, char**), std::vector<std::string> words) {
    Words w(std::move(words));
    // Both the error flags and the stored message are cleared, so that leftovers of an earlier
    // command cannot change this one.
    g_errors = ErrorFlags{};
    store_clear_message();
    testing::internal::CaptureStderr();
    std::string result;
    try {
      result = std::to_string(command(w.count(), w.tok()));
    } catch (const RecoveryJump&) {
      result = "error: ";
    }
    std::string err = testing::internal::GetCapturedStderr();
    // The captured text is added only when the command left by a RecoveryJump; after a normal
    // return the result is the bare status.
    return result == "error: " ? result + err : result;
  }
  static std::string value(const char* path) {
    // One byte more than the length passed to var_read, and zeroed, so the text is terminated even
    // at 120 characters. A variable that does not exist reads as "(null)".
    char out[121] = {};
    var_read(path, out, 120);
    return out;
  }

  DefineOptions saved_options_;
};

TEST(ReadLong, ReadsLikeScanfWithWrapAround) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // Values keep their low 32 bits: 2147483648 is 2^31 and becomes INT32_MIN, and 4294967297 is
  // 2^32 + 1 and becomes 1. Trailing text is ignored, but a blank between sign and digits makes
  // the read fail.
  const Case cases[] = {
      {"12", true, 12},          {"  -7", true, -7},     {"+5x", true, 5},
      {"12abc", true, 12},       {"x", false, 0},        {"", false, 0},
      {"-", false, 0},           {"- 5", false, 0},      {"2147483648", true, INT32_MIN},
      {"4294967297", true, 1},   {"-2147483648", true, INT32_MIN},
  };
  for (const Case& c : cases) {
    // The preset 99 shows that a failed read really stores 0 and does not leave the value alone.
    int32_t v = 99;
    EXPECT_EQ(read_long(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST_F(SetTest, ArgumentCheckerRules) {
  // The words put "$a" at index 2 and "=" at index 3, the two positions handed to the checker. A
  // wanted count of 0, or the rule none, turns the count check off, and an index of 0 skips its
  // position check.
  Words w({"set", "$a", "=", "1"});  // count 5
  EXPECT_EQ(set_args_check(CountRule::exactly, 5, 2, 3, w.count(), w.tok()), 0);
  EXPECT_EQ(set_args_check(CountRule::at_least, 4, 2, 3, w.count(), w.tok()), 0);
  EXPECT_EQ(set_args_check(CountRule::exactly, 0, 2, 3, w.count(), w.tok()), 0);
  EXPECT_EQ(set_args_check(CountRule::none, 9, 0, 0, w.count(), w.tok()), 0);
  // Indices past the last word read the empty text.
  testing::internal::CaptureStderr();
  EXPECT_THROW(set_args_check(CountRule::none, 0, 0, 9, w.count(), w.tok()), RecoveryJump);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "!? - Misplaced '=' in 'set' command ( From : console )\n");
  // The flags remember that an error was reported and would keep the next check from throwing, so
  // they are cleared between the cases.
  g_errors = ErrorFlags{};
  testing::internal::CaptureStderr();
  EXPECT_THROW(set_args_check(CountRule::at_least, 6, 2, 3, w.count(), w.tok()), RecoveryJump);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "!? - Wrong argument count ( From : console )\n");
  g_errors = ErrorFlags{};
  Words bare({"set", "a", "=", "1"});
  // With the prefix optional, a bare "a" passes at the place where "$a" was needed.
  g_options.optional_prefix = true;
  EXPECT_EQ(set_args_check(CountRule::exactly, 5, 2, 3, bare.count(), bare.tok()), 0);
}

TEST_F(SetTest, SecondReportOfAStatementStillStopsTheChecker) {
  // A report that returns 0 (already reported) must not let the caller go on.
  g_errors.reported = true;
  // With an error already reported nothing is thrown, so the checker's nonzero return is the only
  // sign to stop. cmd_set must heed it: it returns 0 but leaves "a" unset.
  Words w({"set", "a", "=", "1"});
  EXPECT_NE(set_args_check(CountRule::exactly, 5, 2, 3, w.count(), w.tok()), 0);
  EXPECT_EQ(cmd_set(w.count(), w.tok()), 0);
  EXPECT_EQ(value("a"), "(null)");
}

TEST_F(SetTest, CopiesDeepViewsAndListsThem) {
  // A chain of views deeper than any path could name, built directly.
  constexpr int kDepth = 3000;
  ASSERT_EQ(var_store("deep", kViewValue), 0);
  VarNode* head = node_make_view(var_find("deep"));
  // Each step hangs a new node under the current one and turns it into the next view, so the leaf
  // ends up below 3000 nested views.
  for (int i = 0; i < kDepth; ++i) {
    VarNode* node = node_new("n");
    member_append(head, node);
    head = node_make_view(node);
  }
  VarNode* leaf = node_new("leaf");
  member_append(head, leaf);
  node_set_value(leaf, "bottom");
  ASSERT_EQ(var_copy("$copy", "$deep"), 0) << store_message();
  const VarNode* node = var_find("copy");
  int depth = 0;
  // Follows first members down to the leaf. The 3000 inner nodes and the leaf make 3001 steps, so
  // a copy that stopped early would give a smaller depth.
  while (is_view(node) && first_member(node->members)) {
    node = first_member(node->members);
    ++depth;
  }
  EXPECT_EQ(depth, kDepth + 1);
  EXPECT_STREQ(node->value.c_str(), "bottom");
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(list_view_tree("", out), 0);
  // Only a lower limit, 2 * 3000 * 3 = 18000 bytes: enough to show that the listing went through
  // the deep levels, without fixing its layout.
  EXPECT_GT(std::ftell(out), 2 * kDepth * 3);
  std::fclose(out);
}

TEST_F(SetTest, CopyMessages) {
  // A view with one member is enough to try a target inside its source and a source inside its
  // target.
  ASSERT_EQ(var_store("s:a", "1"), 0);
  struct Case {
    const char* target;
    const char* source;
    const char* message;
  };
  // Copying s into s:a:b would put the view inside itself, and copying s:a onto s would replace
  // the view that holds the source. "$system" is refused too, although its name is longer than
  // 'sys'.
  const Case cases[] = {
      {"$s", "$s", "Source and target views are the same"},
      {"$s:a:b", "$s", "View 's' would be clobbered"},
      {"$s", "$s:a", "View 's:a' would be clobbered"},
      {"$system", "$s", "Improper use of 'sys' reserved view"},
      {"$t", "$nothing", "No such variable 'nothing'"},
  };
  for (const Case& c : cases) {
    // Cleared each time, so a message left from the previous case cannot pass for this one.
    store_clear_message();
    EXPECT_EQ(var_copy(c.target, c.source), -1) << c.target;
    EXPECT_STREQ(store_message(), c.message) << c.target;
  }
  // A near miss is no clobbering: s2 does not lie inside s.
  EXPECT_EQ(var_copy("$s2", "$s"), 0);
  EXPECT_EQ(value("s2:a"), "1");
}

// Collects the texts of successive calls until it is replaced, and holds the value the hook is to
// return.
struct HookLog {
  std::vector<std::string> texts;
  int16_t result = 0;
};
// Hooks are plain functions without data of their own, so the log has to be global.
HookLog g_log;

int16_t logging_hook(HookArgs& args) {
  // A null text is written as a marker, because a std::string must not be built from a null
  // pointer.
  for (const char* t : {args.text1, args.text2, args.text3}) g_log.texts.push_back(t ? t : "<null>");
  return g_log.result;
}

TEST_F(SetTest, UnknownSetOptionsGoToHook17) {
  engine_set_hook(kHookSetOption, logging_hook);
  g_log = HookLog{};
  EXPECT_EQ(run(cmd_set, {"set", "-zork", "$a", "=", "x", "'y z'"}), "0");
  // The hook gets the option without its dash, the target with its prefix, and the words after "="
  // joined by single blanks with their quotes kept.
  EXPECT_EQ(g_log.texts, (std::vector<std::string>{"zork", "$a", "x 'y z'"}));
  EXPECT_EQ(value("a"), "(null)");  // the engine stores nothing itself
  g_log = HookLog{};
  // A nonzero result means the hook did not take the option either, and the usual error follows.
  g_log.result = 1;
  EXPECT_EQ(run(cmd_set, {"set", "-zork", "$a", "=", "x"}),
            "error: !? - Unknown command option ( From : console )\n");
  // The argument check still applies before the hook is called.
  g_log = HookLog{};
  EXPECT_EQ(run(cmd_set, {"set", "-zork", "a", "=", "x"}),
            "error: !? - Misplaced '$' prefix in variable name ( From : console )\n");
  EXPECT_TRUE(g_log.texts.empty());
}

TEST_F(SetTest, UnknownListAndUnsetOptionsGoToTheirHooks) {
  engine_set_hook(kHookListOption, logging_hook);
  engine_set_hook(kHookUnsetOption, logging_hook);
  g_log = HookLog{};
  EXPECT_EQ(run(cmd_list, {"list", "-zork"}), "0");
  EXPECT_EQ(run(cmd_unset, {"unset", "-blah"}), "0");
  // One log spans both commands: three texts from list, then three from unset. These hooks get
  // only the option name, and the other two texts are null.
  EXPECT_EQ(g_log.texts, (std::vector<std::string>{"zork", "<null>", "<null>", "blah",
                                                   "<null>", "<null>"}));
  g_log.result = -1;
  EXPECT_EQ(run(cmd_list, {"list", "-zork"}),
            "error: !? - Unknown command option ( From : console )\n");
  EXPECT_EQ(run(cmd_unset, {"unset", "-blah"}),
            "error: !? - Unknown command option ( From : console )\n");
}

TEST_F(SetTest, ModulusFollowsTheVariablePrefixOption) {
  // Under define option 13 the prefix is % and the modulus operator $.
  g_options.var_prefix = '%';
  // Both characters are changed together; otherwise % would stand for the prefix and the operator
  // at once.
  g_options.modulus_char = '$';
  ASSERT_EQ(var_store("n", "-7"), 0);
  EXPECT_EQ(run(cmd_set, {"set", "%n", "$", "3"}), "0");
  // The remainder takes the sign of the left operand: -7 is -2 * 3 - 1.
  EXPECT_EQ(value("n"), "-1");
  // % is now the prefix: the statement is a plain assignment without "=".
  EXPECT_EQ(run(cmd_set, {"set", "%n", "%", "3"}),
            "error: !? - Misplaced '=' in 'set' command ( From : console )\n");
}

TEST_F(SetTest, OperatorsWrapAtThirtyTwoBits) {
  struct Case {
    const char* start;
    const char* op;
    const char* operand;
    const char* result;
  };
  // Results keep 32 bits: 65537 * 65537 is 4295098369, less 2^32 leaves 131073. Dividing the
  // lowest number by -1 gives 2^31, which wraps back to itself; in plain C++ int arithmetic that
  // division is undefined. Quotients are cut toward zero, so -7 / 2 is -3.
  const Case cases[] = {
      {"-2147483648", "/", "-1", "-2147483648"},
      {"-2147483648", "%", "-1", "0"},
      {"-2147483648", "-", "1", "2147483647"},
      {"65537", "*", "65537", "131073"},
      {"7", "%", "-3", "1"},
      {"-7", "/", "2", "-3"},
  };
  for (const Case& c : cases) {
    // The variable is stored anew for each case, since the command overwrites it with its result.
    ASSERT_EQ(var_store("n", c.start), 0);
    EXPECT_EQ(run(cmd_set, {"set", "$n", c.op, c.operand}), "0") << c.start << c.op;
    EXPECT_EQ(value("n"), c.result) << c.start << c.op << c.operand;
  }
}

}  // namespace
}  // namespace vorn

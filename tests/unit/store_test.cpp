// The variable tree store: paths, member order, views, the path cache, the
// store message, the memory budget, the argument stack and record loading.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/vars/store.h"

namespace vorn {
namespace {

// Gives a test an empty store and puts the engine's global state back afterwards, so that options,
// hooks and a VORN_HEAP setting changed by one test do not reach the next one.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_options_ = g_options;
    store_init();
  }
  // The order matters at the end: store_init takes the memory budget from VORN_HEAP, so the
  // variable has to be gone before the last call, or a small budget set by a test would stay in
  // force. The hooks go first, so that no test function is left installed.
  void TearDown() override {
    engine_set_hook(kHookVarStore, nullptr);
    engine_set_hook(kHookVarLookup, nullptr);
    g_options = saved_options_;
    unsetenv("VORN_HEAP");
    store_init();
  }

  // The result of var_read is dropped, so a failed read shows up as the text left in the buffer,
  // "(null)" for a missing variable. The limit counts the terminating zero: 121 leaves room for
  // 120 characters.
  static std::string read(const char* path, int limit = 121) {
    std::vector<char> out(static_cast<std::size_t>(limit) + 1, 0);
    var_read(path, out.data(), limit);
    return out.data();
  }
  // Unlike read, a failure is turned into the marker "<fail>", so a test can tell it from text
  // that the expansion produced.
  static std::string expand(const char* path) {
    char out[121];
    if (var_read_expand(path, out, 120) != 0) return "<fail>";
    return out;
  }
  // Names of the members of a list, in order.
  static std::vector<std::string> members(const VarNode* head) {
    // Takes the head of a member list, not the node that owns it: pass top_view() or the members
    // field of a view. An empty list has no first member and gives an empty vector.
    std::vector<std::string> names;
    for (const VarNode* m = first_member(head); m; m = next_member(m)) names.push_back(m->name.c_str());
    return names;
  }
  static void store(const char* path, const char* value) {
    // The store keeps the first message since the last clear, so an old one would hide the reason
    // for this failure. A failed ASSERT leaves only this helper; the calling test goes on.
    store_clear_message();
    ASSERT_EQ(var_store(path, value), 0) << path << ": " << store_message();
  }

  DefineOptions saved_options_;
};

// A value given a part of its own text keeps that part, whether the new
// value is shorter or longer than the room the old one left.
TEST_F(StoreTest, TextTakesPartOfItself) {
  FarText text;
  text.assign("abcdefghijklmnopqrstuvwxyz");
  // Source and target overlap here: four characters from offset 2 of the alphabet, "cdef", move to
  // the front of the same text.
  text.assign(text.c_str() + 2, 4);
  EXPECT_STREQ(text.c_str(), "cdef");
  text.assign("abcdefghijklmnopqrstuvwxyz");
  // Going from 26 characters to 5 leaves a text shorter than the room it had. The next assignment
  // then takes "hor" out of "short", and the one after that has to grow to 40.
  text.assign("short");
  text.assign(text.c_str() + 1, 3);
  EXPECT_STREQ(text.c_str(), "hor");
  text.assign(std::string(40, 'x').c_str());
  EXPECT_EQ(std::string(text.c_str()), std::string(40, 'x'));
}

TEST_F(StoreTest, NestedPathCreatesViews) {
  // One store makes the missing levels a and a:b as views and puts the value in the last
  // component. Reading a view succeeds with the fixed text "(view)" in place of a value.
  store("$a:b:c", "x");
  EXPECT_EQ(read("$a"), "(view)");
  EXPECT_EQ(read("$a:b"), "(view)");
  EXPECT_EQ(read("$a:b:c"), "x");
  EXPECT_TRUE(is_view(var_find("a")));
  EXPECT_TRUE(is_view(var_find("a:b")));
  EXPECT_FALSE(is_view(var_find("a:b:c")));
}

TEST_F(StoreTest, PlainValueReplacesViewAndViewReplacesValue) {
  store("$a:x", "1");
  store("$a:y", "2");
  // Storing a plain value over a view drops its members x and y. A path below a then fails with a
  // message about a itself, not about the missing x.
  store("$a", "1");
  EXPECT_FALSE(is_view(var_find("a")));
  EXPECT_EQ(read("$a"), "1");
  store_clear_message();
  EXPECT_EQ(var_find("a:x"), nullptr);
  EXPECT_STREQ(store_message(), "Variable 'a' not subscripted");

  // The way back: storing below a plain variable turns it into a view. The value "1" is gone and
  // the old members do not return, so z stands alone.
  store("$a:z", "3");
  EXPECT_EQ(read("$a"), "(view)");
  EXPECT_EQ(members(var_find("a")->members), (std::vector<std::string>{"z"}));
}

TEST_F(StoreTest, MemberOrder) {
  // Numeric names sort by value, so 9 comes before 10, and they come before the other names. Those
  // compare by character code, which puts "B" ahead of "a".
  for (const char* name : {"b", "10", "B", "9", "a"}) store(name, "v");
  EXPECT_EQ(members(top_view()), (std::vector<std::string>{"9", "10", "B", "a", "b"}));
}

TEST_F(StoreTest, EqualNumbersAreDistinctMembersInInsertionOrder) {
  // The names 7, 007 and 07 compare as equal but are looked up by their exact text, so they are
  // three variables. A new one goes behind its equals: 07 is stored after 8 and still lands in
  // front of it.
  store("$v:7", "seven");
  store("$v:007", "double-oh");
  store("$v:8", "eight");
  store("$v:07", "oh");
  EXPECT_EQ(members(var_find("v")->members), (std::vector<std::string>{"7", "007", "07", "8"}));
  EXPECT_EQ(read("$v:007"), "double-oh");
  EXPECT_EQ(read("$v:7"), "seven");
  EXPECT_STREQ(var_find("v:007")->name.c_str(), "007");
}

TEST_F(StoreTest, NameCompare) {
  // The result is the sign of the order, and 0 does not mean the same name, as "7" and "007" show.
  // An empty name sorts before any other in the table. Numbers are unsigned 32-bit values, so
  // 4294967296 wraps to 0 while 4294967295 stays above 1. Characters compare as unsigned: 0xe9 is
  // 233 and sorts after 'z', which is 122. "1a" is not a number and follows "1".
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"", "", 0},           {"", "a", -1},        {"0", "", 1},
      {"9", "10", -1},       {"7", "007", 0},      {"4294967296", "0", 0},  // modulo 2^32
      {"4294967295", "1", 1}, {"99", "a", -1},     {"B", "a", -1},
      {"a", "ab", -1},       {"a\xe9", "az", 1},   {"1a", "1", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(name_compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(StoreTest, EquivalentPaths) {
  store("$a", "value");
  // A leading prefix or separator adds nothing to the name, and an empty component after a name
  // ends the path there: "$a::b" stops at a and the b is not looked at. Since a holds a plain
  // value, going on to b would have failed.
  for (const char* path : {"$a::b", "$a:", "$:a", "a", ":a", "$a"}) {
    store_clear_message();
    char norm[121];
    ASSERT_EQ(path_normalize(path, norm), 0) << path;
    EXPECT_STREQ(norm, "a") << path;
    EXPECT_EQ(read(path), "value") << path;
  }
}

TEST_F(StoreTest, IndirectComponents) {
  // The value of $i is put into the path in its place, so with "3" the path becomes list:3. The
  // value may hold several components: "x:y" leads to list:x:y.
  store("$list:3", "three");
  store("$list:x:y", "deep");
  store("$i", "3");
  EXPECT_EQ(read("$list:$i"), "three");
  store("$i", "x:y");
  EXPECT_EQ(read("$list:$i"), "deep");
  store("$i:k", "1");  // i is now a view
  store_clear_message();
  EXPECT_EQ(var_find("list:$i"), nullptr);
  EXPECT_STREQ(store_message(), "Variable component '$i' is view");
}

TEST_F(StoreTest, IndirectComponentErrors) {
  struct Case {
    const char* value;  // of $i; nullptr: $i missing
    const char* message;
  } cases[] = {
      {nullptr, "No such variable 'i'"},
      {"a b", "Invalid variable name 'a b'"},
      {"x:", "Invalid variable name 'x:'"},
      {"x::y", "Invalid variable name 'x::y'"},
  };
  for (const Case& c : cases) {
    // A fresh store for each case keeps the $i of the case before from being found, which the
    // missing-variable case depends on.
    store_init();
    if (c.value) store("$i", c.value);
    store_clear_message();
    char norm[121];
    EXPECT_EQ(path_normalize("$list:$i", norm), -1) << (c.value ? c.value : "missing");
    EXPECT_STREQ(store_message(), c.message);
  }
}

TEST_F(StoreTest, NameAndPathErrors) {
  // A single name may have 119 characters; with 120 it is refused. The path as a whole has its own
  // limit: "x:" and a name of 119 make 121 characters, although each part alone would pass.
  const std::string long_name(120, 'n');
  const std::string longest_name(119, 'n');
  struct Case {
    std::string path;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {"$", "Illegal variable name"},
      {"$:", "Illegal variable name"},
      {"$a-b", "Invalid variable name 'a-b'"},
      {"$a:b c", "Invalid variable name 'b c'"},
      {"$a:b$c", "Invalid variable name 'b$c'"},
      {"$" + long_name, "Variable name too big"},
      {"$" + longest_name, nullptr},
      {"$a.b_c9", nullptr},
      {"$x:" + longest_name, "Variable name too big"},  // whole path over 120
  };
  for (const Case& c : cases) {
    store_clear_message();
    char norm[121];
    const int result = path_normalize(c.path.c_str(), norm);
    if (!c.message) {
      EXPECT_EQ(result, 0) << c.path << ": " << store_message();
    } else {
      EXPECT_EQ(result, -1) << c.path;
      EXPECT_STREQ(store_message(), c.message) << c.path;
    }
  }
}

TEST_F(StoreTest, NameCheckMessages) {
  // name_check takes a writable text, so the names are arrays and not literals. It says "Illegal"
  // with the name where path_normalize says "Invalid", so the two wordings tell which check
  // refused.
  char empty[] = "";
  char bad[] = "a+b";
  std::string big(120, 'x');
  store_clear_message();
  EXPECT_EQ(name_check(empty), -1);
  EXPECT_STREQ(store_message(), "Illegal variable name");
  store_clear_message();
  EXPECT_EQ(name_check(bad), -1);
  EXPECT_STREQ(store_message(), "Illegal variable name 'a+b'");
  store_clear_message();
  EXPECT_EQ(name_check(big.data()), -1);
  EXPECT_STREQ(store_message(), "Variable name too big");
}

TEST_F(StoreTest, StoreMessageFirstErrorWinsAndLongArgumentsAreCut) {
  store_clear_message();
  // Both lookups fail and are counted, but the text stays that of the first. The 26-letter
  // argument is cut to 12 letters and " (etc.)", together 19 characters, the same length as the
  // longest argument seen whole below.
  EXPECT_EQ(var_find("abcdefghijklmnopqrstuvwxyz"), nullptr);
  EXPECT_EQ(var_find("other"), nullptr);
  EXPECT_STREQ(store_message(), "No such variable 'abcdefghijkl (etc.)'");
  EXPECT_EQ(store_message_count(), 2);
  store_clear_message();
  EXPECT_EQ(var_find("abcdefghijklmnopqrs"), nullptr);  // 19 characters are shown whole
  EXPECT_STREQ(store_message(), "No such variable 'abcdefghijklmnopqrs'");
}

TEST_F(StoreTest, LongValuesAreCut) {
  const std::string value(150, 'v');
  // A value over 100 characters is no error: the store succeeds and keeps the first 100. The read
  // limit of 200 makes sure the cut seen here is not that of the read.
  store("$long", value.c_str());
  EXPECT_EQ(read("$long", 200), std::string(100, 'v'));
}

TEST_F(StoreTest, ReadResults) {
  store("$s", "hello");
  char out[16];
  store_clear_message();
  // A failed read still fills the buffer, so the caller gets a terminated text whatever the result
  // is.
  EXPECT_EQ(var_read("$missing", out, 16), -1);
  EXPECT_STREQ(out, "(null)");
  // The limit includes the terminating zero: "hello" needs 6. With 5 the value is not cut to fit;
  // the read fails, and the message quotes the path as given, with its prefix.
  EXPECT_EQ(var_read("$s", out, 6), 0);
  EXPECT_STREQ(out, "hello");
  store_clear_message();
  EXPECT_EQ(var_read("$s", out, 5), -1);
  EXPECT_STREQ(out, "(nul");  // "(null)" within the caller's limit
  EXPECT_STREQ(store_message(), "Variable '$s' value too big");
  // An empty value is a success with an empty text, which sets it apart from a missing variable.
  store("$e", "");
  EXPECT_EQ(var_read("$e", out, 16), 0);
  EXPECT_STREQ(out, "");
}

TEST_F(StoreTest, ExpansionOfViewsAndEnvironment) {
  // For a view the expansion adds the path to the view text, so the result still tells which view
  // was meant.
  store("$menu:1", "x");
  EXPECT_EQ(expand("$menu"), "(view) $menu");
  // A name that the store does not have is looked up in the process environment. Once it is gone
  // there too, the error is the usual one for a missing variable.
  setenv("VORN_STORE_TEST_ENV", "from env", 1);
  EXPECT_EQ(expand("$VORN_STORE_TEST_ENV"), "from env");
  unsetenv("VORN_STORE_TEST_ENV");
  store_clear_message();
  EXPECT_EQ(expand("$VORN_STORE_TEST_ENV"), "<fail>");
  EXPECT_STREQ(store_message(), "No such variable 'VORN_STORE_TEST_ENV'");
}

TEST_F(StoreTest, SysView) {
  store("$sys:errlev", "3");
  store("$a:b:c", "x");
  // With a:b as the current view, a relative path would be searched below it. The paths that begin
  // with sys still reach the reserved view, with or without the prefix.
  ASSERT_EQ(view_enter("$a:b"), 0);
  EXPECT_EQ(read("sys:errlev"), "3");
  EXPECT_EQ(read("$sys:errlev"), "3");
  store_clear_message();
  EXPECT_EQ(var_store("$sys", "1"), -1);
  EXPECT_STREQ(store_message(), "Improper use of 'sys' reserved view");
  store_clear_message();
  EXPECT_EQ(view_enter("$sys:x"), -1);
  EXPECT_STREQ(store_message(), "Improper use of 'sys' reserved view");
  // Entering a:b emptied the cache, so the zero shows that the sys reads after it added nothing.
  EXPECT_EQ(path_cache_count(), 0) << "paths in the sys view are never cached";
  // Deleting sys releases its members, while sys_view() can still be asked for its list and gives
  // an empty one.
  var_delete("sys");
  EXPECT_EQ(first_member(sys_view()), nullptr);
  EXPECT_EQ(var_find("sys:errlev"), nullptr);
}

TEST_F(StoreTest, DeleteIsNeverAnError) {
  store("$a:b", "1");
  store_clear_message();
  // The message count is checked as well as the result, so a lookup that fails quietly inside the
  // delete would be noticed.
  EXPECT_EQ(var_delete("$missing"), 0);
  EXPECT_EQ(store_message_count(), 0);
  EXPECT_EQ(var_delete("$a"), 0);
  EXPECT_EQ(first_member(top_view()), nullptr);
  EXPECT_EQ(last_member(top_view()), nullptr);
}

TEST_F(StoreTest, DeletingKeepsTheListLinks) {
  struct Case {
    const char* deleted;
    std::vector<std::string> left;
  } cases[] = {{"3", {"1", "2"}}, {"1", {"2", "3"}}, {"2", {"1", "3"}}};
  for (const Case& c : cases) {
    store_init();
    for (const char* name : {"$v:1", "$v:2", "$v:3"}) store(name, "x");
    var_delete((std::string("$v:") + c.deleted).c_str());
    // The head is looked up after the delete, because removing member 1 makes another node the
    // first one. Adding member 4 goes to the end and leaves this head valid.
    VarNode* head = var_find("v")->members;
    EXPECT_EQ(members(head), c.left) << c.deleted;
    EXPECT_STREQ(last_member(head)->name.c_str(), c.left.back().c_str()) << c.deleted;
    store("$v:4", "x");  // appended after the right member
    EXPECT_STREQ(last_member(head)->name.c_str(), "4");
    // The backward link of the new member shows which node the store took for the last one.
    EXPECT_EQ(last_member(head)->prev->name.c_str(), c.left.back());
  }
}

TEST_F(StoreTest, HookNineteenTakesTheAssignment) {
  static std::string seen;
  // Returning 0 means the hook has dealt with the assignment and nothing is stored; with 1 the
  // store goes on. The hook gets the name without its prefix. The text it sees is kept in a static
  // string, as the function captures nothing.
  engine_set_hook(kHookVarStore, [](HookArgs& a) -> int16_t {
    seen = std::string(a.text1) + "=" + a.text2;
    return std::string(a.text1) == "host" ? 0 : 1;
  });
  store("$host", "h");
  EXPECT_EQ(seen, "host=h");
  EXPECT_EQ(var_find("host"), nullptr);
  // The value is already cut to 100 characters when the hook sees it, so hook and store work with
  // the same text.
  store("$host2", std::string(120, 'z').c_str());
  EXPECT_EQ(seen, "host2=" + std::string(100, 'z'));
  EXPECT_EQ(read("$host2"), std::string(100, 'z'));
}

TEST_F(StoreTest, HookEightSuppliesValues) {
  // Returning -1 declines the name, and the lookup goes on with the store, as $plain shows. For a
  // name it knows, the hook writes into the caller's buffer, limited by count, and returns 0.
  engine_set_hook(kHookVarLookup, [](HookArgs& a) -> int16_t {
    if (std::string(a.text1) != "magic") return -1;
    std::snprintf(a.buffer, static_cast<std::size_t>(a.count), "%s", "42");
    return 0;
  });
  EXPECT_EQ(expand("$magic"), "42");
  store("$plain", "p");
  EXPECT_EQ(expand("$plain"), "p");
}

TEST_F(StoreTest, ViewEnterAndRelativePaths) {
  // Entering a view that does not exist creates it. Paths are then relative to it, so $x is stored
  // as menu:x, which the read from the top confirms.
  ASSERT_EQ(view_enter("$menu"), 0);
  store("$x", "1");
  EXPECT_EQ(read("$x"), "1");
  ASSERT_EQ(view_enter(":"), 0);
  EXPECT_EQ(current_view(), top_view());
  EXPECT_EQ(read("$menu:x"), "1");
  // Quotes around the path are taken off first. "$:" then leads to the top just as ":" does.
  ASSERT_EQ(view_enter("'$menu'"), 0);
  EXPECT_EQ(read("$x"), "1");
  ASSERT_EQ(view_enter("$:"), 0);
  EXPECT_EQ(current_view(), top_view());
  ASSERT_EQ(view_enter("$menu"), 0);
  ASSERT_EQ(view_enter(":menu"), 0);  // resolved from the top, not menu:menu
  EXPECT_EQ(read("$x"), "1");
  store("$p", "plain");
  ASSERT_EQ(view_enter("$p"), 0);  // a plain variable becomes an empty view
  EXPECT_EQ(first_member(current_view()), nullptr);
}

TEST_F(StoreTest, CurrentViewSurvivesDeletionOfItsOwner) {
  ASSERT_EQ(view_enter("sys:inner"), 0);
  store("$y", "1");
  var_delete("sys");  // releases the node that holds the current view
  EXPECT_EQ(first_member(current_view()), nullptr);
  store("$z", "2");  // an unreachable list, still usable
  EXPECT_EQ(read("$z"), "2");
  ASSERT_EQ(view_enter("$:"), 0);  // the detached list is released now
  EXPECT_EQ(var_find("z"), nullptr);
}

TEST_F(StoreTest, ViewClearKeepsArg) {
  store("$arg:1", "first");
  // The names lie on both sides of arg in member order, a before and z after, so the clearing has
  // to go on past the member it keeps.
  store("$a", "1");
  store("$z:q", "1");
  view_clear();
  EXPECT_EQ(members(top_view()), (std::vector<std::string>{"arg"}));
  EXPECT_EQ(read("$arg:1"), "first");
}

TEST_F(StoreTest, PathCacheFillsInOrderThenRoundRobin) {
  for (int i = 1; i <= 11; ++i) store(("$v:" + std::to_string(i)).c_str(), "x");
  // Entries 0..9 filled with v, v:1 .. v:9; then v:10 replaced entry 0 and
  // v:11 entry 1 (its walk started at the cached v:10, so v was not passed).
  const std::vector<std::string> expected = {"v:10", "v:11", "v:2", "v:3", "v:4",
                                             "v:5",  "v:6",  "v:7", "v:8", "v:9"};
  // Twelve paths were looked up, v and eleven members, so the count of 10 shows that entries are
  // replaced and not added.
  ASSERT_EQ(path_cache_count(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(path_cache_path(i), expected[static_cast<std::size_t>(i)]);
  EXPECT_EQ(path_cache_node(0), var_find("v:10"));
}

TEST_F(StoreTest, PathCacheEmptiedOnReleaseRenameAndViewChange) {
  store("$a", "1");
  store("$b:c", "1");
  // Checking that the cache holds something first keeps the zero after the next step from being
  // true for no reason. An entry pairs a path with a node: a released node would leave a dangling
  // pointer, a renamed one a wrong path, and after a change of view the same path can name another
  // variable.
  ASSERT_GT(path_cache_count(), 0);
  var_delete("$a");
  EXPECT_EQ(path_cache_count(), 0);
  var_find("b:c");
  ASSERT_GT(path_cache_count(), 0);
  node_set_name(var_find("b:c"), "d");
  EXPECT_EQ(path_cache_count(), 0);
  var_find("b:d");
  ASSERT_EQ(view_enter("$b"), 0);
  EXPECT_EQ(path_cache_count(), 0);
  store("$low", "1");
  store_init();
  EXPECT_EQ(path_cache_count(), 0);
}

TEST_F(StoreTest, CachedStartsGiveTheSameResults) {
  // Neighbouring members reached through the cache, in and out of order.
  for (int i = 1; i <= 50; i += 2) store(("$v:" + std::to_string(i)).c_str(), std::to_string(i).c_str());
  // The even numbers arrive in falling order, so they go between odd ones already there, while 0,
  // b and a test the two ends and a name stored after its successor.
  for (int i = 50; i >= 2; i -= 2) store(("$v:" + std::to_string(i)).c_str(), std::to_string(i).c_str());
  store("$v:0", "0");
  store("$v:b", "b");
  store("$v:a", "a");
  std::vector<std::string> names = members(var_find("v")->members);
  // The numbers 0 to 50 make 51 members, and a and b bring the total to 53.
  ASSERT_EQ(names.size(), 53u);
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(names[static_cast<std::size_t>(i)], std::to_string(i));
  EXPECT_EQ(names[51], "a");
  EXPECT_EQ(names[52], "b");
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(read(("$v:" + std::to_string(i)).c_str()), std::to_string(i));
  EXPECT_EQ(last_member(var_find("v")->members), var_find("v:b"));
}

TEST_F(StoreTest, ArgumentStackDepth) {
  // When the stack is full the save is refused with -1 and the count stays as it was.
  for (int i = 0; i < kArgStackDepth; ++i) ASSERT_EQ(args_save(), 0) << i;
  EXPECT_EQ(args_save(), -1);
  EXPECT_EQ(args_count(), kArgStackDepth);
}

TEST_F(StoreTest, ArgumentSaveRestoreAndUnwind) {
  store("$arg:1", "level0");
  store("$b", "b");
  // args_save takes arg out of the top view, so the next level begins without one. After three
  // saves the stack holds level0, level1 and an empty entry; unwinding to 0 drops level3 and ends
  // with level0 back in place.
  ASSERT_EQ(args_save(), 0);
  EXPECT_EQ(var_find("arg"), nullptr);
  store("$arg:1", "level1");
  ASSERT_EQ(args_save(), 0);
  ASSERT_EQ(args_save(), 0);  // no arg at this level: an empty entry
  store("$arg:1", "level3");
  EXPECT_EQ(args_unwind(0), 0);
  EXPECT_EQ(args_count(), 0);
  EXPECT_EQ(read("$arg:1"), "level0");
  EXPECT_EQ(members(top_view()), (std::vector<std::string>{"arg", "b"}));

  ASSERT_EQ(args_save(), 0);
  args_restore();
  EXPECT_EQ(read("$arg:1"), "level0");
  store("$a", "a");
  ASSERT_EQ(args_save(), 0);
  args_restore();  // relinked in member order
  EXPECT_EQ(members(top_view()), (std::vector<std::string>{"a", "arg", "b"}));
}

TEST_F(StoreTest, ArgsUnwindKeepsLowerLevels) {
  for (int i = 0; i < 3; ++i) {
    store("$arg", std::to_string(i).c_str());
    ASSERT_EQ(args_save(), 0);
  }
  // The saved entries are 0, 1 and 2. Unwinding to 1 takes off the upper two, puts back the value
  // saved second, "1", and leaves the first entry for its own caller.
  args_unwind(1);  // restores the entry saved when level 1 made its call
  EXPECT_EQ(args_count(), 1);
  EXPECT_EQ(read("$arg"), "1");
}

class PairsTest : public StoreTest {
 protected:
  // The rewind lets the loader read from the start what was just written. The caller closes the
  // stream, which also removes the temporary file.
  static FILE* stream_of(const std::string& text) {
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
  }
  // The message is cleared before the load and not after it, so a test can read the reason for a
  // failure. pairs_load leaves the stream open, and it is closed here.
  static int load(const std::string& text, int first, int last) {
    FILE* f = stream_of(text);
    store_clear_message();
    int result = pairs_load(f, first, last);
    std::fclose(f);
    return result;
  }
};

TEST_F(PairsTest, RecordsAndRanges) {
  // White space between name and value is skipped, both blanks after title included, but the blank
  // inside "Main menu" belongs to the value.
  EXPECT_EQ(load("width 80\ntitle  Main menu\n", 1, 32766), 0);
  EXPECT_EQ(read("$width"), "80");
  EXPECT_EQ(read("$title"), "Main menu");
  store_init();
  // The range counts records from 1 and includes both ends, so 2 to 3 loads r2 and r3.
  EXPECT_EQ(load("r1 1\nr2 2\nr3 3\nr4 4\nr5 5\n", 2, 3), 0);
  EXPECT_EQ(members(top_view()), (std::vector<std::string>{"r2", "r3"}));
  store_init();
  EXPECT_EQ(load("a 1\nb 2\n", -5, -9), 0);  // clamped to 1..1
  EXPECT_EQ(members(top_view()), (std::vector<std::string>{"a"}));
}

TEST_F(PairsTest, EndsAndEmptyValues) {
  // Leading blanks are skipped, a name followed directly by the line end gets an empty value, and
  // the carriage return does not become part of "value".
  EXPECT_EQ(load("  empty\nnext value\r\nlast", 1, 99), 0);
  EXPECT_EQ(read("$empty"), "");
  EXPECT_EQ(read("$next"), "value");
  EXPECT_EQ(var_find("last"), nullptr) << "a last name without white space is ignored";
  store_init();
  // The 0xff byte ends the loading without an error: the result is 0, but b is not stored. An
  // empty or null stream also counts as success.
  EXPECT_EQ(load("a 1\n\xff\nb 2\n", 1, 99), 0);
  EXPECT_EQ(members(top_view()), (std::vector<std::string>{"a"}));
  EXPECT_EQ(load("", 1, 99), 0);
  EXPECT_EQ(pairs_load(nullptr, 1, 2), 0);
}

TEST_F(PairsTest, TooLongRecordsFail) {
  // Records have tighter limits than var_store and do not cut: a value may have 98 characters and
  // a name 117. One more of either makes the load fail.
  EXPECT_EQ(load("v " + std::string(98, 'x') + "\n", 1, 9), 0);
  EXPECT_EQ(load("v " + std::string(99, 'x') + "\n", 1, 9), -1);
  EXPECT_STREQ(store_message(), "Variable 'v' value too big");
  EXPECT_EQ(load(std::string(117, 'n') + " 1\n", 1, 9), 0);
  EXPECT_EQ(load(std::string(118, 'n') + " 1\n", 1, 9), -1);
  EXPECT_STREQ(store_message(), "Illegal variable name 'nnnnnnnnnnnn (etc.)'");
  EXPECT_EQ(load("bad-name 1\n", 1, 9), -1);
  EXPECT_STREQ(store_message(), "Invalid variable name 'bad-name'");
}

TEST_F(PairsTest, LoadFile) {
  store_clear_message();
  EXPECT_EQ(pairs_load_file("/nonexistent/vorn/pairs", 1, 9), -1);
  EXPECT_STREQ(store_message(), "File '/nonexistent (etc.)' - not found");
  // mkstemp writes the real name over the X's, so this has to be a writable array. fdopen takes
  // over the descriptor, and closing the stream closes both.
  char name[] = "/tmp/vorn_pairs_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "w");
  std::fputs("k v\n", f);
  std::fclose(f);
  store_clear_message();
  EXPECT_EQ(pairs_load_file(name, 1, 9), 0);
  EXPECT_EQ(read("$k"), "v");
  std::remove(name);
}

TEST_F(StoreTest, LowBudgetSetsTheFlagAndRefusesStores) {
  setenv("VORN_HEAP", "40000", 1);
  store_init();
  EXPECT_EQ(memory_budget(), 40000);
  int stored = 0;
  store_clear_message();
  // The upper bound ends the loop even if the limit were never reached; the check after it then
  // fails.
  for (; stored < 100000; ++stored)
    if (var_store(("$m:" + std::to_string(stored)).c_str(), "some value") != 0) break;
  EXPECT_LT(stored, 100000);
  EXPECT_TRUE(store_low_memory());
  EXPECT_STREQ(store_message(), "Memory limit exceeded");
  store_clear_message();
  EXPECT_EQ(var_store("$other", "1"), -1);
  EXPECT_STREQ(store_message(), "Memory limit exceeded");
  store_clear_message();
  // An empty input loads with result 0 in normal conditions, so the -1 comes from the low memory
  // state and not from the file.
  EXPECT_EQ(pairs_load_file("/dev/null", 1, 2), -1);
  EXPECT_STREQ(store_message(), "Memory limit exceeded");

  var_delete("$m");  // releasing brings both heaps above the reserve
  EXPECT_FALSE(store_low_memory());
  store("$after", "1");
}

TEST_F(StoreTest, BudgetFromEnvironment) {
  struct Case {
    // Text that is not a number, a negative number and an empty setting give the default of 64 <<
    // 20, which is 67108864.
    const char* text;
    int64_t budget;
  } cases[] = {{"12345", 12345}, {"junk", 64 << 20}, {"-5", 64 << 20}, {"", 64 << 20}};
  for (const Case& c : cases) {
    setenv("VORN_HEAP", c.text, 1);
    store_init();
    EXPECT_EQ(memory_budget(), c.budget) << c.text;
  }
}

TEST_F(StoreTest, UsedCountGrowsAndShrinks) {
  const uint32_t before = memory_used_count();
  void* block = near_alloc(100);
  // A block counts for one more than the size asked for, 101 for 100. near_free needs the same
  // size again to bring the count back.
  EXPECT_EQ(memory_used_count(), before + 101);
  near_free(block, 100);
  EXPECT_EQ(memory_used_count(), before);
  store("$a:b", "1");
  EXPECT_GT(memory_used_count(), before);
  // Deleting the view has to give back its member b as well, or the count would stay above the
  // start.
  var_delete("$a");
  path_cache_clear();
  EXPECT_EQ(memory_used_count(), before);
}

TEST_F(StoreTest, OtherPrefixAndSeparator) {
  // After the two defines '%' stands where '$' did and '.' where ':' did. Stored paths, indirect
  // components, the view text and the sys view have to follow the change together.
  engine_define(13, nullptr);
  engine_define(14, nullptr);
  store("%cfg.screen.rows", "25");
  EXPECT_EQ(read("%cfg.screen.rows"), "25");
  store("%i", "rows");
  EXPECT_EQ(read("%cfg.screen.%i"), "25");
  EXPECT_EQ(expand("%cfg"), "(view) %cfg");
  store("%sys.x", "1");
  EXPECT_EQ(read("sys.x"), "1");
}

TEST_F(StoreTest, CaseFolding) {
  engine_define(11, nullptr);
  // Names are folded when stored, so the list shows "menu", and a path is folded again when looked
  // up, so any spelling finds it.
  store("$Menu:Item", "v");
  EXPECT_EQ(members(top_view()), (std::vector<std::string>{"menu"}));
  EXPECT_EQ(read("$MENU:ITEM"), "v");
  store("$m", "x");
  engine_set_hook(kHookVarLookup, nullptr);
  // A plain value that reads like the view text is expanded as a view: the decision rests on the
  // text and not on the kind of node.
  store("$w", "(VIEW)");
  EXPECT_EQ(expand("$w"), "(view) $w") << "the view text is compared ignoring case";
}

}  // namespace
}  // namespace vorn

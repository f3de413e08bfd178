// Variable attributes: path^word reads a property of a variable.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/vars/store.h"
#include "engine/vars/walk.h"

namespace vorn {

namespace {

// The caller's buffer with its limit. Both methods return 0, the success code, so a result can be
// written and returned in one statement.
struct Output {
  char* out;
  int limit;

  // An empty result reads as "(null)".
  int text(const char* value) {
    copy_out(out, limit, value && *value ? value : kNullText);
    return 0;
  }
  int number(long long value) {
    // The longest value, with its sign, takes 20 characters and the terminator one more.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", value);
    return text(digits);
  }
};

int count_members(const VarNode* head) {
  int count = 0;
  for (const VarNode* m = first_member(head); m; m = m->next) ++count;
  return count;
}

const VarNode* nth_member(const VarNode* head, int n) {
  const VarNode* m = first_member(head);
  // Counting starts at 1. A number past the end gives null, and one below 1 would give the first
  // member, so callers rule that out.
  for (int i = 1; m && i < n; ++i) m = m->next;
  return m;
}

// The view check: the value text must be exactly "(view)".
bool view_checked(const VarNode* node, const char* path) {
  if (node->value.has_value() && std::strcmp(node->value.c_str(), kViewValue) == 0) return true;
  store_error("Variable '%s' is not a view", path);
  return false;
}

// The list that holds the last component of the path: its parent's members,
// the sys view, or the current view. Null (with the find's message) when the
// parent cannot be found; `no_members` when it is not a view.
const VarNode* sibling_list(const char* path, std::string& last, bool& no_members) {
  no_members = false;
  // The last separator divides the path: if it is '/', "a/b/c" has parent "a/b" and last component
  // "c".
  const char* cut = std::strrchr(path, g_options.path_sep);
  if (!cut) {
    last = path;
    return current_view();
  }
  last = cut + 1;
  const std::string parent(path, static_cast<std::size_t>(cut - path));
  if (parent == "sys") return sys_view();
  const VarNode* node = var_find(parent.c_str());
  if (!node) return nullptr;
  if (!node->members) no_members = true;
  return node->members;
}

int position_of(const char* path, Output& result) {
  std::string last;
  bool no_members = false;
  const VarNode* head = sibling_list(path, last, no_members);
  // A parent without members is no error: 0 leaves the "(null)" that attribute_eval wrote
  // beforehand. A parent that cannot be found is.
  if (!head) return no_members ? 0 : -1;
  int place = 0;
  for (const VarNode* m = first_member(head); m; m = m->next) {
    ++place;
    if (last == m->name.c_str()) return result.number(place);
  }
  return 0;
}

// Leading decimal digits read as a signed 16-bit number (0 when none).
int leading_number(const char* word) {
  uint16_t value = 0;
  for (const char* p = word; *p >= '0' && *p <= '9'; ++p)
    value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
  // The value wraps at 16 bits: "3x" gives 3, "65537" gives 1, and "40000" gives -25536, which
  // is_member_word then refuses.
  return static_cast<int16_t>(value);
}

// The depth-first successor search over one member list.
struct LexnextSearch {
  // Set once a name sorts after its path component; from then on the next member without a list is
  // the answer. All levels of the recursion share it, so each search needs a new object.
  bool passed = false;

  std::string in_list(const VarNode* head, std::string_view path) {
    // Take a view a holding x and y, followed by a plain b. From x in a, the name a matches, x is
    // skipped as equal and y is returned with a in front. From y, the inner list yields nothing
    // and the outer loop goes on to b.
    const std::string_view component = take_component(path);
    for (const VarNode* m = first_member(head); m; m = m->next) {
      if (m->name.empty()) continue;
      const int order = compare_names(m->name.c_str(), component);
      if (order < 0 && !passed) continue;
      if (order > 0) passed = true;
      // A view is never the answer itself, only the way to its contents; an empty one is passed
      // over.
      if (m->members) {
        std::string inner = in_list(m->members, path);
        if (!inner.empty()) return std::string(m->name.c_str()) + g_options.path_sep + inner;
        continue;
      }
      if (passed) return m->name.c_str();
    }
    return std::string();
  }
};

int member_attribute(const char* path, const char* word, Output& result) {
  const VarNode* node = var_find(path);
  if (!node) return -1;
  if (!std::strcmp(word, "range"))
    return node->members ? result.number(count_members(node->members)) : 0;
  if (!std::strcmp(word, "first") || !std::strcmp(word, "head") || !std::strcmp(word, "last") ||
      !std::strcmp(word, "tail")) {
    if (!view_checked(node, path)) return -1;
    // The first letter settles both choices: f and h take the first member, l and t the last; f
    // and l give its name, h and t its value.
    const bool at_start = word[0] == 'f' || word[0] == 'h';
    const VarNode* m = at_start ? first_member(node->members) : last_member(node->members);
    if (!m) return 0;
    const bool wants_name = word[0] == 'f' || word[0] == 'l';
    return result.text(wants_name ? m->name.c_str() : m->value.c_str());
  }
  if (!std::strcmp(word, "name")) return result.text(node->name.c_str());
  if (!std::strcmp(word, "value")) return result.text(node->value.c_str());
  // An empty value reads as "(null)", not as 0.
  if (!std::strcmp(word, "size"))
    return node->value.empty() ? 0 : result.number(static_cast<long long>(node->value.size()));
  if (!std::strcmp(word, "namelen")) return result.number(static_cast<long long>(node->name.size()));
  if (!std::strcmp(word, "next")) return node->next ? result.text(node->next->name.c_str()) : 0;
  if (!std::strcmp(word, "prev")) return node->prev ? result.text(node->prev->name.c_str()) : 0;
  // The n-th member.
  const VarNode* m = node->members ? nth_member(node->members, leading_number(word)) : nullptr;
  return m ? result.text(m->value.c_str()) : 0;
}

bool is_member_word(const char* word) {
  static constexpr const char* kWords[] = {"range", "first", "head", "last", "tail",  "name",
                                           "value", "size",  "namelen", "next", "prev"};
  for (const char* w : kWords)
    if (!std::strcmp(word, w)) return true;
  return leading_number(word) >= 1;
}

}  // namespace

int attribute_eval(const char* path, const char* attribute, char* out, int limit) {
  Output result{out, limit};
  // Written first, so that each path returning 0 without a result, such as "next" on the last
  // member, still reads as "(null)".
  copy_out(out, limit, kNullText);
  const char* word = attribute ? attribute : "";
  if (!std::strcmp(word, "position") || !std::strcmp(word, "pos")) return position_of(path, result);
  if (!std::strcmp(word, "lexnext")) {
    LexnextSearch search;
    return result.text(search.in_list(top_view(), path).c_str());
  }
  if (is_member_word(word)) return member_attribute(path, word, result);

  HookArgs hook;
  hook.text1 = path;
  hook.text2 = word;
  hook.buffer = out;
  hook.count = limit;
  // Words not known here go to the hook, which gets the output buffer and its limit. A negative
  // result means that it did not know the word either.
  if (call_hook(kHookVarAttribute, hook) >= 0) return 0;
  store_error("Unknown variable attribute '%s'", word);
  return -1;
}

// Unlike the attribute of this name, it gives an empty string, not "(null)", when nothing follows.
std::string lexnext(const char* path) {
  LexnextSearch search;
  return search.in_list(top_view(), path ? path : "");
}

int attr_read(const char* name, const char* attribute, char* out) {
  const std::size_t name_length = std::strlen(name ? name : "");
  const std::size_t attribute_length = std::strlen(attribute ? attribute : "");
  // The 1 is for the '^' between the two parts. The length is checked before the joined text is
  // built.
  check_limit(static_cast<long>(name_length + attribute_length + 1), kMaxPathChars,
              "variable expression");
  const std::string joined = std::string(name ? name : "") + "^" + (attribute ? attribute : "");
  // The limit passed on is kMaxPathChars, so the caller's buffer must hold that many characters.
  return var_read_expand(joined.c_str(), out, kMaxPathChars);
}

}  // namespace vorn

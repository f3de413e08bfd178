// Renaming, thinning out and sorting the members of a view.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {

namespace {

// The result is always -1, so that an operation can record its message and fail in a single return
// statement.
int fail(const char* format, const char* argument = nullptr) {
  store_error(format, argument);
  return -1;
}

// The member-list head of a view, or null with the store message recorded.
VarNode* view_members(const char* view, const char* not_a_view_format) {
  VarNode* node = var_find(view);
  if (!node) return nullptr;
  if (!is_view(node)) {
    fail(not_a_view_format, view);
    return nullptr;
  }
  return node->members;
}

// A snapshot of the node pointers in list order. It stays valid during the sorts because they
// exchange what the nodes hold and leave the links between siblings alone.
std::vector<VarNode*> members_of(VarNode* head) {
  std::vector<VarNode*> list;
  for (VarNode* m = first_member(head); m; m = next_member(m)) list.push_back(m);
  return list;
}

// ---- sort comparisons ----------------------------------------------------

enum class SortKind { text, text_reverse, number, number_reverse };

// The match is exact. For any other word the result is empty, which both sorts turn into a message
// before they change anything.
std::optional<SortKind> sort_kind(const char* word) {
  if (std::strcmp(word, "sort") == 0) return SortKind::text;
  if (std::strcmp(word, "rsort") == 0) return SortKind::text_reverse;
  if (std::strcmp(word, "nsort") == 0) return SortKind::number;
  if (std::strcmp(word, "nrsort") == 0) return SortKind::number_reverse;
  return std::nullopt;
}

// The value of the leading decimal number of a text (sign, digits, a
// fraction, an exponent); 0 when the text does not begin with one.
double leading_number(const char* text) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  // Steps p past a run of digits and tells whether there was one, so "5." and ".5" count as
  // numbers while a lone "." does not.
  auto digits = [&p] {
    const char* from = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    return p > from;
  };
  bool whole = digits();
  bool fraction = false;
  if (*p == '.') {
    ++p;
    fraction = digits();
  }
  if (!whole && !fraction) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* mark = p++;
    if (*p == '+' || *p == '-') ++p;
    // A mark with no digits after it is no exponent: for "12e+x" p goes back to the e and only
    // "12" is converted.
    if (!digits()) p = mark;
  }
  // Only the scanned part is converted. Given the whole text, strtod would also accept forms such
  // as "0x1F" or "inf", which count as 0 here.
  return std::strtod(std::string(start, p).c_str(), nullptr);
}

int compare_values(SortKind kind, const char* a, const char* b) {
  switch (kind) {
    case SortKind::text: return std::strcmp(a, b);
    case SortKind::text_reverse: return std::strcmp(b, a);
    default: break;
  }
  double x = leading_number(a), y = leading_number(b);
  if (kind == SortKind::number_reverse) std::swap(x, y);
  // Equal numbers must give 0: the sorts repeat until a pass exchanges nothing, and equal members
  // that kept changing places would never let them end.
  return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- key members ---------------------------------------------------------

// Finds the key below a member (the key normalised, components separated
// by the separator), recording the messages a find would record.
const VarNode* key_node(const std::string& view, const VarNode* member, const std::string& key) {
  const char sep = g_options.path_sep;
  const VarNode* node = member;
  size_t from = 0;
  while (true) {
    size_t end = key.find(sep, from);
    std::string component = key.substr(from, end == std::string::npos ? end : end - from);
    // Tested for every component, beginning with the member itself. With ':' as separator, the key
    // "a:b" needs the member to be a view holding "a", and "a" to be a view holding "b".
    if (!is_view(node)) {
      fail("Variable '%s' not subscripted", node->name.c_str());
      return nullptr;
    }
    const VarNode* found = nullptr;
    for (const VarNode* m = first_member(node->members); m && !found; m = next_member(m))
      if (m->name.has_value() && component == m->name.c_str()) found = m;
    if (!found) {
      std::string path = view + sep + member->name.c_str() + sep + key;
      fail("No such variable '%s'", path.c_str());
      return nullptr;
    }
    if (end == std::string::npos) return found;
    node = found;
    from = end + 1;
  }
}

// Key values by position, looked up when first needed, moving with the
// subtrees they belong to.
class KeyColumn {
 public:
  // The vector is kept by reference, so it must outlive the column and keep its size and order.
  KeyColumn(std::string view, std::string key, const std::vector<VarNode*>& members)
      : view_(std::move(view)), key_(std::move(key)), members_(members),
        keys_(members.size()) {}

  const std::string* at(size_t i) {
    // Each key is walked to once and its text copied, so later passes compare without searching. A
    // failed lookup is not remembered.
    if (!keys_[i]) {
      const VarNode* node = key_node(view_, members_[i], key_);
      if (!node) return nullptr;
      keys_[i] = node->value.c_str();
    }
    return &*keys_[i];
  }
  // Must accompany every exchange of two member lists, since a cached key belongs to the list it
  // was read from and not to the node at that position.
  void exchange(size_t i, size_t j) { std::swap(keys_[i], keys_[j]); }

 private:
  std::string view_;
  std::string key_;
  const std::vector<VarNode*>& members_;
  std::vector<std::optional<std::string>> keys_;
};

}  // namespace

int view_renumber(const char* view) {
  VarNode* head = view_members(view, "Variable '%s' is not a view");
  if (!head) return -1;
  int number = 1;
  for (VarNode* m = first_member(head); m; m = next_member(m))
    node_set_name(m, std::to_string(number++).c_str());
  // Cached paths still spell the old names.
  path_cache_clear();
  return 0;
}

// Takes a view path whose last component is the wanted number, renames the members around that
// number and stores an empty value under it.
int view_insert_gap(const char* argument) {
  const std::string text = argument;
  const size_t split = text.rfind(g_options.path_sep);
  const std::string view = split == std::string::npos ? text : text.substr(0, split);
  int32_t gap = 0;
  if (split != std::string::npos) read_long(text.c_str() + split + 1, gap);
  // Without a separator gap is still 0, so a bare view name is refused here before anything is
  // renamed.
  if (gap <= 0) return fail("Illegal variable subscript");
  VarNode* node = var_find(view.c_str());
  if (!node) return -1;
  if (!is_view(node)) return fail("Variable is not a view");
  int32_t number = 1;
  for (VarNode* m = first_member(node->members); m; m = next_member(m)) {
    // For gap 3 and five members the names become 1, 2, 4, 5, 6, which leaves 3 free.
    if (number == gap) ++number;
    node_set_name(m, std::to_string(number++).c_str());
  }
  path_cache_clear();
  // A gap beyond the end becomes the next free number: with five members and gap 9, number ends at
  // 6 and the new member is 6.
  if (gap > number) gap = number;
  std::string path = view + g_options.path_sep + std::to_string(gap);
  return var_store(path.c_str(), "");
}

int view_unique(const char* view) {
  VarNode* head = view_members(view, "Variable '%s' is not a view");
  if (!head) return -1;
  std::string previous;
  for (VarNode* m = first_member(head); m;) {
    // Taken before the node may be released, as its link cannot be read afterwards.
    VarNode* next = next_member(m);
    std::string value = m->value.c_str();
    // Only neighbours are compared: a, a, b becomes a, b, but a, b, a keeps all three. Sorting
    // first brings equal values together.
    if (value == previous) {
      member_unlink(m);
      node_release(m);
    }
    previous = std::move(value);
    m = next;
  }
  // Must come before view_renumber, which looks the view up again: cache entries could still point
  // at released nodes.
  path_cache_clear();
  return view_renumber(view);
}

int view_sort_values(const char* view, const char* sort_word) {
  VarNode* head = view_members(view, "Variable '%s' is not a view");
  if (!head) return -1;
  const std::optional<SortKind> kind = sort_kind(sort_word);
  if (!kind) return fail("Unknown sort option '%s'", sort_word);
  std::vector<VarNode*> members = members_of(head);
  const size_t n = members.size();
  if (n < 1) return 0;
  // A shell sort that repeats its passes at each distance until nothing moves. Five members use
  // distances 2 and 1; the last clean pass at 1 proves the order. A single member skips the loop
  // and is just renumbered.
  for (size_t gap = n / 2; gap > 0; gap /= 2) {
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      for (size_t i = 0; i + gap < n; ++i) {
        VarNode* a = members[i];
        VarNode* b = members[i + gap];
        if (compare_values(*kind, a->value.c_str(), b->value.c_str()) > 0) {
          // Only the values change places; names and member lists stay with their nodes.
          a->value.swap(b->value);
          exchanged = true;
        }
      }
    }
  }
  return view_renumber(view);
}

int view_sort_by_key(const char* view, const char* sort_word, const char* key_name) {
  VarNode* head = view_members(view, "Variable '%s' is not a view");
  if (!head) return -1;
  const std::optional<SortKind> kind = sort_kind(sort_word);
  if (!kind) return fail("Unknown sort option '%s'", sort_word);
  char key[kMaxPathChars + 1] = {};
  // key_node compares names exactly, so the key has to be in the normalised form first.
  if (path_normalize(without_var_prefix(key_name), key) != 0) return -1;
  std::vector<VarNode*> members = members_of(head);
  KeyColumn keys(without_var_prefix(view), key, members);
  // Exchanges neighbours only, so members with equal keys keep their relative order. Keys c, a, b
  // become a, b, c in the first pass, and a second pass without exchanges ends the loop.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (size_t i = 0; i + 1 < members.size(); ++i) {
      const std::string* a = keys.at(i);
      const std::string* b = a ? keys.at(i + 1) : nullptr;
      // Exchanges made before a key proved missing stay in place, and the view is not renumbered.
      // With fewer than two members no key is looked up, so none can be reported missing.
      if (!a || !b) {
        path_cache_clear();
        return -1;
      }
      if (compare_values(*kind, a->c_str(), b->c_str()) > 0) {
        // The whole subtree moves by swapping list heads, whatever its size. The cached keys must
        // follow, and cached paths through either member now lead to the wrong nodes.
        std::swap(members[i]->members, members[i + 1]->members);
        keys.exchange(i, i + 1);
        path_cache_clear();
        exchanged = true;
      }
    }
  }
  path_cache_clear();
  return view_renumber(view);
}

}  // namespace vorn

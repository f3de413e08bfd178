// Internal: walking member lists in member order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/vars/store.h"

namespace vorn {

// A name prepared for the member order: whether it is numeric and its value
// as an unsigned 32-bit number.
struct NameKey {
  std::string_view text;
  bool numeric = false;
  uint32_t value = 0;
  explicit NameKey(std::string_view name);
};

// The member order (-1, 0, 1).
inline int compare_keys(const NameKey& a, const NameKey& b) {
  const bool a_empty = a.text.empty();
  const bool b_empty = b.text.empty();
  if (a_empty || b_empty) return a_empty == b_empty ? 0 : (a_empty ? -1 : 1);
  if (a.numeric && b.numeric) return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
  if (a.numeric != b.numeric) return a.numeric ? -1 : 1;
  const int c = a.text.compare(b.text);  // char_traits<char> compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
int compare_names(std::string_view a, std::string_view b);

// The path without what path_normalize skips first (one prefix or
// separator, then one more separator).
const char* path_stripped(const char* path);
// path_normalize that also tells whether an indirect component was read.
int path_normalize(const char* path, char* out, bool& indirect);

// Splits the first component off `rest` (and the separator after it).
std::string_view take_component(std::string_view& rest);

// The member named exactly `name` in the list `head`, walking from `from`
// (the head or a member sorting before the name); null when absent.
VarNode* walk_find(VarNode* head, VarNode* from, std::string_view name);
// The same, creating the member at its member-order position when absent.
VarNode* walk_store(VarNode* head, VarNode* from, std::string_view name);

// The last component's node of a store takes a plain value: it is no view
// any more (its members are released).
void set_plain_value(VarNode* node, const char* text, std::size_t length);

// var_find that also gives the head of the list holding the node.
VarNode* find_with_head(const char* path, VarNode** list_head);

// Copies a text into an output buffer of `limit` bytes (cut to fit).
void copy_out(char* out, int limit, const char* text);

}  // namespace vorn

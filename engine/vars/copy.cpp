// Copying a variable or a whole view (set $t < $s).
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {

namespace {

constexpr int kCopyReadLimit = kMaxValueChars + 1;

// True when `inner` is `outer` followed by the separator and more.
bool lies_inside(const std::string& inner, const std::string& outer) {
  return inner.size() > outer.size() + 1 && inner.compare(0, outer.size(), outer) == 0 &&
         inner[outer.size()] == g_options.path_sep;
}

int fail(const char* format, const char* argument = nullptr) {
  store_error(format, argument);
  return -1;
}

// Appends copies of the members of `from` (a list head) to the list `to`,
// nested lists included. Iterative, so that any depth of nesting is safe.
// Stops at the first recorded store message.
void copy_members(const VarNode* from, VarNode* to) {
  std::vector<std::pair<const VarNode*, VarNode*>> pending{{from, to}};
  while (!pending.empty() && store_message_count() == 0) {
    auto [source_head, target_head] = pending.back();
    pending.pop_back();
    for (const VarNode* m = first_member(source_head); m && store_message_count() == 0;
         m = next_member(m)) {
      VarNode* copy = node_new(m->name.c_str());
      member_append(target_head, copy);
      if (m->value.has_value()) node_set_value(copy, m->value.get());
      if (is_view(m)) pending.emplace_back(m->members, node_make_view(copy));
    }
  }
}

}  // namespace

int var_copy(const char* target_name, const char* source_name) {
  store_clear_count();
  const std::string target = without_var_prefix(target_name);
  const std::string source = without_var_prefix(source_name);
  if (store_low_memory()) return fail("Memory limit exceeded");
  if (target.compare(0, 3, "sys") == 0 || source.compare(0, 3, "sys") == 0)
    return fail("Improper use of 'sys' reserved view");
  if (target == source) return fail("Source and target views are the same");
  if (lies_inside(target, source) || lies_inside(source, target))
    return fail("View '%s' would be clobbered", source.c_str());
  char value[kCopyReadLimit + 1] = {};
  if (var_read(source.c_str(), value, kCopyReadLimit) != 0) {
    store_clear_count();
    return fail("No such variable '%s'", source.c_str());
  }
  var_delete(target.c_str());
  store_clear_count();
  if (std::strcmp(value, kViewValue) != 0) return var_store(target.c_str(), value);

  if (var_store(target.c_str(), kViewValue) != 0) return -1;
  VarNode* target_node = var_find(target.c_str());
  if (!target_node) return -1;
  const VarNode* source_node = var_find(source.c_str());
  if (!source_node) {
    store_clear_count();
    return fail("Source view was clobbered");
  }
  if (!is_view(source_node)) return fail("Source view has no members");
  VarNode* target_head = is_view(target_node) ? target_node->members : node_make_view(target_node);
  copy_members(source_node->members, target_head);
  path_cache_clear();
  return store_message_count() == 0 ? 0 : -1;
}

}  // namespace vorn

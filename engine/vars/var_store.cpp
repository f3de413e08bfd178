// Storing, finding, reading and deleting variables, and the current view.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/vars/memory.h"
#include "engine/vars/path_cache.h"
#include "engine/vars/path_memo.h"
#include "engine/vars/store.h"
#include "engine/vars/tree.h"
#include "engine/vars/walk.h"

namespace vorn {

namespace {

using path_cache::WalkStart;

// The part of the normalised path up to the end of the component that
// `rest` follows.
std::string_view path_through(std::string_view path, std::string_view rest) {
  // rest must be a tail of path. The extra 1 is the separator before it: with path a.b.c and rest
  // c, 5 - 1 - 1 = 3 leaves a.b.
  if (rest.empty()) return path;
  return path.substr(0, path.size() - rest.size() - 1);
}

std::string strip_leading_prefixes(std::string_view text) {
  while (!text.empty() && text.front() == g_options.var_prefix) text.remove_prefix(1);
  return std::string(text);
}

// The caller must have found a ^ in the path, as var_read does, since strchr's result is taken as
// it is. out is filled with the null text first, so an early return leaves it readable.
int read_attribute(const char* path, char* out, int limit) {
  copy_out(out, limit, kNullText);
  const char* caret = std::strchr(path, '^');
  const std::string variable(path, static_cast<std::size_t>(caret - path));
  const std::string attribute = std::string(1, g_options.var_prefix) + (caret + 1);
  char norm_variable[kMaxPathChars + 1];
  char norm_attribute[kMaxPathChars + 1];
  if (path_normalize(variable.c_str(), norm_variable) != 0) return -1;
  if (path_normalize(attribute.c_str(), norm_attribute) != 0) return -1;
  attribute_eval(norm_variable, norm_attribute, out, limit);
  if (limit > 0 && out[0] == 0) copy_out(out, limit, kNullText);
  return 0;
}

}  // namespace

// A view that gets a plain value loses its members, and with the pointer cleared is_view is false
// again. var_free_list also empties the path cache, so callers add their cache entry after this
// call; text must not lie inside the released members.
void set_plain_value(VarNode* node, const char* text, std::size_t length) {
  if (node->members) {
    var_free_list(node->members);
    node->members = nullptr;
  }
  node->value.assign(text, length);
}

namespace {

// Tells whether the path cache would let a walk begin at the last component, so that the earlier
// steps need no replay. With a single step the answer makes no difference, as both starts are step
// 0.
bool walk_starts_at_last(const path_memo::Resolution& known) {
  return known.steps > 1 &&
         path_cache::starts_at_last(known.normalised(), known.step[known.steps - 1].slot);
}

}  // namespace

void path_memo::add_resolved(const path_memo::Resolution& known) {
  for (int k = walk_starts_at_last(known) ? known.steps - 1 : 0; k < known.steps; ++k)
    path_cache::add(known.path_through(k), known.step[k].node, known.step[k].head,
                    known.step[k].slot);
}

// var_store along a remembered path: the same checks, cache entries and
// result as the walk, without walking.
int path_memo::store_resolved(const path_memo::Resolution& known, const char* text,
                              std::size_t length) {
  for (int k = walk_starts_at_last(known) ? known.steps - 1 : 0; k < known.steps; ++k) {
    if (store_low_memory()) return -1;
    const path_memo::Resolution::Step& s = known.step[k];
    if (k + 1 == known.steps) {
      set_plain_value(s.node, text, length);
      path_cache::add(known.normalised(), s.node, s.head, s.slot);
      return 0;
    }
    path_cache::add(known.path_through(k), s.node, s.head, s.slot);
    node_make_view(s.node);
  }
  return 0;
}

int store_sys_value(const char* name, const std::string& value) {
  std::string path = std::string("sys") + g_options.path_sep + name;
  return var_store(path.c_str(), value.c_str());
}

int var_store(const char* path, const char* value) {
  if (store_low_memory()) {
    store_error("Memory limit exceeded", nullptr);
    return -1;
  }
  if (!value) {
    store_error("Null value", nullptr);
    return -1;
  }
  // Values are cut to 100 characters, on a copy: the caller's text stays,
  // and may even be a value that this store releases.
  char text[kMaxValueChars + 1];
  const std::size_t length = strnlen(value, kMaxValueChars);
  std::memcpy(text, value, length);
  text[length] = 0;

  const path_memo::Key key(path);
  const path_memo::Resolution* known = path_memo::find(key);
  char norm[kMaxPathChars + 1];
  bool indirect = false;
  if (!known && path_normalize(path, norm, indirect) != 0) return -1;
  const char* normalised = known ? known->path : norm;
  if (std::strcmp(normalised, "sys") == 0) {
    store_error("Improper use of 'sys' reserved view", nullptr);
    return -1;
  }
  if (hook_installed(kHookVarStore)) {
    HookArgs hook;
    hook.text1 = normalised;
    hook.text2 = text;
    // A hook that returns 0 has taken over the store: the caller sees success and the tree is left
    // as it was.
    if (call_hook(kHookVarStore, hook) == 0) return 0;
  }
  if (known) return path_memo::store_resolved(*known, text, length);

  const std::string_view full(norm);
  path_memo::Recorder walk(full);
  auto [head, from, rest] = path_cache::choose_start(full);
  while (true) {
    if (store_low_memory()) return -1;
    const std::string_view component = take_component(rest);
    VarNode* node = walk_store(head, from, component);
    walk.step(path_through(full, rest), node, head);
    if (rest.empty()) {
      set_plain_value(node, text, length);
      path_cache::add(full, node, head);
      // An indirect path or an incomplete walk is not remembered, so its next use is normalised
      // and walked again.
      if (!indirect && walk.complete()) path_memo::remember(key, walk.resolution());
      return 0;
    }
    path_cache::add(path_through(full, rest), node, head);
    // A plain variable on the way becomes a view here: storing a.b turns a into a view, and its
    // old value gives way to (view).
    head = node_make_view(node);
    from = head;
  }
}

VarNode* var_find(const char* path) { return find_with_head(path, nullptr); }

// list_head, when given, receives the head of the list holding the node, which spares var_delete
// the way back to it; on failure it is not set.
VarNode* find_with_head(const char* path, VarNode** list_head) {
  const char* given = path ? path : "";
  if (*given == g_options.var_prefix) ++given;
  const path_memo::Key key(given);
  if (const path_memo::Resolution* known = path_memo::find(key)) {
    // A remembered path skips the walk but must leave the same path cache entries behind as the
    // walk would.
    path_memo::add_resolved(*known);
    if (list_head) *list_head = known->head();
    return known->node();
  }
  char norm[kMaxPathChars + 1];
  bool indirect = false;
  if (path_normalize(given, norm, indirect) != 0) return nullptr;

  const std::string_view full(norm);
  path_memo::Recorder walk(full);
  auto [head, from, rest] = path_cache::choose_start(full);
  while (true) {
    const std::string_view component = take_component(rest);
    VarNode* node = walk_find(head, from, component);
    if (!node) {
      store_error("No such variable '%s'", given);
      return nullptr;
    }
    walk.step(path_through(full, rest), node, head);
    if (rest.empty()) {
      path_cache::add(full, node, head);
      if (!indirect && walk.complete()) path_memo::remember(key, walk.resolution());
      if (list_head) *list_head = head;
      return node;
    }
    if (!node->members) {
      store_error("Variable '%s' not subscripted", strip_leading_prefixes(component).c_str());
      return nullptr;
    }
    path_cache::add(path_through(full, rest), node, head);
    head = node->members;
    from = head;
  }
}

int var_read(const char* path, char* out, int limit) {
  const char* given = path ? path : "";
  if (std::strchr(given, '^')) return read_attribute(given, out, limit);
  VarNode* node = var_find(given);
  if (!node) {
    copy_out(out, limit, kNullText);
    return -1;
  }
  if (!node->value.has_value()) {
    copy_out(out, limit, kNullText);
    return 0;
  }
  // The terminator needs a byte, so limit 100 takes values up to 99 characters; a longer one fails
  // instead of being cut.
  if (node->value.size() >= static_cast<std::size_t>(limit)) {
    store_error("Variable '%s' value too big", given);
    copy_out(out, limit, kNullText);
    return -1;
  }
  copy_out(out, limit, node->value.c_str());
  return 0;
}

int var_read_expand(const char* name, char* out, int limit) {
  const char* given = name ? name : "";
  if (*given == g_options.var_prefix) ++given;
  if (hook_installed(kHookVarLookup)) {
    HookArgs hook;
    hook.text1 = given;
    hook.buffer = out;
    hook.count = limit;
    if (call_hook(kHookVarLookup, hook) == 0) return 0;
  }

  // The environment is tried after any failure of var_read, a value too big included. Without an
  // entry there, out keeps the null text that var_read left.
  if (var_read(given, out, limit) != 0) {
    const char* environment = std::getenv(given);
    if (!environment) return -1;
    copy_out(out, limit, environment);
    return 0;
  }
  if (word_equal(out, kViewValue)) {
    std::string shown = std::string(kViewValue) + " " + g_options.var_prefix + given;
    copy_out(out, limit, shown.c_str());
  }
  return 0;
}

int var_delete(const char* path) {
  const char* p = path ? path : "";
  if (std::strcmp(p, "sys") == 0) {
    member_list_clear(sys_view());
  } else {
    if (*p == g_options.var_prefix || *p == g_options.path_sep) ++p;
    if (*p == g_options.path_sep) ++p;
    path_cache_clear();
    VarNode* head = nullptr;
    if (VarNode* node = find_with_head(p, &head)) {
      // Unlinking also empties the path cache, to which the lookup has just added this node, so no
      // entry outlives the release.
      member_unlink_from(head, node);
      node_release(node);
    }
  }
  // Deleting a missing variable counts as success, so the error that the lookup recorded is taken
  // out of the count.
  store_clear_count();
  return 0;
}

int view_clear() {
  VarNode* head = current_view();
  VarNode* node = first_member(head);
  while (node) {
    VarNode* after = node->next;
    if (std::strcmp(node->name.c_str(), "arg") != 0) {
      member_unlink_from(head, node);
      node_release(node);
    }
    node = after;
  }
  path_cache_clear();
  return 0;
}

int view_enter(const char* path) {
  std::string text = path ? path : "";
  if (!text.empty() && (text[0] == '\'' || text[0] == '"')) {
    // The closing quote is optional and goes first, while text[0] still holds the quote to compare
    // with; a lone quote leaves an empty path.
    if (text.size() > 1 && text.back() == text[0]) text.pop_back();
    text.erase(0, 1);
  }
  const char prefix = g_options.var_prefix;
  const char sep = g_options.path_sep;
  if (text.size() == 2 && text[0] == prefix && text[1] == sep) {
    tree::set_current(top_view());
    return 0;
  }
  std::string_view rest(text);
  if (!rest.empty() && rest[0] == sep) {
    // A leading separator makes the path start at the top view, so that becomes current before the
    // rest is looked up, and it stays current when the rest fails.
    tree::set_current(top_view());
    rest.remove_prefix(1);
    if (rest.empty() || rest[0] == ' ') {
      path_cache_clear();
      return 0;
    }
  } else if (rest.size() >= 5 && rest.substr(1, 3) == "sys" && rest[4] == sep) {
    store_error("Improper use of 'sys' reserved view", nullptr);
    return -1;
  }
  const std::string target(rest);
  VarNode* node = var_find(target.c_str());
  if (!node) {
    // The missing variable is no error here, as it is created next; its message must not remain.
    store_clear_message();
    if (var_store(target.c_str(), kViewValue) != 0) return -1;
    node = var_find(target.c_str());
    // The second lookup can fail although var_store returned 0, since a store hook may have kept
    // the value out of the tree.
    if (!node) return -1;
  }
  VarNode* head = node_make_view(node);
  tree::set_current(head);
  // set_current empties the cache when the view changes; this clears it also when the same view is
  // entered again.
  path_cache_clear();
  return 0;
}

void store_init() {
  // The old arguments and tree are released before the message and the memory state are reset, so
  // nothing recorded during the release carries over.
  tree::release_saved_args();
  tree::reset();
  path_cache_clear();
  store_clear_message();
  memory::reset();
}

}  // namespace vorn

// The argument stack: the `arg` variables of suspended call levels.
#include <cstring>
#include <vector>

#include "engine/frame/limits.h"
#include "engine/vars/store.h"
#include "engine/vars/tree.h"
#include "engine/vars/walk.h"

namespace vorn {

namespace {

constexpr const char* kArgName = "arg";

// One entry per suspended call level; null when the caller had no `arg`.
std::vector<VarNode*> g_saved_args;

VarNode* current_arg() {
  VarNode* head = current_view();
  return walk_find(head, head, kArgName);
}

void delete_current_arg() {
  if (VarNode* node = current_arg()) {
    member_unlink_from(current_view(), node);
    node_release(node);
  }
}

}  // namespace

int args_save() {
  if (g_saved_args.size() >= static_cast<std::size_t>(kArgStackDepth)) return -1;
  VarNode* node = current_arg();
  g_saved_args.push_back(node);
  if (node) member_unlink_from(current_view(), node);  // empties the path cache
  return 0;
}

int args_restore() {
  if (g_saved_args.empty()) return 0;
  VarNode* saved = g_saved_args.back();
  g_saved_args.pop_back();
  delete_current_arg();
  if (saved) {
    member_insert_ordered(current_view(), saved);
    path_cache_clear();
  }
  return 0;
}

int args_unwind(int level) {
  if (level < 0) level = 0;
  const std::size_t keep = static_cast<std::size_t>(level);
  if (g_saved_args.size() <= keep) return 0;
  while (g_saved_args.size() > keep + 1) {
    node_release(g_saved_args.back());
    g_saved_args.pop_back();
  }
  return args_restore();
}

int args_count() { return static_cast<int>(g_saved_args.size()); }

namespace tree {

void release_saved_args() {
  for (VarNode* node : g_saved_args) node_release(node);
  g_saved_args.clear();
}

}  // namespace tree

}  // namespace vorn

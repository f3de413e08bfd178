// Internal: where a walk through the tree starts, and the path cache that
// lets it start near the member sought.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/vars/store.h"

namespace vorn::path_cache {

struct WalkStart {
  VarNode* head;          // head of the member list the walk starts in
  VarNode* node;          // that head, or a member at or before the one sought
  std::string_view rest;  // the components still to walk
};

// Chooses the start for a normalised path.
WalkStart choose_start(std::string_view path);
// Records the node reached by a normalised path (nothing for sys paths or
// while memory is low).
// `head` is the head of the list that holds the node.
void add(std::string_view path, VarNode* node, VarNode* head);

// Where a path stands in the cache, remembered with the cache's paths as
// they were then (their layout).
struct Slot {
  int entry = -1;
  uint64_t layout = 0;
};
// add() that goes straight to the remembered slot while the cache's paths
// are unchanged, and remembers where the path went.
void add(std::string_view path, VarNode* node, VarNode* head, Slot& slot);
// True when a walk for the normalised path starts in the list of its last
// component (an entry holds the path or a member before it), so that it
// passes that component's node only; `slot` is where the path stood.
bool starts_at_last(std::string_view path, const Slot& slot);
// starts_at_last (without a slot) and, when it holds, add(), with the path
// looked up once; nothing changes when it does not hold.
bool add_if_starts_at_last(std::string_view path, VarNode* node, VarNode* head);

}  // namespace vorn::path_cache

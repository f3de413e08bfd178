// Internal: what normalised paths led to. A path met again is neither
// normalised nor walked again while the tree's links stay as they were:
// every operation that removes, renames or moves a node, or changes the
// current view, empties the path cache and with it this memo. Adding a node
// cannot change where a remembered path leads, as names are unique in a
// member list. Paths with indirect components are not remembered.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/vars/path_cache.h"
#include "engine/vars/store.h"

namespace vorn::path_memo {

inline constexpr int kMaxSteps = 8;

// The normalised path and, for each component, the node it reached, the
// head of the list holding that node, and the length of the normalised path
// up to and including the component.
struct Resolution {
  char path[kMaxPathChars + 1];
  uint8_t length = 0;
  uint8_t steps = 0;
  struct Step {
    uint8_t through;
    VarNode* node;
    VarNode* head;
    // Where the path through this component stands in the path cache.
    mutable path_cache::Slot slot;
  } step[kMaxSteps];

  std::string_view normalised() const { return {path, length}; }
  std::string_view path_through(int k) const { return {path, step[k].through}; }
  VarNode* node() const { return step[steps - 1].node; }
  VarNode* head() const { return step[steps - 1].head; }
};

// A path as path_normalize takes it (with its prefix, if any).
class Key {
 public:
  explicit Key(const char* path);
  bool usable() const { return usable_; }
  std::string_view text() const { return text_; }
  uint32_t hash() const { return hash_; }

 private:
  std::string_view text_;
  uint32_t hash_ = 2166136261u;
  bool usable_ = false;
};

// The remembered resolution, or null.
const Resolution* find(const Key& key);
// Remembers a resolution made since the memo was last emptied.
void remember(const Key& key, const Resolution& resolution);
// Forgets everything (the path cache is emptied with it).
void forget();
// Changes whenever everything is forgotten: nodes reached while it stays
// the same are still reached by the same paths.
uint64_t generation();

// The path-cache entries a walk along the resolution adds: the path alone
// when the walk starts in its last list, else every component's path.
void add_resolved(const Resolution& known);
// Stores along a resolution as var_store does along its walk: the same
// checks, path-cache entries and result (var_store.cpp).
int store_resolved(const Resolution& known, const char* text, size_t length);

// Collects the steps of a walk as it goes.
class Recorder {
 public:
  explicit Recorder(std::string_view normalised);
  void step(std::string_view through, VarNode* node, VarNode* head);
  // False when the walk had too many steps to be remembered.
  bool complete() const { return complete_; }
  const Resolution& resolution() const { return resolution_; }

 private:
  Resolution resolution_;
  bool complete_ = true;
};

}  // namespace vorn::path_memo

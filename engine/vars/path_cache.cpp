// The ten-entry path cache: normalised relative paths and the nodes they
// led to, filled in order and then replaced round-robin.
#include "engine/vars/path_cache.h"

#include <array>
#include <string>

#include "engine/frame/options.h"
#include "engine/vars/memory.h"
#include "engine/vars/walk.h"

namespace vorn {

namespace {

constexpr std::size_t kNoCut = std::string::npos;

// A path split at its last separator, with its last component prepared for
// the member order.
struct SplitPath {
  std::string_view parent;  // "" for a single component
  bool nested = false;      // there is a separator
  NameKey last;

  explicit SplitPath(std::string_view path)
      : SplitPath(path, path.rfind(g_options.path_sep)) {}

 private:
  SplitPath(std::string_view path, std::size_t cut)
      : parent(cut == kNoCut ? std::string_view() : path.substr(0, cut)),
        nested(cut != kNoCut),
        last(cut == kNoCut ? path : path.substr(cut + 1)) {}
};

struct CacheEntry {
  std::string path;
  VarNode* node = nullptr;
  VarNode* head = nullptr;  // the list that holds the node
};

struct PathCache {
  std::array<CacheEntry, kPathCacheEntries> entries;
  int used = 0;
  int next_replace = 0;  // round-robin index once all entries are used
};
PathCache g_cache;

bool is_sys_path(std::string_view path) {
  return path.size() >= 4 && path.substr(0, 3) == "sys" && path[3] == g_options.path_sep;
}

void set_entry_path(CacheEntry& entry, std::string_view path) {
  if (!entry.path.empty()) memory::near_give(entry.path.size() + 1);
  memory::check_before_alloc();
  entry.path.assign(path);
  memory::near_take(entry.path.size() + 1);
}

// The entry whose path has the same parent as `path` and whose last
// component sorts last among those sorting strictly before path's last one.
const CacheEntry* best_neighbour(std::string_view path) {
  const SplitPath sought(path);
  const CacheEntry* best = nullptr;
  std::string_view best_last;
  for (int i = 0; i < g_cache.used; ++i) {
    const CacheEntry& entry = g_cache.entries[i];
    const SplitPath candidate(entry.path);
    if (candidate.nested != sought.nested || candidate.parent != sought.parent) continue;
    if (compare_keys(candidate.last, sought.last) >= 0) continue;
    if (best && compare_keys(candidate.last, NameKey(best_last)) <= 0) continue;
    best = &entry;
    best_last = candidate.last.text;
  }
  return best;
}

std::string_view last_component(std::string_view path) {
  const std::size_t cut = path.rfind(g_options.path_sep);
  return cut == kNoCut ? path : path.substr(cut + 1);
}

}  // namespace

namespace path_cache {

WalkStart choose_start(std::string_view path) {
  if (is_sys_path(path)) return {sys_view(), sys_view(), path.substr(4)};
  for (int i = 0; i < g_cache.used; ++i) {
    const CacheEntry& entry = g_cache.entries[i];
    if (entry.path == path) return {entry.head, entry.node, last_component(path)};
  }
  if (const CacheEntry* near = best_neighbour(path))
    return {near->head, near->node, last_component(path)};
  return {current_view(), current_view(), path};
}

void add(std::string_view path, VarNode* node, VarNode* head) {
  if (store_low_memory() || is_sys_path(path)) return;
  for (int i = 0; i < g_cache.used; ++i) {
    CacheEntry& entry = g_cache.entries[i];
    if (entry.path == path) {
      entry.node = node;
      entry.head = head;
      return;
    }
  }
  CacheEntry* entry;
  if (g_cache.used < kPathCacheEntries) {
    entry = &g_cache.entries[g_cache.used++];
  } else {
    entry = &g_cache.entries[g_cache.next_replace];
    g_cache.next_replace = (g_cache.next_replace + 1) % kPathCacheEntries;
  }
  set_entry_path(*entry, path);
  entry->node = node;
  entry->head = head;
}

}  // namespace path_cache

void path_cache_clear() {
  if (g_cache.used == 0) return;
  for (int i = 0; i < g_cache.used; ++i) {
    CacheEntry& entry = g_cache.entries[i];
    memory::near_give(entry.path.size() + 1);
    entry.path.clear();
    entry.path.shrink_to_fit();
    entry.node = nullptr;
    entry.head = nullptr;
  }
  g_cache.used = 0;
  g_cache.next_replace = 0;
  memory::check_after_release();
}

int path_cache_count() { return g_cache.used; }

const char* path_cache_path(int entry) {
  return entry >= 0 && entry < g_cache.used ? g_cache.entries[entry].path.c_str() : "";
}

const VarNode* path_cache_node(int entry) {
  return entry >= 0 && entry < g_cache.used ? g_cache.entries[entry].node : nullptr;
}

}  // namespace vorn

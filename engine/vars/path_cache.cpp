// The ten-entry path cache: normalised relative paths and the nodes they
// led to, filled in order and then replaced round-robin.
#include "engine/vars/path_cache.h"

#include <array>
#include <string>

#include "engine/frame/options.h"
#include "engine/vars/memory.h"

namespace vorn {

namespace {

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

std::size_t last_separator(std::string_view path) { return path.rfind(g_options.path_sep); }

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
  const std::size_t cut = last_separator(path);
  const std::string_view parent = cut == std::string_view::npos ? "" : path.substr(0, cut);
  const std::string last(cut == std::string_view::npos ? path : path.substr(cut + 1));
  const CacheEntry* best = nullptr;
  for (int i = 0; i < g_cache.used; ++i) {
    const CacheEntry& entry = g_cache.entries[i];
    const std::size_t entry_cut = last_separator(entry.path);
    const std::string_view entry_path(entry.path);
    const std::string_view entry_parent =
        entry_cut == std::string_view::npos ? "" : entry_path.substr(0, entry_cut);
    if (entry_parent != parent || (entry_cut == std::string_view::npos) != (cut == std::string_view::npos))
      continue;
    const char* entry_last = entry.path.c_str() + (entry_cut == std::string_view::npos ? 0 : entry_cut + 1);
    if (name_compare(entry_last, last.c_str()) >= 0) continue;
    if (!best) {
      best = &entry;
      continue;
    }
    const std::size_t best_cut = last_separator(best->path);
    const char* best_last = best->path.c_str() + (best_cut == std::string::npos ? 0 : best_cut + 1);
    if (name_compare(entry_last, best_last) > 0) best = &entry;
  }
  return best;
}

std::string_view last_component(std::string_view path) {
  const std::size_t cut = last_separator(path);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

namespace path_cache {

WalkStart choose_start(std::string_view path) {
  if (is_sys_path(path))
    return {sys_view(), sys_view(), path.substr(4)};
  for (int i = 0; i < g_cache.used; ++i) {
    const CacheEntry& entry = g_cache.entries[i];
    if (entry.path == path) return {entry.head, entry.node, last_component(path)};
  }
  if (const CacheEntry* near = best_neighbour(path))
    return {near->head, near->node, last_component(path)};
  return {current_view(), current_view(), path};
}

void add(std::string_view path, VarNode* node, VarNode* head) {
  if (store_low_memory()) return;
  if (is_sys_path(path)) return;
  for (int i = 0; i < g_cache.used; ++i) {
    if (g_cache.entries[i].path == path) {
      g_cache.entries[i].node = node;
      g_cache.entries[i].head = head;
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

// The ten-entry path cache: normalised relative paths and the nodes they
// led to, filled in order and then replaced round-robin.
#include "engine/vars/path_cache.h"

#include <array>
#include <string>

#include "engine/frame/options.h"
#include "engine/vars/memory.h"
#include "engine/vars/path_memo.h"
#include "engine/vars/walk.h"

namespace vorn {

namespace {

// Shortens walks through the variable tree by remembering which node and list head a normalised
// path reached. choose_start looks for the path itself, then for a cached sibling sorting before
// it, and otherwise begins at the current view; sys paths begin at the sys view. The add functions
// fill the entries that these lookups read. Entries hold plain node pointers, so path_cache_clear
// must run whenever a node is unlinked, renamed or released or the current view changes. Path
// texts are counted against the near heap.
constexpr std::size_t kNoCut = std::string::npos;

uint32_t hash_of(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// A normalised path prepared for the cache's comparisons: split at its last
// separator, its last component prepared for the member order.
struct PathKey {
  // The hashes only speed up rejection; the lookups also compare the text before they accept an
  // entry.
  uint32_t hash = 0;
  uint32_t parent_hash = 0;
  std::size_t parent_length = 0;
  bool nested = false;  // there is a separator
  NameKey last{std::string_view()};

  PathKey() = default;
  explicit PathKey(std::string_view path) : hash(hash_of(path)) {
    // With '/' as separator, "a/bc" gives cut 1, parent_length 1 and last component "bc"; a plain
    // "bc" is not nested and is its own last component.
    const std::size_t cut = path.rfind(g_options.path_sep);
    nested = cut != kNoCut;
    parent_length = nested ? cut : 0;
    parent_hash = hash_of(path.substr(0, parent_length));
    last = NameKey(nested ? path.substr(cut + 1) : path);
  }
};

struct CacheEntry {
  std::string path;
  PathKey key;              // of path
  VarNode* node = nullptr;
  VarNode* head = nullptr;  // the list that holds the node
};

struct PathCache {
  std::array<CacheEntry, kPathCacheEntries> entries;
  int used = 0;
  int next_replace = 0;  // round-robin index once all entries are used
  // A Slot that carries the same number still points at the entry holding its path, so no lookup
  // is needed.
  uint64_t layout = 1;   // changes whenever an entry takes another path
};
PathCache g_cache;

bool is_sys_path(std::string_view path) {
  // The separator is required: "sys" alone is an ordinary path of the current view.
  return path.size() >= 4 && path.substr(0, 3) == "sys" && path[3] == g_options.path_sep;
}

void set_entry_path(CacheEntry& entry, std::string_view path) {
  ++g_cache.layout;
  // Gives back what the replaced path was counted for, before the reserve is checked for the new
  // one. The amount must match the near_take below and the near_give in path_cache_clear.
  if (!entry.path.empty()) memory::near_give(entry.path.size() + 1);
  memory::check_before_alloc();
  entry.path.assign(path);
  // Built from the entry's own copy, as the caller's text may be gone when the key is next
  // compared.
  entry.key = PathKey(entry.path);
  memory::near_take(entry.path.size() + 1);
}

CacheEntry* find_entry(std::string_view path, uint32_t hash) {
  for (int i = 0; i < g_cache.used; ++i) {
    CacheEntry& entry = g_cache.entries[i];
    if (entry.key.hash == hash && entry.path == path) return &entry;
  }
  return nullptr;
}

// The entry whose path has the same parent as `path` and whose last
// component sorts last among those sorting strictly before path's last one.
const CacheEntry* best_neighbour(std::string_view path, const PathKey& sought) {
  const std::string_view parent = path.substr(0, sought.parent_length);
  const CacheEntry* best = nullptr;
  for (int i = 0; i < g_cache.used; ++i) {
    const CacheEntry& entry = g_cache.entries[i];
    const PathKey& candidate = entry.key;
    if (candidate.nested != sought.nested || candidate.parent_hash != sought.parent_hash ||
        std::string_view(entry.path).substr(0, candidate.parent_length) != parent)
      continue;
    // Member lists are walked forwards, so a start at or after the sought name would be of no use
    // as a neighbour. If the order is a, c, d, f and the cache holds "x/a", "x/c" and "x/f", a
    // search for "x/d" starts at "x/c".
    if (compare_keys(candidate.last, sought.last) >= 0) continue;
    if (best && compare_keys(candidate.last, best->key.last) <= 0) continue;
    best = &entry;
  }
  return best;
}

// The entry a new path takes: the next unused one, then round-robin.
CacheEntry& new_entry(std::string_view path) {
  CacheEntry* entry;
  if (g_cache.used < kPathCacheEntries) {
    entry = &g_cache.entries[g_cache.used++];
  } else {
    entry = &g_cache.entries[g_cache.next_replace];
    g_cache.next_replace = (g_cache.next_replace + 1) % kPathCacheEntries;
  }
  set_entry_path(*entry, path);
  return *entry;
}

std::string_view last_component(std::string_view path) {
  const std::size_t cut = path.rfind(g_options.path_sep);
  return cut == kNoCut ? path : path.substr(cut + 1);
}

}  // namespace

namespace path_cache {

// The node returned may be the sought one itself, when the path is cached, or an earlier member of
// the same list; in both cases only the last component remains to be walked.
WalkStart choose_start(std::string_view path) {
  if (is_sys_path(path)) return {sys_view(), sys_view(), path.substr(4)};
  if (g_cache.used == 0) return {current_view(), current_view(), path};
  const PathKey sought(path);
  if (const CacheEntry* entry = find_entry(path, sought.hash))
    return {entry->head, entry->node, last_component(path)};
  if (const CacheEntry* near = best_neighbour(path, sought))
    return {near->head, near->node, last_component(path)};
  return {current_view(), current_view(), path};
}

bool starts_at_last(std::string_view path, const Slot& slot) {
  if (slot.entry >= 0 && slot.layout == g_cache.layout) return true;
  if (g_cache.used == 0 || is_sys_path(path)) return false;
  const PathKey sought(path);
  return find_entry(path, sought.hash) || best_neighbour(path, sought);
}

void add(std::string_view path, VarNode* node, VarNode* head) {
  Slot unused;
  add(path, node, head, unused);
}

void add(std::string_view path, VarNode* node, VarNode* head, Slot& slot) {
  if (store_low_memory()) return;
  // The slot's entry already holds this path, so only the pointers are refreshed and no memory is
  // counted.
  if (slot.entry >= 0 && slot.layout == g_cache.layout) {
    CacheEntry& entry = g_cache.entries[static_cast<size_t>(slot.entry)];
    entry.node = node;
    entry.head = head;
    return;
  }
  if (is_sys_path(path)) return;
  CacheEntry* entry = find_entry(path, hash_of(path));
  if (!entry) entry = &new_entry(path);
  entry->node = node;
  entry->head = head;
  // The layout is read after new_entry, which raises it; an earlier reading would make the slot
  // stale at once.
  slot = {static_cast<int>(entry - g_cache.entries.data()), g_cache.layout};
}

bool add_if_starts_at_last(std::string_view path, VarNode* node, VarNode* head) {
  if (g_cache.used == 0 || is_sys_path(path)) return false;
  const PathKey sought(path);
  CacheEntry* entry = find_entry(path, sought.hash);
  if (!entry && !best_neighbour(path, sought)) return false;
  // Still true, because the answer concerns where the walk starts; low memory only keeps the entry
  // from being written.
  if (store_low_memory()) return true;
  if (!entry) entry = &new_entry(path);
  entry->node = node;
  entry->head = head;
  return true;
}

}  // namespace path_cache

void path_cache_clear() {
  // Comes before the early return, as the memo can hold paths while the cache is empty.
  path_memo::forget();
  if (g_cache.used == 0) return;
  // Invalidates every remembered Slot, since its entry is about to lose its path.
  ++g_cache.layout;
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
  // The pointer refers to the entry's own string and holds only until that entry is replaced or
  // cleared.
  return entry >= 0 && entry < g_cache.used ? g_cache.entries[entry].path.c_str() : "";
}

const VarNode* path_cache_node(int entry) {
  return entry >= 0 && entry < g_cache.used ? g_cache.entries[entry].node : nullptr;
}

}  // namespace vorn

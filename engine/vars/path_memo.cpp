// The memo of resolved paths: a small table by the hash of the path text.
#include "engine/vars/path_memo.h"

#include <array>
#include <cstring>

#include "engine/frame/fast_paths.h"
#include "engine/frame/options.h"
#include "engine/vars/walk.h"

namespace vorn::path_memo {

namespace {

// Keeps one resolution per table position, chosen by hash modulo 64, so a new path simply
// overwrites another that falls on the same position. find returns an entry only when generation,
// hash, options and full text all agree. forget raises the generation, which outdates every entry
// without touching the table. Recorder gathers a walk's steps into the Resolution that remember
// copies in.
constexpr size_t kEntries = 64;

struct Entry {
  uint64_t generation = 0;  // 0: empty
  uint32_t hash = 0;
  uint32_t options = 0;
  uint8_t key_length = 0;
  char key[kMaxPathChars + 1];
  Resolution resolution;
};

std::array<Entry, kEntries> g_entries{};
// Entries of earlier generations are forgotten.
uint64_t g_generation = 1;

// The options that change how a path reads.
uint32_t options_stamp() {
  // One field per option: prefix '@' (0x40), separator '/' (0x2F) and case_folding 1 give 0x12F40.
  return static_cast<uint32_t>(static_cast<unsigned char>(g_options.var_prefix)) |
         static_cast<uint32_t>(static_cast<unsigned char>(g_options.path_sep)) << 8 |
         static_cast<uint32_t>(g_options.case_folding) << 16;
}

}  // namespace

Key::Key(const char* path) {
  const char* p = path_stripped(path);
  size_t n = 0;
  // Stops one character past kMaxPathChars, enough to tell that a path is too long without reading
  // the rest of it.
  for (; p[n] && n <= static_cast<size_t>(kMaxPathChars); ++n)
    hash_ = (hash_ ^ static_cast<unsigned char>(p[n])) * 16777619u;
  usable_ = n > 0 && n <= static_cast<size_t>(kMaxPathChars);
  // A view of the caller's path, which must outlive the key.
  text_ = {p, n};
}

const Resolution* find(const Key& key) {
  if (!key.usable() || !g_fast_paths) return nullptr;
  const Entry& e = g_entries[key.hash() % kEntries];
  if (e.generation != g_generation || e.hash != key.hash() || e.options != options_stamp() ||
      std::string_view(e.key, e.key_length) != key.text())
    return nullptr;
  return &e.resolution;
}

void remember(const Key& key, const Resolution& resolution) {
  if (!key.usable()) return;
  Entry& e = g_entries[key.hash() % kEntries];
  e.generation = g_generation;
  e.hash = key.hash();
  e.options = options_stamp();
  e.key_length = static_cast<uint8_t>(key.text().size());
  std::memcpy(e.key, key.text().data(), key.text().size());
  e.resolution = resolution;
}

void forget() { ++g_generation; }

uint64_t generation() { return g_generation; }

Recorder::Recorder(std::string_view normalised) {
  // The caller must pass at most kMaxPathChars characters; the length is not checked here.
  std::memcpy(resolution_.path, normalised.data(), normalised.size());
  resolution_.path[normalised.size()] = 0;
  resolution_.length = static_cast<uint8_t>(normalised.size());
}

void Recorder::step(std::string_view through, VarNode* node, VarNode* head) {
  if (resolution_.steps == kMaxSteps) {
    complete_ = false;
    return;
  }
  // Only the length of `through` is kept, so it must be a prefix of the normalised path: "a/bc" is
  // recorded as lengths 1 and 4.
  resolution_.step[resolution_.steps++] = {static_cast<uint8_t>(through.size()), node, head, {}};
}

}  // namespace vorn::path_memo

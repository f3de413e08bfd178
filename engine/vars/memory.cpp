// The store's memory budget: near and far heaps measured against VORN_HEAP.
#include "engine/vars/memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/vars/store.h"

namespace vorn {

namespace {

constexpr int64_t kDefaultBudget = int64_t{64} * 1024 * 1024;

struct HeapState {
  int64_t budget = kDefaultBudget;
  int64_t near_used = 0;  // sizes plus one, as handed out
  int64_t far_used = 0;
  bool low_memory = false;
};
HeapState g_heap;

int64_t budget_from_environment() {
  const char* text = std::getenv("VORN_HEAP");
  if (!text || !*text) return kDefaultBudget;
  errno = 0;
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != 0 || text[0] == '-' || value == 0 ||
      value > static_cast<unsigned long long>(INT64_MAX / 2))
    return kDefaultBudget;
  return static_cast<int64_t>(value);
}

int64_t free_of(int64_t used) {
  int64_t left = g_heap.budget - used;
  return left > 0 ? left : 0;
}

}  // namespace

namespace memory {

void check_before_alloc() {
  if (memory_free_far() < kMemoryReserve) {
    g_heap.low_memory = true;
    store_error("Far memory limit exceeded", nullptr);
  } else if (memory_free_near() < kMemoryReserve) {
    g_heap.low_memory = true;
    store_error("Memory limit exceeded", nullptr);
  } else {
    g_heap.low_memory = false;
  }
}

void check_after_release() {
  if (memory_free_far() > kMemoryReserve && memory_free_near() > kMemoryReserve)
    g_heap.low_memory = false;
}

void near_take(std::size_t size) { g_heap.near_used += static_cast<int64_t>(size) + 1; }
void near_give(std::size_t size) {
  g_heap.near_used -= static_cast<int64_t>(size) + 1;
  if (g_heap.near_used < 0) g_heap.near_used = 0;
}
void far_take(std::size_t length) { g_heap.far_used += static_cast<int64_t>(length) + 1; }
void far_give(std::size_t length) {
  g_heap.far_used -= static_cast<int64_t>(length) + 1;
  if (g_heap.far_used < 0) g_heap.far_used = 0;
}

void reset() {
  g_heap.budget = budget_from_environment();
  g_heap.low_memory = false;
  // The counts keep what live objects hold (static heads, texts still
  // owned elsewhere); store_init releases the tree before calling this.
}

}  // namespace memory

bool store_low_memory() { return g_heap.low_memory; }
int64_t memory_free_near() { return free_of(g_heap.near_used); }
int64_t memory_free_far() { return free_of(g_heap.far_used); }
int64_t memory_budget() { return g_heap.budget; }
uint32_t memory_used_count() { return static_cast<uint32_t>(g_heap.near_used); }

void* near_alloc(std::size_t size) {
  memory::check_before_alloc();
  void* block = ::operator new(size + 1);
  std::memset(block, 0, size + 1);
  memory::near_take(size);
  return block;
}

void near_free(void* block, std::size_t size) {
  if (!block) return;
  if (block != current_view() && block != sys_view() && block != top_view()) {
    ::operator delete(block);
    memory::near_give(size);
  }
  memory::check_after_release();
}

// A far block carries its length in front of the text, so that its release
// is counted exactly whatever the text holds by then.
char* far_string_alloc(std::size_t length) {
  memory::check_before_alloc();
  auto* block = static_cast<std::size_t*>(::operator new(sizeof(std::size_t) + length + 1));
  block[0] = length;
  char* text = reinterpret_cast<char*>(block + 1);
  std::memset(text, 0, length + 1);
  memory::far_take(length);
  return text;
}

void far_string_free(char* text) {
  if (!text) return;
  std::size_t* block = reinterpret_cast<std::size_t*>(text) - 1;
  memory::far_give(block[0]);
  ::operator delete(block);
  memory::check_after_release();
}

void far_string_get(char* destination, const char* source) {
  std::strcpy(destination, source ? source : "");
}

void far_string_put(char* destination, const char* source) {
  std::strcpy(destination, source ? source : "");
}

void FarText::assign(const char* text) {
  if (!text) {
    reset();
    return;
  }
  assign(text, std::strlen(text));
}

void FarText::assign(const char* text, std::size_t length) {
  // The old text is given back first; the check before the new one then
  // decides the low-memory flag (as the check after a release would have
  // done first).
  if (set_) memory::far_give(text_.size());
  memory::check_before_alloc();
  if (length <= text_.capacity()) {
    // In place, as most new values fit where the old one was. The text may
    // be part of the old value: it is moved before a shorter end is set.
    if (length > text_.size()) text_.resize(length);
    std::memmove(text_.data(), text, length);
    text_.resize(length);
  } else {
    text_.assign(text, length);
  }
  set_ = true;
  memory::far_take(length);
}

void FarText::reset() {
  if (!set_) return;
  memory::far_give(text_.size());
  text_.clear();
  text_.shrink_to_fit();
  set_ = false;
  memory::check_after_release();
}

}  // namespace vorn

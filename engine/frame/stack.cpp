#include "engine/frame/stack.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cstdint>

#include "engine/frame/errors.h"

namespace vorn {

namespace {

// Lowest usable address of the stack of the thread that first asks (the
// engine is single-threaded). 0 when it cannot be found.
std::uintptr_t find_stack_low_bound() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* address = nullptr;
    std::size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &address, &size);
    pthread_attr_destroy(&attr);
    if (rc == 0 && address) return reinterpret_cast<std::uintptr_t>(address);
  }
  // Fall back on the resource limit, measured from the current frame.
  rlimit limit{};
  std::uintptr_t here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  std::uintptr_t size = 8u * 1024 * 1024;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    size = static_cast<std::uintptr_t>(limit.rlim_cur);
  return here > size ? here - size : 0;
}

std::uintptr_t stack_low_bound() {
  static const std::uintptr_t low = find_stack_low_bound();
  return low;
}

}  // namespace

std::size_t free_stack_bytes() {
  // The frame address, not a local's address: a sanitizer may move locals
  // to a heap-allocated fake stack.
  std::uintptr_t here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  std::uintptr_t low = stack_low_bound();
  return here > low ? static_cast<std::size_t>(here - low) : 0;
}

bool stack_nearly_full() { return free_stack_bytes() <= kStackReserve; }

void check_nesting_stack() {
  if (stack_nearly_full()) report_constraint("nesting level");
}

}  // namespace vorn

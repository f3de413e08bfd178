#include "engine/frame/stack.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cstdint>

#include "engine/frame/errors.h"

#ifdef __GLIBC__
// Where the main thread's stack began, as the C library noted it.
extern "C" void* __libc_stack_end;
#endif

namespace vorn {

namespace {

#ifdef __GLIBC__
// The thread the program started on (static initialisation runs there).
const pthread_t g_main_thread = pthread_self();
#endif

std::uintptr_t stack_size_limit() {
  rlimit limit{};
  std::uintptr_t size = 8u * 1024 * 1024;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    size = static_cast<std::uintptr_t>(limit.rlim_cur);
  return size;
}

// Lowest usable address of the stack of the thread that first asks (the
// engine is single-threaded). 0 when it cannot be found.
std::uintptr_t find_stack_low_bound() {
#ifdef __GLIBC__
  // The main thread's stack: its top (where the program started) less the
  // resource limit. Asking the thread library instead reads /proc/self/maps.
  if (pthread_self() == g_main_thread && __libc_stack_end) {
    const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(__libc_stack_end);
    const std::uintptr_t size = stack_size_limit();
    return top > size ? top - size : 0;
  }
#endif
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* address = nullptr;
    std::size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &address, &size);
    pthread_attr_destroy(&attr);
    if (rc == 0 && address) return reinterpret_cast<std::uintptr_t>(address);
  }
  // Fall back on the resource limit, measured from the current frame.
  std::uintptr_t here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  std::uintptr_t size = stack_size_limit();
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

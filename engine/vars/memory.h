// Internal accounting of the store's two heaps (see store.h for the
// public operations).
#pragma once
#include <cstddef>

namespace vorn::memory {

// The reserve check made before every allocation: sets or clears the
// low-memory flag and records the message when the reserve is short.
void check_before_alloc();
// The check made after every release: clears the flag when both heaps are
// above the reserve.
void check_after_release();

// Counts a near block of size+1 bytes (after the check).
void near_take(std::size_t size);
void near_give(std::size_t size);
// Counts a far block of length+1 bytes (after the check).
void far_take(std::size_t length);
void far_give(std::size_t length);

// Start state: counts 0, flag clear, budget read from VORN_HEAP.
void reset();

}  // namespace vorn::memory

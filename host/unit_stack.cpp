/*
 * Keeps the stack of running units in a fixed array and merely counts those past its end. Units
 * leave in reverse order, the counted ones first and then the entries. Slots from depth_ up stay
 * blank, so no old name or record lingers.
 */
#include "host/unit_stack.h"

namespace vorn_host {

UnitStack g_units;

void UnitStack::enter(const char* name, const vorn::ExecutionContext* record) {
  if (depth_ == kEntries) {
    ++overflow_;
    return;
  }
  entries_[static_cast<size_t>(depth_)] = {name ? name : "", record};
  ++depth_;
}

void UnitStack::leave() {
  if (overflow_ > 0) {
    --overflow_;
  } else if (depth_ > 0) {
    clear_from(--depth_);
  } else {
    clear_from(0);
  }
}

int UnitStack::depth() {
  if (depth_ + overflow_ == 0) clear_from(0);
  return depth_ + overflow_;
}

void UnitStack::set_depth(int depth) {
  const int current = depth_ + overflow_;
  if (depth <= 0 || current <= 0) {
    overflow_ = 0;
    depth_ = 0;
    clear_from(0);
    return;
  }
  // A depth at or above the current one has nothing to drop.
  if (depth >= current) return;
  // With 30 units running, a depth of 27 keeps all 25 entries and an overflow of 2.
  if (depth >= kEntries) {
    overflow_ = depth - kEntries;
    return;
  }
  overflow_ = 0;
  depth_ = depth;
  clear_from(depth);
}

void UnitStack::clear_from(int index) {
  for (int i = index; i < kEntries; ++i) entries_[static_cast<size_t>(i)] = Unit{};
}

}  // namespace vorn_host

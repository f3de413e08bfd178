// The debugger's call stack: the units (source runs and calls) running,
// each with the execution context saved when it started.
#pragma once
#include <array>
#include <string>

#include "engine/vorn_debug.h"

namespace vorn_host {

struct Unit {
  std::string name;
  const vorn::ExecutionContext* record = nullptr;
};

class UnitStack {
 public:
  static constexpr int kEntries = 25;

  // A unit starts; beyond the entries only its count is kept.
  void enter(const char* name, const vorn::ExecutionContext* record);
  void leave();
  // The units running, counting those beyond the entries.
  int depth();
  // Back to an earlier depth (the quiet -cmd condition, source -debug).
  void set_depth(int depth);
  // The units kept, outermost first.
  int kept() const { return depth_; }
  const Unit& unit(int index) const { return entries_[static_cast<size_t>(index)]; }

 private:
  void clear_from(int index);

  std::array<Unit, kEntries> entries_{};
  int depth_ = 0;     // entries in use
  int overflow_ = 0;  // units beyond the entries
};

extern UnitStack g_units;

}  // namespace vorn_host

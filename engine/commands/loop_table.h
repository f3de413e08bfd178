// The loop table: the records of the running loops of all calls together,
// one slot per loop level. A loop's list lives in the loop work file, which
// nested loops share as a stack of sections.
#pragma once
#include <cstdint>
#include <cstdio>

namespace vorn {

inline constexpr int kLoopSlots = 25;  // table slots; "absolute nested loops"
inline constexpr int16_t kLastLineDefault = 32767;

// One running loop (allocated in the store's near heap).
struct LoopRecord {
  uint8_t level = 0;
  int32_t section_start = -1;    // loop work file position when it began
  int32_t list_start = -1;       // where its list is written
  int32_t control_position = 0;  // source position after its control statement
  FILE* file = nullptr;          // the tracked file of a file for
  int16_t first_line = 1;
  int16_t last_line = kLastLineDefault;
  int16_t line_count = 0;
  uint32_t serial = 0;           // tells records of the same level apart
};

// The number of loops running.
int loop_level();
// A new record at the loop level, which goes up by one.
LoopRecord& push_loop_record();
// The record at a level, or null.
LoopRecord* loop_record(int level);
// Closes the loops at levels from `level` up: the loop work file goes back
// to the section of the loop below, each record's file is closed and the
// record freed. The loop level becomes `level`.
void release_loops_from(int level);

}  // namespace vorn

/*
 * Keeps the running loops as a stack of records, one slot per level. Pushing fills the slot at the
 * loop level and raises it; releasing empties the slots from a level up and lowers it again. Since
 * slots are reused, a loop knows its own record by the serial.
 */
#include "engine/commands/loop_table.h"

#include <array>
#include <new>

#include "engine/frame/loop_work_file.h"
#include "engine/frame/workfiles.h"
#include "engine/input/source.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

std::array<LoopRecord*, kLoopSlots> g_loop_table{};
int g_loop_level = 0;
uint32_t g_loop_serial = 0;

void free_record(LoopRecord* record) {
  record->~LoopRecord();
  near_free(record, sizeof(LoopRecord));
}

}  // namespace

int loop_level() { return g_loop_level; }

LoopRecord& push_loop_record() {
  void* block = near_alloc(sizeof(LoopRecord));
  LoopRecord* record = new (block) LoopRecord();
  record->level = static_cast<uint8_t>(g_loop_level);
  record->serial = ++g_loop_serial;
  // The level must be below kLoopSlots; run_loop checks that before it pushes.
  g_loop_table[static_cast<size_t>(g_loop_level)] = record;
  ++g_loop_level;
  return *record;
}

LoopRecord* loop_record(int level) {
  if (level < 0 || level >= kLoopSlots) return nullptr;
  return g_loop_table[static_cast<size_t>(level)];
}

void release_loops_from(int level) {
  if (level < 0) level = 0;
  if (level > kLoopSlots) level = kLoopSlots;
  LoopRecord* first = loop_record(level);
  // The lowest released loop began where the enclosing loop had stopped reading its list, so going
  // back to section_start lets that loop take its next element.
  if (first && first->section_start >= 0 && first->list_start >= 0 && g_loop_file) {
    loop_work_file::seek(first->list_start);
    loop_work_file::ensure_mark();
    loop_work_file::seek(first->section_start);
  }
  for (int slot = level; slot < kLoopSlots; ++slot) {
    LoopRecord*& record = g_loop_table[static_cast<size_t>(slot)];
    if (!record) continue;
    if (record->file) close_tracked(record->file);
    free_record(record);
    record = nullptr;
  }
  g_loop_level = level;
}

}  // namespace vorn

// The tables of statement templates, one per file by its identity, so that
// a file opened again (a call into another file and back) keeps them.
#include "engine/input/statement_templates.h"

#include <cstring>
#include <deque>

#include "engine/frame/options.h"

namespace vorn {

// The templates of one file, found by their offsets through an open
// addressing index.
struct TemplateTable {
  SourceIdentity identity;
  bool used = false;
  uint64_t serial = 0;  // a new one whenever the table is emptied
  uint64_t last_use = 0;
  // A deque: a template stays where it is while others are added.
  std::deque<StatementTemplate> templates;
  std::vector<long> offsets;
  std::vector<int32_t> index;  // into templates, -1 empty; a power of two long
};

namespace {

constexpr int kTables = 8;
constexpr size_t kTemplatesPerFile = 4096;

TemplateTable g_tables[kTables];
uint64_t g_uses = 0;
uint64_t g_serials = 0;
long g_replays = 0;
// The template found last, in its table while the table keeps its serial:
// statements are mostly read one after the other, so the next one is
// found through it.
const StatementTemplate* g_last = nullptr;
const TemplateTable* g_last_table = nullptr;
uint64_t g_last_serial = 0;

size_t slot_of(long offset, size_t size) {
  return (static_cast<size_t>(offset) * 0x9E3779B97F4A7C15ull >> 32) & (size - 1);
}

void clear(TemplateTable& table, const SourceIdentity& identity) {
  table.identity = identity;
  table.used = true;
  table.serial = ++g_serials;
  table.templates.clear();
  table.offsets.clear();
  table.index.assign(64, -1);
}

void grow(TemplateTable& table) {
  table.index.assign(table.index.size() * 2, -1);
  for (size_t k = 0; k < table.offsets.size(); ++k) {
    size_t s = slot_of(table.offsets[k], table.index.size());
    while (table.index[s] >= 0) s = (s + 1) & (table.index.size() - 1);
    table.index[s] = static_cast<int32_t>(k);
  }
}

// The table of the file as it is: the one it had, the one of a file with
// its identity, or the table used least recently, emptied.
TemplateTable& table_of(LoadedSource& source) {
  TemplateTable* table = source.templates;
  if (table && table->serial == source.templates_serial) {
    table->last_use = ++g_uses;
    return *table;
  }
  table = nullptr;
  for (TemplateTable& t : g_tables)
    if (t.used && t.identity == source.identity) table = &t;
  if (!table) {
    table = &g_tables[0];
    for (TemplateTable& t : g_tables)
      if (!t.used || t.last_use < table->last_use) table = &t;
    clear(*table, source.identity);
  }
  source.templates = table;
  source.templates_serial = table->serial;
  table->last_use = ++g_uses;
  return *table;
}

}  // namespace

namespace {

const StatementTemplate* probe(const TemplateTable& table, long offset) {
  for (size_t s = slot_of(offset, table.index.size());; s = (s + 1) & (table.index.size() - 1)) {
    const int32_t k = table.index[s];
    if (k < 0) return nullptr;
    if (table.offsets[static_cast<size_t>(k)] == offset) return &table.templates[static_cast<size_t>(k)];
  }
}

}  // namespace

const StatementTemplate* find_template(LoadedSource& source, long offset) {
  TemplateTable* table = source.templates;
  const bool last_holds = g_last && table == g_last_table && table->serial == g_last_serial &&
                          table->serial == source.templates_serial;
  if (last_holds && g_last->next_offset == offset) {
    table->last_use = ++g_uses;
    return g_last = g_last->next;
  }
  table = &table_of(source);
  const StatementTemplate* found = probe(*table, offset);
  if (!found) return nullptr;
  if (last_holds) {
    g_last->next_offset = offset;
    g_last->next = found;
  }
  g_last = found;
  g_last_table = table;
  g_last_serial = table->serial;
  return found;
}

void keep_template(LoadedSource& source, long offset, StatementTemplate&& t) {
  TemplateTable& table = table_of(source);
  if (table.templates.size() >= kTemplatesPerFile || probe(table, offset)) return;
  if ((table.templates.size() + 1) * 2 > table.index.size()) grow(table);
  size_t s = slot_of(offset, table.index.size());
  while (table.index[s] >= 0) s = (s + 1) & (table.index.size() - 1);
  table.index[s] = static_cast<int32_t>(table.templates.size());
  table.offsets.push_back(offset);
  table.templates.push_back(std::move(t));
}

long template_replays() { return g_replays; }
void count_template_replay() { ++g_replays; }

}  // namespace vorn

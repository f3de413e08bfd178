// The table of known callpoints and the lookup of callpoints in files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/commands/context.h"
#include "engine/input/source.h"
#include "engine/frame/stack.h"
#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/frame/errors.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"

namespace vorn {

namespace {

// Holds one entry for each name, as word_equal compares them, because remember looks a name up
// before adding it.
std::vector<Callpoint> g_callpoints;

using WordBuffer = char[kMaxWordChars + 2];

Callpoint* find_known(const char* name) {
  for (Callpoint& entry : g_callpoints)
    if (word_equal(entry.name.c_str(), name)) return &entry;
  return nullptr;
}

// A name met again overwrites its entry, so the last marker registered wins, whereas
// scan_current_file returns the first match.
void remember(const char* name, int32_t position, int line) {
  Callpoint* entry = find_known(name);
  if (!entry) {
    g_callpoints.push_back({});
    entry = &g_callpoints.back();
    entry->name = name;
  }
  entry->file = g_ctx.source_name;
  entry->position = position;
  entry->line = static_cast<int16_t>(line);
}

bool is_handler_label(const char* name) {
  return word_equal(name, g_options.interrupt_label.c_str()) ||
         word_equal(name, g_options.exception_label.c_str()) ||
         word_equal(name, g_options.trace_word.c_str());
}

bool file_readable(const std::string& path) {
  FILE* stream = open_for_reading(path);
  if (!stream) return false;
  std::fclose(stream);
  return true;
}

// Looks for the callpoint line in the current source stream, which is left
// where it was. The marker's position, or -1.
int32_t scan_current_file(const char* name) {
  if (!g_ctx.source) return -1;
  // Both ways out below seek back here, so the caller goes on reading where it was.
  int32_t back = source_tell();
  source_seek(0);
  WordBuffer word;
  while (next_word(g_ctx.source, word) >= 0) {
    if (is_callpoint_marker(word)) {
      // The stream stands just after the marker, so its length is taken off: a 5-character marker
      // ending at 105 gives 100. Calls seek there and read the marker again.
      int32_t position = source_tell() - static_cast<int32_t>(std::strlen(word));
      next_word(g_ctx.source, word);
      skip_rest_of_line();
      // An empty word is no match, even for an empty name.
      if (word[0] && word_equal(word, name)) {
        source_seek(back);
        return position;
      }
    } else {
      skip_rest_of_line();
    }
  }
  source_seek(back);
  return -1;
}

}  // namespace

bool is_callpoint_marker(const char* word) {
  return word_equal(word, g_options.callpoint_marker.c_str());
}

const std::vector<Callpoint>& callpoint_table() { return g_callpoints; }

void forget_callpoints() { g_callpoints.clear(); }

// Reads from the stream's present position to its end and leaves it there.
int register_callpoints() {
  if (!g_ctx.source) return report_error("No file specified", nullptr, current_line());
  int line = 0;
  WordBuffer word;
  for (;;) {
    int skipped = next_word(g_ctx.source, word);
    if (skipped < 0) return 0;
    line += skipped;
    if (!is_callpoint_marker(word)) {
      skip_rest_of_line();
      ++line;
      continue;
    }
    int32_t position = source_tell() - static_cast<int32_t>(std::strlen(word));
    skipped = next_word(g_ctx.source, word);
    if (skipped < 0) return 0;
    skip_rest_of_line();
    // Gives the line counted from 1: with 2 lines skipped before the marker and its name on the
    // same line, 2 + 0 + 1 makes 3.
    line += skipped + 1;
    remember(word, position, line);
  }
}

// The table is asked before the current stream is scanned, and file is set only when a position is
// found.
int32_t find_callpoint(const char* name, std::string& file) {
  if (const Callpoint* entry = find_known(name)) {
    // A known name whose file can't be opened fails here, without a scan of the current stream.
    if (!file_readable(entry->file)) {
      report_error("Path to '%s' no longer valid", entry->file.c_str(), current_line());
      return -1;
    }
    // A handler label counts only in the current source file. When its entry belongs to another
    // file, the scan below looks for one here.
    if (!is_handler_label(name)) {
      file = entry->file;
      return entry->position;
    }
    if (!g_ctx.source) return -1;
    if (word_equal(entry->file.c_str(), g_ctx.source_name.c_str())) {
      file = entry->file;
      return entry->position;
    }
  }
  int32_t position = scan_current_file(name);
  if (position >= 0) file = g_ctx.source_name;
  return position;
}

// A null file asks for the position alone; otherwise it must have room for kCallpointFileBuffer
// characters, and it is left unchanged on failure.
int32_t find_callpoint(const char* name, char* file) {
  std::string found = file ? file : "";
  int32_t position = find_callpoint(name, found);
  if (position >= 0 && file)
    std::snprintf(file, kCallpointFileBuffer, "%s", found.c_str());
  return position;
}

}  // namespace vorn

// Saving and restoring the execution context around nested runs: source
// files, calls and handlers.
#include "engine/commands/context.h"

#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

// Copies the record into the context, except the source stream (the
// record's stream may have been closed since) and the goto line (the line
// of the last call -goto, which a restore must not roll back).
void copy_record(const ExecutionContext& record) {
  FILE* source = g_ctx.source;
  int16_t goto_line = g_ctx.goto_line;
  g_ctx = record;
  g_ctx.source = source;
  g_ctx.goto_line = goto_line;
}

// Closes the current stream and opens the record's file again at its
// saved position. The report's result when the file cannot be opened.
int reopen_record_file(const ExecutionContext& record) {
  close_source();
  FILE* stream = open_source_file(record.source_name);
  if (!stream)
    return report_error("Path to '%s' no longer valid", record.source_name.c_str(),
                        current_line());
  copy_record(record);
  g_ctx.source = stream;
  source_seek(record.saved_position);
  return 0;
}

}  // namespace

std::string top_view_path() { return std::string(1, g_options.var_prefix) + g_options.path_sep; }

int enter_top_view() {
  char separator[2] = {g_options.path_sep, 0};
  int status = view_enter(separator);
  g_ctx.view_path = top_view_path();
  return status;
}

void enter_context_view() {
  char separator[2] = {g_options.path_sep, 0};
  view_enter(separator);
  view_enter(g_ctx.view_path.c_str());
}

void save_context(ExecutionContext& record) {
  if (g_ctx.source) g_ctx.saved_position = source_tell();
  record = g_ctx;
}

int restore_context_reopening(ExecutionContext& record, bool reopen_same) {
  if (record.source_name.empty()) {
    // Saved at the prompt: no source stream.
    close_source();
    copy_record(record);
    g_ctx.source = nullptr;
  } else if (word_equal(record.source_name.c_str(), g_ctx.source_name.c_str()) &&
             (g_ctx.source || !reopen_same)) {
    copy_record(record);
    if (g_ctx.source) source_seek(record.saved_position);
  } else {
    int status = reopen_record_file(record);
    if (status != 0) return status;
  }
  enter_context_view();
  return 0;
}

int restore_context(ExecutionContext& record) {
  return restore_context_reopening(record, false);
}

}  // namespace vorn

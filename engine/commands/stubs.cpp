// Stand-ins for operations whose modules are not built yet. Each is weak:
// the real definition replaces it. Remove a stand-in once its module exists.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/views.h"
#include "engine/expr/eval.h"
#include "engine/external/process.h"
#include "engine/frame/lifecycle.h"
#include "engine/frame/errors.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/vars/store.h"

#define WEAK __attribute__((weak))

namespace vorn {

namespace {
int not_built(char** tok) {
  return report_error("Unknown command '%s'", tok ? tok[1] : nullptr, current_line());
}
}  // namespace

// Commands.
WEAK int cmd_setblock(int, char** t) { return not_built(t); }
WEAK int cmd_echo(int, char** t) { return not_built(t); }
WEAK int cmd_echoblock(int, char** t) { return not_built(t); }
WEAK int cmd_loop(int, char** t) { return not_built(t); }
WEAK int cmd_if(int, char** t) { return not_built(t); }
WEAK int cmd_startblock() { return 0; }
WEAK int cmd_read(int, char** t) { return not_built(t); }
WEAK int cmd_sel(int, char** t) { return not_built(t); }
WEAK int cmd_file(int, char** t) { return not_built(t); }
WEAK int condition_list(int, char**) { return 0; }
WEAK int skip_to_end_word(const char*, const char*) { return -1; }
WEAK int screen_command(int, char**) { return -1; }
WEAK int loop_level() { return 0; }
WEAK void release_loops_from(int) {}
WEAK void reset_loops() {}
WEAK int bind_script(const char* path) {
  if (!path || !*path) return report_error("No file specified", nullptr, current_line());
  return report_error("Cannot bind '%s': binding is not available in this build", path,
                      current_line());
}
WEAK int status_listing() { return 0; }
WEAK int list_callpoints() { return 0; }
WEAK int print_locator_status() { return 0; }
WEAK int print_screen_status(const char*) { return 0; }
WEAK const char* history_line(int) { return ""; }

// Statement input: a minimal reader (one line, blank-separated words).
WEAK Statement g_statement;
WEAK char g_empty_text[1] = {0};
WEAK bool g_echo_on = false;
WEAK FILE* g_echo_stream = nullptr;
WEAK int split_words(char* text, int16_t& count, char** tok) {
  int j = 1;
  for (char* p = std::strtok(text, " \t\r\n"); p && j < kVectorEntries - 1;
       p = std::strtok(nullptr, " \t\r\n"))
    tok[j++] = p;
  count = static_cast<int16_t>(j);
  return 0;
}
WEAK int read_statement(FILE* stream, int16_t& count, char** tok) {
  static char text[kStatementBuffer];
  if (!stream) return 0;
  size_t n = 0;
  int c;
  while ((c = std::fgetc(stream)) != EOF && c != '\n')
    if (n + 1 < sizeof text) text[n++] = static_cast<char>(c);
  text[n] = 0;
  if (c == EOF) return -1;
  split_words(text, count, tok);
  tok[0] = g_empty_text;
  tok[count] = g_empty_text;
  return 0;
}
WEAK void join_tokens(int count, char** tok, int first, char* out) {
  out[0] = 0;
  for (int i = first; i < count; ++i) {
    if (i > first) std::strcat(out, " ");
    std::strcat(out, tok[i]);
  }
}
WEAK void strip_quotes(char*) {}
WEAK int read_variable_reference(FILE*, char* name, int) { name[0] = 0; return -1; }
WEAK int read_bracket_expression(FILE*, char* value) { value[0] = 0; return -1; }
WEAK int dispatch(int count, char** tok) {
  if (count < 2 || !tok[1][0]) return 0;
  if (!std::strcmp(tok[1], "exit") || !std::strcmp(tok[1], "quit")) engine_shutdown();
  return report_error("Unknown command '%s'", tok[1], current_line());
}

// Source streams.
WEAK ConsoleReader g_console_reader;
WEAK int32_t g_bound_offset = 0;
WEAK int next_char(FILE* s) { return s ? std::fgetc(s) : -1; }
WEAK void push_back_char(int ch, FILE* s) { if (s && ch >= 0) std::ungetc(ch, s); }
WEAK int next_word(FILE*, char* b) { b[0] = 0; return -1; }
WEAK int32_t source_tell() { return 0; }
WEAK void source_seek(int32_t) {}
WEAK int current_line() { return 0; }
WEAK FILE* open_tracked(const char* name, const char* mode) { return std::fopen(name, mode); }
WEAK int close_tracked(FILE* s) { return s ? std::fclose(s) : -1; }
WEAK void close_tracked_from(int) {}
WEAK int tracked_count() { return 0; }
WEAK void close_source() {
  if (g_ctx.source && g_ctx.source != stdin) std::fclose(g_ctx.source);
  g_ctx.source = nullptr;
}

}  // namespace vorn

#include "engine/bind/bound_program.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/bind/marker.h"
#include "engine/frame/errors.h"
#include "engine/frame/limits.h"
#include "engine/frame/paths.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/vars/pattern.h"
#include "engine/vorn.h"

namespace vorn {

namespace {

// A program started under one of these names is the engine itself.
constexpr const char* kEngineNames[] = {"VORN$", "vorn$", "VORN.EXE$", "vorn.exe$"};

bool is_engine_name(const char* path) {
  for (const char* pattern : kEngineNames)
    if (pattern_match(pattern, path) == 0) return true;
  return false;
}

// The report is made as every error is, but start-up goes on: the recovery
// jump it makes ends here.
void report_and_go_on(const char* message) {
  try {
    report_error(message, nullptr, 0);
  } catch (RecoveryJump&) {
  }
  g_errors = ErrorFlags{};
}

// The byte before the script must be the 0xFF the binder wrote, and the
// file must reach it; a file that cannot be opened is reported by the source
// command.
void check_bound_file() {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(g_paths.program.c_str(), "rb"),
                                             std::fclose);
  if (!file) return;
  bool intact = std::fseek(file.get(), g_bound_offset - 1, SEEK_SET) == 0 &&
                std::fgetc(file.get()) == 0xFF;
  file.reset();
  if (!intact)
    report_here("Bound script of '%s' damaged", short_file_name(g_paths.program.c_str()));
}

// The statement of the bound program: the program path as the command
// word and as the file of the source statement, then arguments 1 on.
bool build_bound_statement(int argc, char** argv, Statement& st) {
  std::string line = join_command_line(g_paths.program, argc, argv);
  check_limit(static_cast<long>(line.size()), kStatementBuffer, "string length");
  std::memcpy(st.text.data(), line.c_str(), line.size() + 1);
  if (split_words(st.text.data(), st.count, st.tok) != 0 || st.count < 2) return false;
  if (st.count >= kVectorEntries) report_constraint("arg count");
  for (int i = st.count; i >= 1; --i) st.tok[i + 1] = st.tok[i];
  st.count = static_cast<int16_t>(st.count + 1);
  st.tok[0] = identification_text();
  st.tok[st.count] = g_empty_text;
  return true;
}

}  // namespace

bool engine_is_bound_program(const char* argv0) {
  return argv0 && *argv0 && !is_engine_name(argv0) && marker_offset() != 0;
}

bool bound_program_test(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "";
  if (!*program) {
    report_and_go_on("Invalid OS version for bound mode.\n");
    return false;
  }
  if (is_engine_name(program)) return false;
  int32_t offset = marker_offset();
  if (offset == 0) return false;
  g_bound_offset = offset;
  return true;
}

void run_bound_program(int argc, char** argv, SourceCommand run_source) {
  check_bound_file();
  Statement st;
  if (build_bound_statement(argc, argv, st)) run_source(st.count, st.tok);
}

}  // namespace vorn

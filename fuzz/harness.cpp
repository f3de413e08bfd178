// The engine prepared for in-process fuzzing. Programs never start in the
// fuzzing build, delays do not wait; the harness bounds the rest: every
// statement counts against a budget (the debugger's stop check sees each
// one), every byte written to standard output or standard error counts
// against another, files cannot grow beyond a limit, and the scratch folder
// is emptied before each input.
#include "fuzz/harness.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/expr/eval.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/paths.h"
#include "engine/frame/workfiles.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/run/lifecycle.h"
#include "engine/vars/store.h"
#include "engine/vorn.h"

extern char** environ;

namespace vorn::fuzz {

namespace {

std::string g_scratch;
std::string g_work_dir;
std::vector<std::string> g_saved_environment;
int g_statements = 0;
std::size_t g_output_bytes = 0;

// Files a script may write (its folder is emptied before every input);
// large enough for the fuzzer's own logs.
constexpr rlim_t kFileSizeLimit = 64 << 20;

ssize_t sink_write(void*, const char*, size_t size) {
  g_output_bytes += size;
  return static_cast<ssize_t>(size);
}

// A stream that counts what is written to it and keeps nothing.
FILE* counting_sink() {
  cookie_io_functions_t functions{};
  functions.write = sink_write;
  FILE* stream = fopencookie(nullptr, "w", functions);
  if (!stream) std::abort();
  return stream;
}

void spend_statement() {
  if (++g_statements > kStatementBudget || g_output_bytes > kOutputBudget) throw InputEnded{};
}

DebugState check_stop(int32_t) {
  spend_statement();
  return DebugState::kRun;
}

// The debugger's step hook: the engine asked to stop at the next statement
// (call goto debugger); the harness lets it run on.
int16_t debug_step(HookArgs&) {
  set_debug_state(DebugState::kRun);
  spend_statement();
  return 0;
}

std::vector<std::string> environment_now() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

// `set -env` changes the process environment; it is put back as it was.
void restore_environment() {
  if (environment_now() == g_saved_environment) return;
  clearenv();
  for (std::string& entry : g_saved_environment) putenv(entry.data());
}

FILE* fresh_work_file(FILE* old, const char* suffix) {
  if (old) std::fclose(old);
  FILE* file = recreate_work_file(suffix);
  if (!file) std::abort();
  return file;
}

// TMPDIR, else memory (a work file is recreated for every input, and on a
// disk every truncation may wait for the device).
std::string scratch_base() {
  const char* base = std::getenv("TMPDIR");
  if (base && *base) return base;
  struct stat st {};
  if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return "/tmp";
}

int remove_entry(const char* path, const struct stat*, int, FTW*) { return ::remove(path); }

void remove_scratch_dir() {
  ::nftw(g_scratch.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

// What the last input left in the scratch folder (not the work directory,
// whose files the engine keeps open), so every input starts alike.
int remove_left_entry(const char* path, const struct stat*, int, FTW* at) {
  if (at->level == 0) return 0;
  if (at->level == 1 && std::strcmp(path + at->base, "work") == 0) return 0;
  if (std::strncmp(path, g_work_dir.c_str(), g_work_dir.size()) == 0) return 0;
  return ::remove(path);
}

void empty_scratch_dir() {
  ::nftw(g_scratch.c_str(), remove_left_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void make_scratch_dir() {
  std::string pattern = scratch_base() + "/vorn-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  g_scratch = pattern + "/";
  const std::string work = g_scratch + "work/";
  g_work_dir = work;
  if (::mkdir(work.c_str(), 0700) != 0) std::abort();
  setenv("TEMP", work.c_str(), 1);
  // No program starts anyway; an unknown command word is not looked for
  // along the real PATH.
  setenv("PATH", "/nonexistent", 1);
  g_paths.work_dir = work;
  g_paths.program = g_scratch + "vorn";
  g_paths.help_script.clear();
  g_paths.startup_script.clear();
  g_paths.source_dir = g_scratch;
  std::atexit(remove_scratch_dir);
}

}  // namespace

void init() {
  static bool done = false;
  if (done) return;
  done = true;
  make_scratch_dir();
  int null_fd = ::open("/dev/null", O_RDONLY);
  if (null_fd < 0 || ::dup2(null_fd, STDIN_FILENO) < 0) std::abort();
  ::close(null_fd);
  stdout = counting_sink();
  stderr = counting_sink();
  rlimit size{kFileSizeLimit, kFileSizeLimit};
  ::setrlimit(RLIMIT_FSIZE, &size);
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  engine_test_init();
  DebuggerOps ops;
  ops.check_stop = check_stop;
  engine_set_debugger(ops);
  engine_set_hook(kHookDebugStep, debug_step);
  g_saved_environment = environment_now();
  reset();
}

void reset() {
  if (::chdir(g_scratch.c_str()) != 0) std::abort();
  empty_scratch_dir();
  restore_environment();
  close_source();
  turn_reset();
  clear_run_state();
  forget_callpoints();
  store_init();
  g_ctx.view_path = top_view_path();
  enter_top_view();
  g_number_format.clear();
  g_echo_on = false;
  g_redirect_kind = 0;
  g_cmd_file = fresh_work_file(g_cmd_file, "CMD");
  g_loop_file = fresh_work_file(g_loop_file, "LPP");
  set_debug_state(DebugState::kRun);
  g_statements = 0;
  g_output_bytes = 0;
}

int statements_run() { return g_statements; }

std::string text_of(const uint8_t* data, std::size_t size, std::size_t limit) {
  std::size_t n = 0;
  while (n < size && n < limit && data[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(data), n);
}

const std::string& scratch_dir() { return g_scratch; }

}  // namespace vorn::fuzz

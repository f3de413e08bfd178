// Start-up, the courses of a run (child engine, binder, script mode,
// interactive mode), the turn reset and shutdown.
#include "engine/run/lifecycle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bind/binder.h"
#include "engine/bind/bound_program.h"
#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/loop_table.h"
#include "engine/external/process.h"
#include "engine/frame/debugger.h"
#include "engine/frame/emergency.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/instance.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/paths.h"
#include "engine/frame/words.h"
#include "engine/frame/loop_work_file.h"
#include "engine/frame/workfiles.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/run/error_handlers.h"
#include "engine/run/prompt.h"
#include "engine/run/signals.h"
#include "engine/screen/console.h"
#include "engine/screen/history.h"
#include "engine/screen/locator.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

bool g_instance_taken = false;
bool g_script_failed = false;  // script mode ended by a recovery jump
int g_exit_status = -1;        // given by exit N; -1: the run's own status

// A closed standard descriptor would be taken by the next file the engine
// opens (a work file), which would then be read as standard input or
// written as standard output: each closed one is opened on /dev/null.
void open_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

const char* kDashLine = "----------------------------------------------------------\n";

void delete_work_files();

// "P0" to "P9", "T0" to "T9": the numbered work-file suffixes.
std::string digit_suffix(char letter, int digit) {
  return {letter, static_cast<char>('0' + digit)};
}

// A fatal signal deletes every work file of this instance and hands the
// number back; the names and the instance line are made now.
void prepare_emergency_cleanup() {
  std::vector<std::string> files;
  for (const char* suffix : {"TMP", "CMD", "LPP", "SYS", "ERR"}) files.push_back(work_file_name(suffix));
  for (int i = 0; i < 10; ++i) {
    files.push_back(work_file_name(digit_suffix('P', i).c_str()));
    files.push_back(work_file_name(digit_suffix('T', i).c_str()));
  }
  std::string line;
  if (g_instance > 0) line = std::to_string(g_instance - 1) + " " + kIdentLine + "\n";
  emergency_prepare(std::move(files), g_paths.work_dir + "WK000.PID", std::move(line));
}

[[noreturn]] void fatal_block() {
  delete_work_files();
  std::fputc('\n', stderr);
  std::fflush(stderr);
  console_prepare();
  FILE* out = console_stream();
  std::fputs(kDashLine, out);
  std::fprintf(out, "%s\n", kIdentLine);
  std::fputs(kDashLine, out);
  std::fputs(kDashLine, out);
  std::fputs("Fatal: Cannot create temporary working files.\n", out);
  std::fprintf(out, "Is directory '%s' writable?\n", g_paths.work_dir.c_str());
  std::fputs(kDashLine, out);
  std::fputs("Before continuing: Disable current disk write protection,\n", out);
  std::fputs("or set DOS TEMP variable to name of a writable directory.\n", out);
  std::fputs(kDashLine, out);
  std::fflush(out);
  std::fputs("\n\n", stderr);
  std::fflush(stderr);
  console::show();
  console::restore_terminal();
  std::exit(1);
}

// Output that never reached standard output fails the run: it is reported
// as an error is.
bool standard_output_lost() {
  int error = stream_write_error(console_stream());
  if (!error && console_stream() != stdout) error = stream_write_error(stdout);
  if (!error) return false;
  std::fprintf(stderr, "%s - %s ( From : console )\n", g_options.error_prefix.c_str(),
               std::strerror(error));
  std::fflush(stderr);
  return true;
}

void delete_pipe_files() {
  for (int i = 0; i < 10; ++i) {
    remove_own_work_file(work_file_name(digit_suffix('P', i).c_str()));
  }
}

// The command work file keeps its name for the whole run (its lock marks the
// instance as running), so it is emptied rather than deleted.
void create_work_files() {
  if (g_cmd_file) std::fclose(g_cmd_file);
  if (g_loop_file) std::fclose(g_loop_file);
  g_cmd_file = fresh_command_file();
  g_loop_file = recreate_work_file("LPP");
  loop_work_file::forget();
  if (!g_cmd_file || !g_loop_file) fatal_block();
}

void delete_work_files() {
  if (!g_instance_taken) return;
  g_instance_taken = false;
  emergency_disarm();
  remove_own_work_file(work_file_name("TMP"));
  remove_file(work_file_name("CMD"));
  remove_file(work_file_name("LPP"));
  delete_pipe_files();
  for (int i = 0; i < 10; ++i) {
    remove_own_work_file(work_file_name(digit_suffix('T', i).c_str()));
  }
  release_instance_number();
}

// Taken over from the parent engine: the capture files are this engine's
// standard output and standard error already.
bool g_reserved_instance = false;

void start_instance() {
  InstanceResult r = take_instance_number();
  if (r.status != InstanceStatus::kOk) fatal_block();
  g_instance = r.instance;
  g_reserved_instance = r.reserved;
  g_instance_taken = true;
  prepare_emergency_cleanup();
}

// A child engine started by hand makes its capture files itself, safely.
bool open_own_capture_files() {
  std::fflush(stdout);
  std::fflush(stderr);
  for (auto [suffix, target] : {std::pair{"SYS", STDOUT_FILENO}, std::pair{"ERR", STDERR_FILENO}}) {
    int fd = create_work_descriptor(work_file_name(suffix));
    if (fd < 0) return false;
    ::dup2(fd, target);
    ::close(fd);
  }
  return true;
}

// Child engine (-err/-efile): run the command with both outputs captured.
void run_child_engine(int argc, char** argv) {
  if (!g_reserved_instance && !open_own_capture_files()) return;
  try {
    check_limit(argc, kArgCountLimit, "arg count");
    std::vector<char*> tok(static_cast<size_t>(kVectorEntries) + 1, g_empty_text);
    static char force[] = "-force";
    force[0] = g_options.switch_char;
    for (int i = 1; i < argc; ++i) tok[static_cast<size_t>(i)] = argv[i];
    tok[1] = force;
    tok[static_cast<size_t>(argc)] = nullptr;
    run_external(argc, tok.data());
  } catch (RecoveryJump&) {
  }
}

void run_binder(int argc, char** argv) {
  try {
    bind_script(argc > 2 ? argv[2] : "");
  } catch (RecoveryJump&) {
    g_script_failed = true;
  }
}

// Bound program: the script in the program's own file runs.
void run_bound_course(int argc, char** argv) {
  clear_run_state();
  try {
    run_bound_program(argc, argv, cmd_source);
  } catch (RecoveryJump& jump) {
    g_script_failed = !jump.deliberate;
  }
}

// Script mode: the command line becomes a source statement.
void run_script_mode(int argc, char** argv) {
  turn_reset();
  try {
    check_limit(argc + 1, kArgCountLimit, "arg count");
    std::string line = join_command_line(g_paths.program, argc, argv);
    check_limit(static_cast<long>(line.size()), kStatementBuffer, "string length");
    Statement st;
    std::memcpy(st.text.data(), line.c_str(), line.size() + 1);
    split_words(st.text.data(), st.count, st.tok);
    st.tok[0] = identification_text();
    st.tok[st.count] = g_empty_text;
    cmd_source(st.count, st.tok);
  } catch (RecoveryJump& jump) {
    g_script_failed = !jump.deliberate;
  }
}

// The course the command line asks for; each one returns into shutdown.
void run_course(int argc, char** argv) {
  const char* first = argc > 1 ? argv[1] : "";
  if (option_match(first, "-err") || option_match(first, "-efile")) return run_child_engine(argc, argv);
  if (option_match(first, "-bind")) return run_binder(argc, argv);
  if (option_match(first, "-cdebug")) {
    debugger_colours(true);
    g_debug_state = DebugState::kStart;
  } else if (option_match(first, "-debug")) {
    g_debug_state = DebugState::kStart;
  }
  goto_bottom_line();
  console::setcursortype(2);
  if (bound_program_test(argc, argv)) return run_bound_course(argc, argv);
  if (argc > 1) return run_script_mode(argc, argv);
  run_interactive(argc, argv);
}

}  // namespace

void clear_run_state() {
  reset_for_turn(console_stream());
  g_errors = ErrorFlags{};
  g_pipe_counter = 0;
}

void turn_reset() {
  if (g_echo_stream && g_echo_stream != console_stream()) {
    std::fclose(g_echo_stream);
    g_echo_stream = console_stream();
    g_echo_on = false;
  }
  if (tracked_count() > 0) {
    close_tracked_from(0);
    remove_own_work_file(work_file_name("TMP"));
    create_work_files();
    delete_pipe_files();
  }
  close_tracked_from(0);
  args_unwind(0);
  release_loops_from(0);
  g_ctx.source = nullptr;
  g_ctx.pipe_stream = nullptr;
  g_ctx.base_output = console_stream();
  g_ctx.current_output = console_stream();
}

[[noreturn]] void engine_shutdown() {
  // Checked first, while the errno of a failed write is still the last one.
  bool output_lost = standard_output_lost();
  std::fflush(nullptr);
  close_tracked_from(0);
  close_source();
  if (g_echo_stream && g_echo_stream != console_stream() && g_echo_stream != stdout) {
    std::fclose(g_echo_stream);
    g_echo_stream = nullptr;
  }
  if (g_cmd_file) std::fclose(g_cmd_file);
  if (g_loop_file) std::fclose(g_loop_file);
  g_cmd_file = g_loop_file = nullptr;
  loop_work_file::forget();
  delete_work_files();
  args_unwind(0);
  locator_shutdown();
  save_history_file();
  restore_start_attribute();
  restore_start_screen();
  {
    HookArgs args;
    call_hook(kHookExit, args);
  }
  goto_bottom_line();
  console::setcursortype(2);
  std::fflush(nullptr);
  console::restore_terminal();
  int status = g_exit_status >= 0 ? g_exit_status : g_script_failed ? 1 : 0;
  output_lost = standard_output_lost() || output_lost;
  if (output_lost && status == 0) status = 1;
  std::exit(status);
}

void engine_test_init() {
  console::init();
  fill_option_defaults(false);
  store_init();
  g_ctx.view_path = top_view_path();
  g_echo_stream = console_stream();
  install_engine_error_handlers();
}

// The environment is the process's own (getenv, setenv), so envp is not kept.
[[noreturn]] void engine_main(int argc, char** argv, char** /*envp*/) {
  open_closed_standard_descriptors();
  // A child engine's outputs are capture files: it never takes the terminal.
  bool child = argc > 1 && (option_match(argv[1], "-err") || option_match(argv[1], "-efile"));
  console::init(!child);
  record_start_screen();
  debugger_colours(false);
  g_console_reader.prompt_mode = false;
  g_console_reader.history = true;
  bool work_dir_ok = set_run_paths(argc > 0 ? argv[0] : nullptr);
  if (!work_dir_ok) fatal_block();
  start_instance();
  fill_option_defaults(false);
  store_init();
  g_ctx.view_path = top_view_path();
  install_engine_error_handlers();
  install_signal_handlers();
  g_echo_stream = console_stream();
  create_work_files();
  if (!g_reserved_instance) {
    remove_file(work_file_name("ERR"));
    remove_file(work_file_name("SYS"));
  }
  clear_run_state();
  try {
    run_course(argc, argv);
  } catch (EngineExit& request) {
    g_exit_status = request.status;
  }
  engine_shutdown();
}

}  // namespace vorn

// Output redirection and pipes: opening a statement's target, and after the
// statement closing it or running the pipe command on the pipe file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/frame/execution_context.h"
#include "engine/external/process.h"
#include "engine/frame/errors.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"

namespace vorn {

int g_redirect_kind = 0;
int g_pipe_counter = 0;

namespace {

enum RedirectKind { kNone = 0, kPipe = 1, kCreate = 2, kAppend = 3 };

// The target scan stops at this position of the redirection part.
constexpr size_t kScanLimit = 120;
constexpr int kPipeDigits = 10;

bool is_name_byte(unsigned char c) { return c > ' ' && c != 127; }
bool is_command_byte(unsigned char c) { return c >= ' ' && c != 127; }

// Collects the kept bytes of part from `from` up to the scan limit. False
// when kept bytes (other than blanks) follow the limit: such a target is
// refused rather than cut to another name.
bool collect(const char* part, size_t from, bool (*keep)(unsigned char), std::string& out) {
  size_t i = from;
  for (; part[i] && i < kScanLimit; ++i)
    if (keep(static_cast<unsigned char>(part[i]))) out += part[i];
  for (; part[i]; ++i)
    if (is_name_byte(static_cast<unsigned char>(part[i]))) return false;
  return true;
}

bool names_one_of(const std::string& target, const char* lower, const char* upper) {
  return word_equal(target.c_str(), lower) || word_equal(target.c_str(), upper);
}

int refuse_redirection() { return report_here("Illegal output redirection"); }

int open_file_target(const char* part, size_t from, RedirectKind kind) {
  g_redirect_kind = kind;
  std::string target;
  if (!collect(part, from, is_name_byte, target) || target.empty()) return refuse_redirection();
  g_ctx.redirection_target = target;
  if (names_one_of(target, "stdout", "STDOUT") || names_one_of(target, "con", "CON")) {
    g_ctx.current_output = console_stream();
    return 0;
  }
  if (names_one_of(target, "stderr", "STDERR")) {
    g_ctx.current_output = stderr;
    return 0;
  }
  if (names_one_of(target, "nul", "NUL")) {
    g_ctx.current_output = open_tracked("/dev/null", "w");
    return 0;
  }
  FILE* file = open_tracked(target.c_str(), kind == kAppend ? "a" : "w");
  if (!file)
    return report_here(
        kind == kAppend ? "Cannot append file '%s'" : "Cannot create file '%s'", target.c_str());
  g_ctx.current_output = file;
  return 0;
}

// A work file created safely (see create_work_descriptor) and recorded in
// the tracked-file table as it is: its path is not rewritten as a
// redirection target would be. It is open for reading too, so the pipe
// command reads what the statement wrote through the same file.
FILE* open_tracked_work_file(const std::string& path) {
  return track_stream(open_work_file(path, "w+"));
}

int open_pipe(const char* part) {
  g_redirect_kind = kPipe;
  size_t from = 0;
  while (part[from] == ' ' || part[from] == '\t') ++from;
  std::string command;
  if (!collect(part, from, is_command_byte, command)) return refuse_redirection();
  while (!command.empty() && command.back() == ' ') command.pop_back();
  if (command.empty()) return refuse_redirection();
  g_ctx.redirection_target = command;
  if (g_pipe_counter < 0 || g_pipe_counter >= kPipeDigits)
    return report_here("Too many open pipes");
  char suffix[4];
  std::snprintf(suffix, sizeof suffix, "P%d", g_pipe_counter);
  std::string name = work_file_name(suffix);
  FILE* pipe = open_tracked_work_file(name);
  if (!pipe) return report_here("Too many open pipes");
  g_ctx.pipe_name = name;
  g_ctx.pipe_stream = pipe;
  g_ctx.current_output = pipe;
  ++g_pipe_counter;
  return 0;
}

// A '>' outside quotes: the pipe command redirects its own output.
bool has_own_redirection(const std::string& command) {
  char quote = 0;
  for (char c : command) {
    if (c == '\'' || c == '"')
      quote = quote == c ? 0 : c;
    else if (c == '>' && !quote)
      return true;
  }
  return false;
}

FILE* base_output() { return g_ctx.base_output ? g_ctx.base_output : console_stream(); }

// The pipe command's output goes to the pipe result file, which is copied
// into the base output stream (the engine's output is not the console).
void run_into_result_file(const std::string& command, int input,
                          const ScopedRemoval& pipe) {
  TemporaryWorkFile result(work_file_name("TMP"));
  g_ctx.current_output = g_ctx.base_output;
  if (result.descriptor() < 0) return;
  run_shell(command, ChildStreams{input, result.descriptor(), -1});
  ::unlink(pipe.path().c_str());
  copy_descriptor_to(result.descriptor(), current_output());
}

// The failure of a redirection file: the message of its opening.
int report_redirection_failure(bool append) {
  return report_here(append ? "Cannot append file '%s'" : "Cannot create file '%s'",
                     g_ctx.redirection_target.c_str());
}

int report_write_failure(int error) { return report_here(std::strerror(error)); }

// Closes a tracked redirection or pipe file; the errno of a write or close
// that failed, or 0.
int close_checked(FILE* stream) {
  int error = stream_write_error(stream);
  errno = 0;
  if (close_tracked(stream) != 0 && errno && !error) error = errno;
  return error;
}

bool opened_for_append(FILE* stream) {
  int flags = ::fcntl(::fileno(stream), F_GETFL);
  return flags >= 0 && (flags & O_APPEND);
}

// The pipe file is written: the pipe command runs on it, unless a write
// failed, which ends the statement.
int finish_pipe(FILE* pipe, OutputFailures failures) {
  --g_pipe_counter;
  g_ctx.pipe_stream = nullptr;
  g_ctx.current_output = g_ctx.base_output;
  const std::string pipe_file = g_ctx.pipe_name;
  const std::string command = g_ctx.redirection_target;
  UniqueDescriptor input(::fcntl(::fileno(pipe), F_DUPFD_CLOEXEC, 0));
  int error = close_checked(pipe);
  if (error || input.get() < 0) {
    remove_file(pipe_file);
    if (failures == OutputFailures::kIgnore) return 0;
    return report_write_failure(error ? error : errno);
  }
  run_pipe_command(pipe_file, input.get(), command);
  return 0;
}

// Standard output failed since the last check.
int console_failure() {
  FILE* console = console_stream();
  if (!std::ferror(console)) return 0;
  return stream_write_error(console);
}

}  // namespace

int open_statement_output(const char* part) {
  if (!part) part = "";
  if (part[0] == '>' && part[1] == '>') return open_file_target(part, 2, kAppend);
  if (part[0] == '>') return open_file_target(part, 1, kCreate);
  return open_pipe(part);
}

void run_pipe_command(const std::string& pipe_file, int pipe_input, const std::string& command) {
  ScopedRemoval pipe(pipe_file);
  std::vector<char> buffer(command.begin(), command.end());
  buffer.push_back('\0');
  strip_quotes(buffer.data());
  const std::string line = buffer.data();

  // The pipe file is the standard input of the whole command line, so
  // every stage of a further pipe reads the statement's output.
  ::lseek(pipe_input, 0, SEEK_SET);
  const int in = pipe_input;

  if (is_console_stream(base_output())) {
    g_ctx.current_output = console_stream();
    console_prepare();
    goto_bottom_line();
    run_shell(line, ChildStreams{in, -1, -1});
  } else if (has_own_redirection(line)) {
    run_shell(line, ChildStreams{in, -1, -1});
    g_ctx.current_output = g_ctx.base_output;
  } else {
    run_into_result_file(line, in, pipe);
  }
}

int finish_output(OutputFailures failures) {
  FILE* out = g_ctx.current_output;
  // The statement wrote to the console as usual, and nothing failed.
  if (out && out == g_ctx.base_output && out == console_stream() && !ferror_unlocked(out)) return 0;
  const bool report = failures == OutputFailures::kReport;
  if (!out) return 0;
  if (same_stream(out, g_ctx.base_output) || same_stream(out, g_cmd_file) ||
      same_stream(out, g_loop_file)) {
    int error = report && is_console_stream(out) ? console_failure() : 0;
    return error ? report_write_failure(error) : 0;
  }
  if (out == g_ctx.pipe_stream) return finish_pipe(out, failures);
  g_ctx.current_output = g_ctx.base_output;
  if (out == stderr) {
    std::fflush(out);
    return 0;
  }
  if (is_console_stream(out)) {
    int error = report ? stream_write_error(out) : 0;
    return error ? report_write_failure(error) : 0;
  }
  const bool append = opened_for_append(out);
  int error = close_checked(out);
  return error && report ? report_redirection_failure(append) : 0;
}

}  // namespace vorn

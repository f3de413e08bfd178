// exec, sh and the fall-back for command words the engine does not know:
// running commands through the command processor, spawning programs, and
// the child engine of `exec -err`.
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "engine/frame/execution_context.h"
#include "engine/external/process.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/instance.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/paths.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/screen/console.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

// A fall-back name must end within this many characters.
constexpr size_t kMaxProgramName = 39;


void prepare_screen() {
  goto_bottom_line();
  restore_start_attribute();
  if (debugging()) {
    HookArgs args;
    call_hook(kHookScreenRestore, args);
  }
}

// Before a run failure is reported: the last line, blanked.
void blank_last_line() {
  goto_bottom_line();
  console::insline();
}

void store_exit_code(int code) {
  store_sys_value("errlev", std::to_string(code));
}

// -force: the words after the option, each followed by a blank, through the
// command processor; the outputs are the engine's own, the result ignored.
int run_forced(int count, char** tok) {
  std::string line;
  for (int i = 2; i < count; ++i) {
    line += token_at(count, tok, i);
    line += ' ';
  }
  run_shell(line);
  return 0;
}

// A word with one pair of enclosing quotes removed.
std::string unquoted(const char* word) {
  std::vector<char> buffer(word, word + std::strlen(word) + 1);
  strip_quotes(buffer.data());
  return buffer.data();
}

// -spawn: the program itself, found along PATH, without the command
// processor; its exit code (or -1) goes to sys:errlev. No shell removes
// the quotes of the words, so each loses one enclosing pair here.
int run_spawned(int count, char** tok) {
  std::vector<std::string> args;
  for (int i = 2; i < count; ++i) args.push_back(unquoted(token_at(count, tok, i)));
  std::string program = args.empty() ? std::string() : find_program(args[0].c_str());
  int code = -1;
  if (!program.empty()) code = spawn_program(program, args, build_environment_block()).status;
  store_exit_code(code);
  return 0;
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The letters in the error capture file.
int letters_in(int fd) {
  int letters = 0;
  std::array<char, 4096> buffer{};
  for (off_t offset = 0;;) {
    ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i)
      if (is_ascii_letter(buffer[static_cast<size_t>(i)])) ++letters;
    offset += n;
  }
  return letters;
}

// A child engine that did not end normally (killed) left its work files;
// they are deleted unless another engine has taken that number since.
void remove_files_of_dead_child(int child) {
  if (child == g_instance || instance_held(child)) return;
  for (const char* suffix : {"CMD", "LPP", "TMP"}) remove_file(work_file_name(child, suffix));
  for (char kind : {'P', 'T'}) {
    for (int digit = 0; digit < 10; ++digit) {
      const std::string suffix = std::string(1, kind) + std::to_string(digit);
      remove_file(work_file_name(child, suffix.c_str()));
    }
  }
}

// -err: the command runs in a child engine whose number is reserved here;
// its standard output and standard error are its capture files, made here
// (so it never takes the terminal, which belongs to this engine) and read
// back through their descriptors. Any letter on its standard error is a
// failure.
int run_in_child_engine(int count, char** tok) {
  const std::string command = token_at(count, tok, 2);
  ChildInstance child;
  if (child.number() < 0) return report_here("Exec system '%s' failed", command.c_str());
  TemporaryWorkFile errors(work_file_name(child.number(), "ERR"));
  TemporaryWorkFile output(work_file_name(child.number(), "SYS"));
  if (errors.descriptor() < 0 || output.descriptor() < 0)
    return report_here("Exec system '%s' failed", command.c_str());

  std::vector<std::string> args{g_paths.program};
  for (int i = 1; i < count; ++i) args.emplace_back(token_at(count, tok, i));
  std::vector<std::string> environment = build_environment_block();
  environment.push_back(std::string(kChildInstanceVariable) + "=" +
                        std::to_string(child.number()));
  RunResult result =
      spawn_program(g_paths.program, args, environment,
                    ChildStreams{-1, output.descriptor(), errors.descriptor(), child.descriptor()});
  child.release();
  if (result.error != 0 || result.status != 0) {
    remove_files_of_dead_child(child.number());
    return report_here("Exec system '%s' failed", command.c_str());
  }
  if (letters_in(errors.descriptor()) > 0) return report_here("Exec '%s' failed", command.c_str());
  copy_descriptor_to(output.descriptor(), current_output());
  return 0;
}

// The program name of a fall-back word: up to its first white space, case
// kept, without a leading '@'. Empty when it is empty or too long.
std::string fallback_name(const char* word) {
  size_t length = 0;
  while (length < kMaxProgramName && word[length] &&
         !std::isspace(static_cast<unsigned char>(word[length])))
    ++length;
  if (length >= kMaxProgramName) return {};
  std::string name(word, length);
  if (!name.empty() && name[0] == '@') name.erase(0, 1);
  return name;
}

bool fallback_accepted(const std::string& name) {
  if (g_options.brace_quoting && (name[0] == '{' || name[0] == '\'' || name[0] == '"'))
    return true;
  return is_runnable(name.c_str()) != 0;
}

// Tokens 1 to the last joined by blanks, one enclosing quote pair removed,
// without a leading '@'.
std::string fallback_line(int count, char** tok) {
  std::string joined;
  for (int i = 1; i < count; ++i) {
    if (i > 1) joined += ' ';
    joined += token_at(count, tok, i);
  }
  std::vector<char> buffer(joined.begin(), joined.end());
  buffer.push_back('\0');
  strip_quotes(buffer.data());
  const char* line = buffer.data();
  if (*line == '@') ++line;
  return line;
}

int report_start_failure(int error) {
  blank_last_line();
  return report_here("%s", std::strerror(error));
}

int report_command_failure(const std::string& word) {
  blank_last_line();
  return report_here("'%s' command failure", word.c_str());
}

// A program that ended through the Ctrl-C the engine noted as well: the
// interrupt is reported, not the program's failure.
bool ended_by_interrupt(const RunResult& result) {
  return g_interrupt_pending && result.status == 128 + SIGINT;
}

// Output on the console: the command writes to the engine's own outputs.
int run_on_console(const std::string& line, const char* word) {
  RunResult result = run_shell(line);
  if (result.error != 0) return report_start_failure(result.error);
  if (result.status != 0 && !ended_by_interrupt(result)) return report_command_failure(word);
  return 0;
}

// Output redirected: the command's standard output goes to the capture
// file, which is copied into the current output stream and deleted.
int run_captured(const std::string& line, const std::string& name, FILE* out) {
  TemporaryWorkFile capture(work_file_name("SYS"));
  if (capture.descriptor() < 0) return report_start_failure(capture.error());
  RunResult result = run_shell(line, ChildStreams{-1, capture.descriptor(), -1});
  if (result.error != 0) return report_start_failure(result.error);
  if (ended_by_interrupt(result)) return 0;
  if (result.status != 0) return report_command_failure(name);
  copy_descriptor_to(capture.descriptor(), out);
  return 0;
}

int run_fallback(int count, char** tok) {
  const char* word = token_at(count, tok, 1);
  std::string name = fallback_name(word);
  if (name.empty()) return report_here("Invalid command", nullptr);
  if (!fallback_accepted(name)) return report_here("Unknown command '%s'", word);
  std::string line = fallback_line(count, tok);
  FILE* out = current_output();
  if (is_console_stream(out)) return run_on_console(line, word);
  return run_captured(line, name, out);
}

}  // namespace

int run_external(int count, char** tok) {
  prepare_screen();
  const char* first = token_at(count, tok, 1);
  if (option_match(first, "-force")) return run_forced(count, tok);
  if (option_match(first, "-spawn")) return run_spawned(count, tok);
  if (option_match(first, "-err")) return run_in_child_engine(count, tok);
  return run_fallback(count, tok);
}

}  // namespace vorn

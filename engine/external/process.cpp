// The process interface: starting programs and the command processor,
// finding programs along PATH, and the work files they read and write.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "engine/external/process.h"
#include "engine/external/child_start.h"
#include "engine/frame/emergency.h"
#include "engine/frame/file_changes.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/screen/console.h"

extern char** environ;

namespace vorn {

namespace {

constexpr const char kDefaultShell[] = "/bin/sh";

// Built-ins and reserved words of the POSIX shell.
constexpr const char* kShellBuiltins[] = {
    ".",      ":",        "alias",   "bg",     "break", "case",  "cd",       "command",
    "continue", "eval",   "exec",    "exit",   "export", "false", "fc",      "fg",
    "for",    "getopts",  "hash",    "if",     "jobs",  "kill",  "newgrp",   "printf",
    "pwd",    "read",     "readonly", "return", "set",  "shift", "test",     "times",
    "trap",   "true",     "type",    "ulimit", "umask", "unalias", "unset",  "until",
    "wait",   "while"};

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_executable_file(const std::string& path) {
  return is_regular_file(path) && ::access(path.c_str(), X_OK) == 0;
}

// A file that can be opened for reading; directories are not files here.
bool is_readable_file(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode) && ::access(path, R_OK) == 0;
}

// PATH, or the system's default search path when it is not set.
std::string search_path() {
  if (const char* path = std::getenv("PATH")) return path;
  std::array<char, 256> fallback{};
  size_t n = ::confstr(_CS_PATH, fallback.data(), fallback.size());
  return n > 0 && n <= fallback.size() ? std::string(fallback.data()) : "/bin:/usr/bin";
}

std::string join_path(const std::string& dir, const char* name) {
  if (dir.empty()) return std::string("./") + name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

int exit_code_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// Argument and environment arrays for exec, which takes non-const pointers
// but never writes through them.
std::vector<char*> pointer_vector(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const std::string& t : texts) pointers.push_back(const_cast<char*>(t.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// While a program runs it has the terminal (cooked mode, cursor shown);
// the engine takes it back afterwards, also when the start failed.
class TerminalHandover {
 public:
  TerminalHandover() { console::suspend(); }
  ~TerminalHandover() { console::resume(); }
  TerminalHandover(const TerminalHandover&) = delete;
  TerminalHandover& operator=(const TerminalHandover&) = delete;
};

// Holds back every signal for its lifetime.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_{};
};

// What a program did is not known: files may have changed.
int wait_for(pid_t pid) {
  int status = 0;
  int waited;
  while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  note_file_changes();
  return waited < 0 ? -1 : exit_code_of(status);
}

// The command processor's path: COMSPEC (found along PATH when it is a bare
// name), else the POSIX shell.
std::string command_processor() {
  const char* comspec = std::getenv("COMSPEC");
  if (!comspec || !*comspec) return kDefaultShell;
  if (std::strchr(comspec, '/')) return comspec;
  return find_program(comspec);
}

}  // namespace

ScopedRemoval::ScopedRemoval(std::string path)
    : path_(std::move(path)), emergency_slot_(emergency_note_file(path_)) {}

ScopedRemoval::~ScopedRemoval() {
  if (!path_.empty()) ::unlink(path_.c_str());
  emergency_forget_file(emergency_slot_);
}

TemporaryWorkFile::TemporaryWorkFile(const std::string& path)
    : removal_(path), fd_(create_work_descriptor(path)), error_(fd_.get() < 0 ? errno : 0) {}

UniqueDescriptor::~UniqueDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::vector<std::string> build_environment_block() {
  std::vector<std::string> block;
  // The child instance number belongs to one start only.
  const std::string private_prefix = std::string(kChildInstanceVariable) + "=";
  for (char** entry = environ; entry && *entry && **entry; ++entry) {
    if (std::strncmp(*entry, private_prefix.c_str(), private_prefix.size()) == 0) continue;
    block.emplace_back(*entry);
  }
  return block;
}

RunResult spawn_program(const std::string& path, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment,
                        const ChildStreams& streams) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Fuzzed scripts run inside the fuzzer: no program is ever started.
  return {-1, EPERM};
#endif
  std::fflush(nullptr);
  std::vector<std::string> path_only;
  if (args.empty()) path_only.push_back(path);
  std::vector<char*> argv = pointer_vector(args.empty() ? path_only : args);
  std::vector<char*> envp = pointer_vector(environment);
  TerminalHandover handover;
  pid_t pid = 0;
  int rc = 0;
  {
    // A fatal signal ends the child too: it is noted before any signal
    // can arrive.
    SignalsHeld held;
    rc = start_child(path.c_str(), argv.data(), envp.data(), streams, pid);
    if (rc == 0) emergency_note_child(pid);
  }
  if (rc != 0) return {-1, rc};
  int status = wait_for(pid);
  emergency_note_child(0);
  if (status < 0) return {-1, errno ? errno : ECHILD};
  return {status, 0};
}

RunResult run_shell(const std::string& line, const ChildStreams& streams) {
  std::string shell = command_processor();
  if (shell.empty()) return {-1, ENOENT};
  return spawn_program(shell, {shell, "-c", line}, build_environment_block(), streams);
}

int run_command_line(const char* line) {
  RunResult result = run_shell(line ? line : "");
  errno = result.error;
  return result.status;
}

std::string find_program(const char* name) {
  if (!name || !*name) return {};
  if (std::strchr(name, '/')) return is_executable_file(name) ? std::string(name) : std::string();
  const std::string dirs = search_path();
  size_t start = 0;
  for (;;) {
    size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = join_path(dir, name);
    if (is_executable_file(candidate)) return candidate;
    if (end == std::string::npos) return {};
    start = end + 1;
  }
}

int is_dos_internal_command(const char* word) {
  if (!word) return 0;
  for (const char* builtin : kShellBuiltins)
    if (word_equal(word, builtin)) return 1;
  return 0;
}

int is_runnable(const char* word) {
  if (!word || !*word) return 0;
  if (is_dos_internal_command(word)) return 1;
  bool drive = std::isalpha(static_cast<unsigned char>(word[0])) && word[1] == ':' && !word[2];
  if (drive) return 1;
  if (is_readable_file(word)) return 1;
  return find_program(word).empty() ? 0 : 1;
}

bool copy_descriptor_to(int fd, FILE* out) {
  std::array<char, 4096> buffer{};
  for (off_t offset = 0;;) {
    ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (out) std::fwrite(buffer.data(), 1, static_cast<size_t>(n), out);
    offset += n;
  }
}

bool copy_file_to(const std::string& path, FILE* out) {
  UniqueDescriptor fd(open_read_descriptor(path));
  return fd.get() >= 0 && copy_descriptor_to(fd.get(), out);
}

}  // namespace vorn

// External programs: the command processor, spawning, finding programs.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// The environment variable through which an engine tells the child engine
// of `exec -err` the instance number to take.
inline constexpr const char* kChildInstanceVariable = "VORN_INSTANCE";

// exec/sh and the fall-back: tok[1] is the program or command word.
int run_external(int count, char** tok);
// Runs a command line through the command processor; returns its exit code
// or -1 when it could not be started. errno is the start failure, or 0.
int run_command_line(const char* line);

// The full path of a program found by name along PATH (a name holding '/'
// is taken as a path); empty when there is none.
std::string find_program(const char* name);
// 1 when the word names a command processor built-in, a drive or a program
// file; else 0.
int is_runnable(const char* word);
// 1 when the word is one of the command processor's built-ins.
int is_dos_internal_command(const char* word);
// The process environment (as `set -env` changed it), "name=value" strings,
// without the engine's private instance variable.
std::vector<std::string> build_environment_block();
// The text quoted for the command processor: '...' with every ' escaped.
std::string shell_quote(const std::string& text);

// The process interface. A child's standard stream is the engine's own
// where the descriptor is -1; every other descriptor of the engine is closed
// in the child.
struct ChildStreams {
  int in = -1;
  int out = -1;
  int err = -1;
};

// Outcome of a run: the exit code (128 + signal for a killed program), or
// -1 with `error` holding the errno of a start that failed.
struct RunResult {
  int status = -1;
  int error = 0;
};

// Starts the program at `path` with the arguments (entry 0 included) and
// the environment, and waits for it. Every output stream of the engine is
// flushed first.
RunResult spawn_program(const std::string& path, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment,
                        const ChildStreams& streams = {});
// Runs a command line through the command processor (COMSPEC, else
// /bin/sh, with -c), in the current environment.
RunResult run_shell(const std::string& line, const ChildStreams& streams = {});

// Work files that programs read or write.
// Opens a file for reading without following a symbolic link; -1 on failure.
int open_read_descriptor(const std::string& path);
// Copies a file byte for byte into the stream; false when it cannot be opened.
bool copy_file_to(const std::string& path, FILE* out);

// Deletes its file when it goes out of scope, so every path (an error
// report, a recovery jump) removes the work file.
class ScopedRemoval {
 public:
  explicit ScopedRemoval(std::string path) : path_(std::move(path)) {}
  ~ScopedRemoval();
  ScopedRemoval(const ScopedRemoval&) = delete;
  ScopedRemoval& operator=(const ScopedRemoval&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Owns a file descriptor; closes it when it goes out of scope.
class UniqueDescriptor {
 public:
  explicit UniqueDescriptor(int fd = -1) : fd_(fd) {}
  ~UniqueDescriptor();
  UniqueDescriptor(const UniqueDescriptor&) = delete;
  UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace vorn
